// The main window, the settings dialog and the port-owner rule, driven by control names.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <filesystem>
#include <fstream>

#include "app/about_box.h"
#include "app/application.h"
#include "app/main_window.h"
#include "app/qt_dialogs.h"
#include "app/user_message_window.h"
#include "app/velkor_app.h"
#include "app_on_rig.h"
#include "comm/messages.h"
#include "monitor/ui/monitor_window.h"
#include "portsetup/ui/protocol_dialog.h"
#include "test_support.h"

using namespace velkor;

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  // Builds the whole program on the simulated rig, with scripted dialogs and the temporary folder
  // as its settings folder. The coms list, by default just 1, is passed on to testing::appPartsOn.
  std::unique_ptr<app::VelkorApp> makeApp(const QTemporaryDir& folder,
                                          testing::ScriptedDialogs& dialogs, testing::SimRig& rig,
                                          std::vector<int> coms = {1}) {
    app::VelkorApp::Parts parts = testing::appPartsOn(rig, dialogs, folder, std::move(coms));
    return std::make_unique<app::VelkorApp>(std::move(parts));
  }

  // The program started with a settings file for COM1 at 9600 7E1 ASCII, its main window up and
  // the file read; nothing when the file was not read.
  std::unique_ptr<app::VelkorApp> startedOnCom1(const QTemporaryDir& folder,
                                                testing::ScriptedDialogs& dialogs,
                                                testing::SimRig& rig) {
    {
      // The settings file is written before the program is made, so the first activation finds it
      // and reads it. Without it, that activation opens the protocol dialog, as the first test
      // shows. The inner braces close the stream so the bytes are on disk before the program
      // looks.
      std::ofstream settings(std::filesystem::path(folder.path().toStdString()) / "SETDT.$$$");
      settings << 0x124;
    }
    auto application = makeApp(folder, dialogs, rig);
    application->mainWindow().show();
    // The settings are read on activation, not on show, so activation is sent here.
    activate(application->mainWindow());
    // Waits up to 5 seconds of real time. The nullptr lets each caller fail with a plain QVERIFY
    // instead of going on with a program that never read its settings.
    if (!QTest::qWaitFor([&] { return application->shell().settings().readFromFile; }, 5000))
      return nullptr;
    return application;
  }

  // Delivers a WindowActivate event straight to the window through sendEvent, which returns only
  // after the window has handled it. The tests then trigger activation handling at the moment they
  // choose.
  static void activate(QWidget& window) {
    QEvent activation(QEvent::WindowActivate);
    QApplication::sendEvent(&window, &activation);
  }

 private slots:
  void firstStartShowsTheSettingsDialogAndOkWritesTheFile() {
    QTemporaryDir folder;
    testing::ScriptedDialogs dialogs;
    testing::SimRig rig;
    auto application = makeApp(folder, dialogs, rig);
    app::MainWindow& main = application->mainWindow();
    QCOMPARE(main.windowTitle(), QString("VELKOR TRIAX SERIES COMMUNICATION UTILITY"));

    bool dialogSeen = false;
    // The handler runs on the next modal that opens. Clicking OK there is what writes the settings
    // file checked below.
    testing::onNextModal([&](QWidget* modal) {
      dialogSeen = modal->objectName() == "Protocol";
      QCOMPARE(modal->windowTitle(), QString("COMMUNICATION PROTOCOL"));
      modal->findChild<QPushButton*>("OKBt")->click();
    });
    main.show();
    activate(main);
    // The dialog opens some time after activation, so the check is retried for up to 5 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(dialogSeen, 5000);
    const auto file = std::filesystem::path(folder.path().toStdString()) / "SETDT.$$$";
    QTRY_VERIFY_WITH_TIMEOUT(std::filesystem::exists(file), 5000);
    // The file holds the word as text, so a plain stream extraction reads it back.
    std::ifstream in(file);
    int word = 0;
    in >> word;
    QCOMPARE(word, 0x124);

    // The next activation reads the file and shows nothing.
    application->shell().settings().word = 0;
    activate(main);
    QVERIFY(!testing::postedEventsOpenAModal());
    QCOMPARE(application->shell().settings().word, 0x124);
    QVERIFY(application->shell().settings().readFromFile);
  }

  // Cancel leaves no file behind, yet the very next activation must still not reopen the dialog.
  // The count stays at 1.
  void cancelDoesNotReopenTheDialogAtOnce() {
    QTemporaryDir folder;
    testing::ScriptedDialogs dialogs;
    testing::SimRig rig;
    auto application = makeApp(folder, dialogs, rig);
    app::MainWindow& main = application->mainWindow();
    int shown = 0;
    testing::onNextModal([&](QWidget* modal) {
      ++shown;
      modal->findChild<QPushButton*>("CancelBt")->click();
    });
    main.show();
    activate(main);
    QTRY_COMPARE_WITH_TIMEOUT(shown, 1, 5000);
    // The activation that follows the dialog's close does not bring it back.
    activate(main);
    QVERIFY(!testing::postedEventsOpenAModal());
    QCOMPARE(shown, 1);
  }

  void menuAndToolBarCarryTheirCaptions() {
    QTemporaryDir folder;
    testing::ScriptedDialogs dialogs;
    testing::SimRig rig;
    auto application = makeApp(folder, dialogs, rig);
    app::MainWindow& main = application->mainWindow();
    // Captions are compared exactly as the program spells them, misspellings included.
    const std::pair<const char*, const char*> captions[] = {
        {"SET1", "SET PC COM"},  {"KMPSET1", "SET Modelue COM"},
        {"MONITOR1", "MONITOR"}, {"RECODER1", "RECODER"},
        {"EXIT1", "EXIT"},       {"ABOUT1", "ABOUT"}};
    for (const auto& [name, caption] : captions) {
      auto* action = main.findChild<QAction*>(name);
      QVERIFY2(action, name);
      QCOMPARE(action->text(), QString(caption));
    }
    const std::pair<const char*, const char*> hints[] = {
        {"ToolButton1", "Set communication protocol of PC"},
        {"ToolButton11", "Module product communication protocol setting"},
        {"ToolButton2", "Monitor program"},
        {"ToolButton3", "Recorder program"}};
    for (const auto& [name, hint] : hints) {
      auto* button = main.findChild<QToolButton*>(name);
      QVERIFY2(button, name);
      QCOMPARE(button->toolTip(), QString(hint));
    }
    QVERIFY(main.findChild<QAction*>("KMPSET1")->isEnabled());
  }

  void deviceProtocolChangeShowsItsSelfClosingMessages() {
    QTemporaryDir folder;
    testing::ScriptedDialogs dialogs;
    testing::SimRig rig;
    auto application = startedOnCom1(folder, dialogs, rig);
    QVERIFY(application);
    app::MainWindow& main = application->mainWindow();

    // What the user message window said, each time it was up.
    QStringList said;
    // Polls every 10 ms while the user message window is visible. It records the two labels joined
    // by " / ", and a text equal to the last one recorded is not added again, so each message
    // appears once in order.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      app::UserMessageWindow& window = main.userMessageWindow();
      if (!window.isVisible()) return;
      const QString text = window.findChild<QLabel*>("PWRLB1")->text() + " / " +
                           window.findChild<QLabel*>("PWRLB2")->text();
      if (said.isEmpty() || said.back() != text) said << text;
    });
    watch.start(10);

    bool changed = false;
    // Any modal other than the protocol dialog is closed at once, so only the protocol dialog is
    // driven.
    testing::onNextModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<ui::ProtocolDialog*>(modal);
      if (!dialog) {
        modal->close();
        return;
      }
      QCOMPARE(application->shell().dialogMode(), app::ProtocolDialogMode::DeviceProtocol);
      auto* before = dialog->findChild<QLineEdit*>("BeforeAddr");
      // QLineEdit::setText does not emit textEdited, so the signal is emitted by hand as a user's
      // typing would. This asks for the device at address 3 to move to address 9.
      before->setText("3");
      emit before->textEdited("3");
      auto* after = dialog->findChild<QLineEdit*>("AfterAddr");
      after->setText("9");
      emit after->textEdited("9");
      dialog->findChild<QCheckBox*>("SyncChk")->click();
      dialog->findChild<QPushButton*>("SETBt")->click();
      // From the press of SET the port-setup side owns the line, until the dialog is closed.
      QCOMPARE(application->shell().owner(), comm::PortOwner::PortSetup);
      // Each message window holds the change until it has closed by itself.
      rig.runUntil([&] { return !dialog->changePanel()->running(); });
      changed = dialog->findChild<QLabel*>("AutoDetectLb")->text() == "SET Protocol Success";
      dialog->findChild<QPushButton*>("SetCloseBt")->click();
    });
    // Returns once the modal handler above has clicked SetCloseBt, so every check below sees the
    // dialog already closed.
    main.deviceProtocolSetting();
    QVERIFY(changed);
    QCOMPARE(said, QStringList({"CHANGING THE PROTOCOL... / PLEASE WAIT FOR A WHILE.",
                                "COMMUNICATION AUTO SYNCHRONIZE SUCCESS / CONNECT EXTEND DEVICE "
                                "AND RE-POWER ON TO ENABLE AUTO SYNC."}));
    QVERIFY(!main.userMessageWindow().isVisible());
    // The simulated line now has a device at address 9, so the address change reached the
    // controller.
    QCOMPARE(rig.simLine.deviceAt(9) != nullptr, true);
    // Closing the dialog gives the line back, returns the dialog mode to the PC port and leaves
    // the stored settings word as it was.
    QCOMPARE(application->shell().owner(), comm::PortOwner::None);
    QCOMPARE(application->shell().dialogMode(), app::ProtocolDialogMode::PcPort);
    QCOMPARE(application->shell().settings().word, 0x124);
  }

  void windowsCarryTheirCaptionsAlone() {
    // A display name of its own would be appended to every window caption by the platform.
    QCOMPARE(QGuiApplication::applicationDisplayName(), QGuiApplication::applicationName());

    QTemporaryDir folder;
    testing::ScriptedDialogs dialogs;
    testing::SimRig rig;
    auto application = makeApp(folder, dialogs, rig);
    app::MainWindow& main = application->mainWindow();
    app::AboutBox about(&main);
    comm::PortPresence ports;
    ports.mark(1);
    comm::CommSettings settings;
    settings.word = 0x124;
    ui::ProtocolDialog protocol(settings, ports, folder.path().toStdString(), dialogs, &main);
    const std::pair<QWidget*, const char*> windows[] = {
        {&main, "VELKOR TRIAX SERIES COMMUNICATION UTILITY"},
        {&protocol, "COMMUNICATION PROTOCOL"},
        {&about, "ABOUT"},
        {&main.userMessageWindow(), "USER MESSAGE"},
        {&application->monitor().window(), "Monitor"}};
    for (const auto& [window, caption] : windows) {
      QCOMPARE(window->windowTitle(), QString(caption));
      // winId creates the native window, so windowHandle is not null and the platform title can be
      // read.
      window->winId();
      QCOMPARE(window->windowHandle()->title(), QString(caption));
    }

    // A message box that names no caption of its own carries the program's title.
    app::QtDialogs boxes(&main);
    QString boxCaption;
    testing::onNextModal([&](QWidget* modal) {
      boxCaption = modal->windowTitle();
      if (auto* box = qobject_cast<QMessageBox*>(modal))
        box->button(QMessageBox::Ok)->click();
      else
        modal->close();
    });
    boxes.inform("COM Port In Use !!!");
    QCOMPARE(boxCaption, QString("Velkor controller communication utility"));
  }

  void monitorPollingOwnsTheLine() {
    QTemporaryDir folder;
    testing::ScriptedDialogs dialogs;
    testing::SimRig rig;
    auto application = startedOnCom1(folder, dialogs, rig);
    QVERIFY(application);
    app::MainWindow& main = application->mainWindow();
    main.showMonitor();
    ui::MonitorWindow& monitor = application->monitor().window();
    QVERIFY(monitor.isVisible());
    // Starts polling at slot 0. Two virtual seconds of rig time let the monitor take the line.
    monitor.findChild<QPushButton*>("RunBt0")->click();
    rig.run(2000);
    QCOMPARE(application->shell().owner(), comm::PortOwner::Monitor);

    dialogs.informed.clear();
    // Each of the three commands is refused while the monitor owns the line, with exactly one "COM
    // Port In Use !!!" message apiece.
    main.pcPortSettings();
    main.showRecorder();
    main.deviceProtocolSetting();
    QCOMPARE(dialogs.informed.size(), std::size_t{3});
    for (const auto& text : dialogs.informed)
      QCOMPARE(QString::fromStdString(text), QString("COM Port In Use !!!"));

    // The monitor command brings the window forward instead.
    monitor.showMinimized();
    main.showMonitor();
    QVERIFY(monitor.isVisible());
    QVERIFY(!monitor.isMinimized());
    QCOMPARE(dialogs.informed.size(), std::size_t{3});

    // Closed, the monitor gives the line back and every command works again.
    monitor.close();
    // Virtual time runs first so the monitor can finish its polling and give the line up. Only
    // then is the real-time wait on visibility meaningful.
    rig.run(2000);
    QTRY_VERIFY_WITH_TIMEOUT(!monitor.isVisible(), 2000);
    QCOMPARE(application->shell().owner(), comm::PortOwner::None);
  }

  void theRecorderOwnsTheLineWhileItRecordsAndNotBeyondItsWindow() {
    QTemporaryDir folder;
    testing::ScriptedDialogs dialogs;
    testing::SimRig rig;
    auto application = startedOnCom1(folder, dialogs, rig);
    QVERIFY(application);
    app::MainWindow& main = application->mainWindow();
    QVERIFY(main.findChild<QAction*>("RECODER1")->isEnabled());
    bool opened = false;
    comm::PortOwner whileRecording = comm::PortOwner::None;
    // The recorder runs as a modal. The handler checks its name, caption and maximized state, then
    // records for 3 virtual seconds. It notes who owns the line mid-recording before leaving
    // through ExitBt3.
    testing::onNextModal([&](QWidget* modal) {
      opened = modal->objectName() == "PRecord" && modal->windowTitle() == "Recorder Program" &&
               modal->isMaximized();
      modal->findChild<QPushButton*>("StartBt")->click();
      rig.run(3000);
      whileRecording = application->shell().owner();
      modal->findChild<QToolButton*>("ExitBt3")->click();
    });
    main.showRecorder();
    QVERIFY(opened);
    QCOMPARE(whileRecording, comm::PortOwner::Recorder);
    QCOMPARE(application->shell().owner(), comm::PortOwner::None);
    QVERIFY(!application->recorder()->recording());
    // 3 seconds of recording give at least two samples; the exact count is not fixed.
    QVERIFY(application->recorder()->engine().sampleCount() >= 2);
    QVERIFY(dialogs.silent());

    // The monitor holding the line keeps the recorder out.
    main.showMonitor();
    application->monitor().window().findChild<QPushButton*>("RunBt0")->click();
    rig.run(2000);
    dialogs.informed.clear();
    main.showRecorder();
    QCOMPARE(dialogs.informed, std::vector<std::string>{"COM Port In Use !!!"});
    application->monitor().window().close();
    rig.run(2000);
  }

  // qtFilter reads the text as description|pattern pairs. Each pattern is listed in both cases,
  // the given one first, and pairs are joined by ";;". For example "*.PAR" becomes "(*.PAR *.par)"
  // after its description, and "*.csv" becomes "(*.csv *.CSV)". A string without a bar comes back
  // unchanged.
  void fileFiltersMatchBothCasesOfTheirExtensions() {
    const struct {
      const char* filter;
      const char* qt;
    } cases[] = {
        {"Parameters backup files (*.par)|*.PAR", "Parameters backup files (*.par) (*.PAR *.par)"},
        {"Record files (*.rec)|*.REC|Comma Seprated Values (*.csv)|*.csv",
         "Record files (*.rec) (*.REC *.rec);;Comma Seprated Values (*.csv) (*.csv *.CSV)"},
        {"no bar", "no bar"},
    };
    for (const auto& c : cases) QCOMPARE(app::QtDialogs::qtFilter(c.filter), QString(c.qt));
  }

  void scalingFollowsTheWindowHeight() {
    QTemporaryDir folder;
    testing::ScriptedDialogs dialogs;
    testing::SimRig rig;
    auto application = makeApp(folder, dialogs, rig);
    app::MainWindow& main = application->mainWindow();
    // The sizes at height 658 are the baseline. 1316 is twice that, so scale() must read 2.0 and
    // icons and menu font must double.
    main.applyScale(658);
    const QSize icon = main.findChild<QToolBar*>("ToolBar1")->iconSize();
    const int font = main.menuBar()->font().pixelSize();
    main.applyScale(1316);
    QCOMPARE(main.scale(), 2.0);
    QCOMPARE(main.findChild<QToolBar*>("ToolBar1")->iconSize(), icon * 2);
    QCOMPARE(main.menuBar()->font().pixelSize(), font * 2);
    // The applied height is also handed on to the shell.
    QCOMPARE(application->shell().displayHeight(), 1316);
  }
};

class PortDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // Only COM3 and COM7 are present, while the stored word names COM5 in its high byte (5 * 256).
  // The dialog falls back to COM3, the lowest present port, leaves COM5 disabled and shows each
  // present port's device name as its tooltip.
  void missingPortGivesWayToTheLowestPresent() {
    QTemporaryDir folder;
    testing::ScriptedDialogs dialogs;
    comm::PortPresence ports;
    ports.mark(3);
    ports.mark(7);
    comm::CommSettings settings;
    settings.word = 5 * 256 + 0x24;
    settings.readFromFile = true;
    ui::ProtocolDialog dialog(settings, ports, folder.path().toStdString(), dialogs);
    const auto devices = testing::devicesAt({3, 7});
    dialog.setDeviceNames([&](int com) { return devices.device(com); });
    QVERIFY(dialog.findChild<QRadioButton*>("COM3")->isChecked());
    QVERIFY(!dialog.findChild<QRadioButton*>("COM5")->isEnabled());
    QVERIFY(dialog.findChild<QRadioButton*>("COM7")->isEnabled());
    QCOMPARE(dialog.findChild<QRadioButton*>("COM7")->toolTip(), QString("/dev/test-com7"));
    QVERIFY(!dialog.findChild<QPushButton*>("AutoDetectBt")->isEnabled());
    dialog.findChild<QPushButton*>("OKBt")->click();
    // OK stores the chosen port in the high byte: 3 here.
    QCOMPARE(settings.word >> 8, 3);
  }

  // Choosing Format1 checks DataLen1 and locks the data-length group. Going back to Format0
  // unlocks the group but keeps DataLen1 checked. Saving turns the word 0x124 into 0x126 without
  // any message.
  void rtuForcesEightBits() {
    QTemporaryDir folder;
    testing::ScriptedDialogs dialogs;
    comm::PortPresence ports;
    ports.mark(1);
    comm::CommSettings settings;
    settings.word = 0x124;
    ui::ProtocolDialog dialog(settings, ports, folder.path().toStdString(), dialogs);
    auto* dataLength = dialog.findChild<QGroupBox*>("DataLen");
    QVERIFY(dataLength->isEnabled());
    QVERIFY(dialog.findChild<QRadioButton*>("DataLen0")->isChecked());
    dialog.findChild<QRadioButton*>("Format1")->click();
    QVERIFY(dialog.findChild<QRadioButton*>("DataLen1")->isChecked());
    QVERIFY(!dataLength->isEnabled());
    dialog.findChild<QRadioButton*>("Format0")->click();
    QVERIFY(dialog.findChild<QRadioButton*>("DataLen1")->isChecked());
    QVERIFY(dataLength->isEnabled());
    dialog.findChild<QPushButton*>("OKBt")->click();
    QCOMPARE(settings.word, 0x126);
    QVERIFY(dialogs.informed.empty());
  }

  // No port is marked present, and the stored word names COM13. Showing the dialog says "No COM
  // Port Exist" exactly once, and COM1 to COM12 are all disabled.
  void noPortAtAllSaysSo() {
    QTemporaryDir folder;
    testing::ScriptedDialogs dialogs;
    comm::PortPresence ports;
    comm::CommSettings settings;
    settings.word = 13 * 256 + 0x24;
    ui::ProtocolDialog dialog(settings, ports, folder.path().toStdString(), dialogs);
    dialog.show();
    // The message comes after show returns, so the count is retried.
    QTRY_COMPARE(dialogs.informed.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(dialogs.informed[0]), QString("No COM Port Exist"));
    for (int com = 1; com <= 12; ++com) {
      QVERIFY(!dialog.findChild<QRadioButton*>("COM" + QString::number(com))->isEnabled());
    }
  }
};

int main(int argc, char** argv) {
  // One application object serves both test classes. Each class is run and destroyed in its own
  // scope before the next starts.
  app::Application application(argc, argv);
  int status = 0;
  {
    MainWindowTest test;
    // Results are OR-ed, so a failure in either class makes the exit status nonzero.
    status |= QTest::qExec(&test, argc, argv);
  }
  {
    PortDialogTest test;
    status |= QTest::qExec(&test, argc, argv);
  }
  return status;
}

#include "main_window_test.moc"
