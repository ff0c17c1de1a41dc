// The monitor window against simulated controllers on virtual time, driven by control names.
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include "app/monitor_session.h"
#include "comm/messages.h"
#include "menuprops/ui/menu_property_window.h"
#include "monitor/poll_decoder.h"
#include "monitor/ui/monitor_window.h"
#include "monitor/ui/widgets.h"
#include "params/ui/parameter_panel.h"
#include "params/ui/password_dialog.h"
#include "params/ui/pid_group_window.h"
#include "rampsoak/ui/rampsoak_window.h"
#include "screen/qt/canvas_view.h"
#include "screen/qt/control_binder.h"
#include "test_support.h"

using namespace velkor;

namespace {

// The monitor on the four simulated controllers, addresses 1 to 4 in the address boxes.
struct Monitor {
  Monitor() : session(rig.port, rig.clock, &owner, dialogs) {
    session.line().setLine({lineSettings(), comm::Framing::Ascii});
    window().show();
    for (int slot = 0; slot < 4; ++slot) spin(slot)->setValue(slot + 1);
  }
  static comm::LineSettings lineSettings() {
    comm::LineSettings line;
    line.device = "/dev/test-com1";
    line.comNumber = 1;
    return line;
  }
  ui::MonitorWindow& window() { return session.window(); }
  template <typename T = QWidget>
  T* get(const QString& name) {
    T* found = window().findChild<T*>(name);
    if (!found) qWarning("no control %s", qPrintable(name));
    return found;
  }
  QSpinBox* spin(int slot) { return get<QSpinBox>("ComAddr" + QString::number(slot)); }
  void click(const QString& name) { get<QPushButton>(name)->click(); }
  void run(int ms) {
    rig.run(ms);
    window().applyPendingStates();
  }
  QString text(const QString& name) { return get<QLabel>(name)->text(); }
  // A poll reply as the engine hands it on: decoded into the slot record, then shown. Words not
  // given are 0, up to the count the request asks for.
  void reply(int slot, int number, std::vector<int> words) {
    const auto kind = static_cast<monitor::Kind>(number);
    const auto needed =
        static_cast<std::size_t>(monitor::expectedWords(session.state(), slot, kind));
    if (words.size() < needed) words.resize(needed, 0);
    monitor::decodePollReply(session.state(), slot, kind, words);
    session.screen().pollReply(slot, kind, words);
  }
  QColor colour(const QString& name) { return get(name)->property("colour").value<QColor>(); }

  testing::SimRig rig;
  testing::ScriptedDialogs dialogs;
  comm::PortOwner owner = comm::PortOwner::None;
  app::MonitorSession session;
};

const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kSilver(0xC0, 0xC0, 0xC0);
const QColor kLime(0x00, 0xFF, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kGray(0x80, 0x80, 0x80);
const QColor kPurple(0x80, 0x00, 0x80);

}  // namespace

class MonitorWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void rampSoakProgramOpensItsWindowAndReadsTheSelectedController() {
    Monitor m;
    auto* entry = m.window().findChild<QAction*>("RAMPSOAK1");
    m.click("RunBt0");  // address 1: model code 6, communication write on
    QVERIFY(m.rig.runUntil([&] {
      m.window().applyPendingStates();
      return entry->isEnabled();
    }));
    entry->trigger();
    ui::RampSoakWindow& rampSoak = m.session.rampSoakWindow();
    QVERIFY(rampSoak.isVisible());
    QCOMPARE(rampSoak.windowTitle(), QString("Ramp Soak programer"));
    rampSoak.findChild<QPushButton*>("ReadSBt")->click();
    QVERIFY(m.session.rampSoak().transferRunning());
    QVERIFY(m.rig.runUntil([&] { return !m.session.rampSoak().transferRunning(); }, 120'000));
    QCoreApplication::processEvents();
    QVERIFY(rampSoak.findChild<QPushButton*>("WrBt")->isEnabled());
    m.window().close();
    m.run(2000);
    QTRY_VERIFY(!rampSoak.isVisible());
  }

  void menuPropertySettingOpensItsWindowForAModelCode6Controller() {
    Monitor m;
    auto* entry = m.window().findChild<QAction*>("MENUPROPERTY1");
    QVERIFY(!entry->isEnabled());
    m.click("RunBt0");  // address 1: model code 6
    QVERIFY(m.rig.runUntil([&] {
      m.window().applyPendingStates();
      return entry->isEnabled();
    }));
    entry->trigger();
    ui::MenuPropertyWindow& menu = m.session.menuPropertyWindow();
    QVERIFY(menu.isVisible());
    QCOMPARE(menu.windowTitle(), QString("MENU PROPERTY SETTING"));
    // It closes with the monitor.
    m.window().close();
    m.run(2000);
    QTRY_VERIFY(!menu.isVisible());
  }

  void pvRecordShowsTheSelectedSlotsTrendAndSettingBringsThePanelBack() {
    Monitor m;
    comm::VirtualRepeatingTimer seconds(m.rig.clock);
    m.window().setTrendTimer(&seconds);
    m.click("RunBt0");
    m.run(3000);
    QVERIFY(seconds.active());
    m.window().findChild<QAction*>("PVRECORD1")->trigger();
    m.window().applyPendingStates();
    QVERIFY(m.get("DrawIme")->isVisible());
    QVERIFY(!m.get("ParaPL")->isVisible());
    QVERIFY(m.window().findChild<QAction*>("PVRECORD1")->isChecked());
    QVERIFY(!m.window().findChild<QAction*>("SETTING1")->isChecked());
    m.run(70'000);
    const monitor::TrendHistory& history = m.session.screen().trend().history(0);
    QVERIFY(history.WriteIndex >= 70);
    // The trend is white on black: the plot holds its line and a minute mark by now.
    auto* view = m.get<ui::CanvasView>("DrawIme");
    const QImage& image = view->image();
    int white = 0;
    for (int x = 36; x < 36 + 60; ++x)
      for (int y = 1; y < 225; ++y) white += (image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
    QVERIFY(white >= 50);
    QCOMPARE(image.pixel(3, 240) & 0xFFFFFF, 0x000000u);

    m.window().findChild<QAction*>("SETTING1")->trigger();
    m.window().applyPendingStates();
    QVERIFY(!m.get("DrawIme")->isVisible());
    QVERIFY(m.window().findChild<QAction*>("SETTING1")->isChecked());
    QVERIFY(!m.session.screen().trend().active());
    // The history goes on without the view, and stops with the last connection.
    m.click("RunBt0");
    m.run(2000);
    QVERIFY(!seconds.active());
    // The window outlives this test's clock: it goes back to its own.
    m.window().setTrendTimer(nullptr);
  }

  void connectingSlot2FirstSelectsIt() {
    Monitor m;
    m.click("RunBt2");
    m.run(0);
    QCOMPARE(m.colour("SelPanel2"), kYellow);
    QCOMPARE(m.colour("RunLED2"), kLime);
    QCOMPARE(m.get<QPushButton>("RunBt2")->text(), QString("Cancel"));
    QCOMPARE(m.get<QAction>("Device21")->text(), QString("DEVICE 3 (ACTIVE)"));
    QCOMPARE(m.owner, comm::PortOwner::Monitor);
    // Polling at address 3: the model code 2 controller answers and its PV shows.
    m.run(3000);
    QCOMPARE(m.session.state().Slots[2].FamilyTag, 65 + 2);
    QVERIFY(!m.text("PV2").isEmpty());
    // Its first parameter block brings the panel into the window's lower half.
    for (int i = 0; i < 100 && !m.session.state().ParameterPanelShown; ++i) m.run(100);
    QVERIFY(m.get("ParaPL")->isVisible());
    QVERIFY(m.session.panel().isVisible());
    QVERIFY(m.get<QMenu>("FILE1")->menuAction()->isEnabled());
  }

  void statusRowStartsWithItsDesignedCaptions() {
    Monitor m;
    const std::pair<const char*, const char*> captions[] = {{"ProgressLb", " Loading Now"},
                                                            {"PassLb", "Password"},
                                                            {"FWVersion", "Firmware Version"},
                                                            {"ErrMessage", "NO Error !!!"}};
    for (const auto& [name, caption] : captions) QCOMPARE(m.text(name), QString(caption));
    QVERIFY(m.get("ProgressLb")->isHidden());
  }

  void cancellingTheSelectedSlotSelectsTheNextInTurn() {
    Monitor m;
    m.click("RunBt0");
    m.click("RunBt1");
    m.click("RunBt3");
    m.run(3000);
    QTest::mouseClick(m.get("Adr1Lb"), Qt::LeftButton);
    m.run(500);
    QCOMPARE(m.session.state().SelectedSlot, 1);
    QCOMPARE(m.colour("SelPanel1"), kYellow);
    m.click("RunBt1");
    m.run(0);
    QCOMPARE(m.session.state().SelectedSlot, 3);
    QCOMPARE(m.colour("SelPanel3"), kYellow);
    QCOMPARE(m.colour("SelPanel1"), kSilver);
    QCOMPARE(m.colour("RunLED1"), kGray);
    QCOMPARE(m.get<QAction>("Device11")->text(), QString("DEVICE 2"));
  }

  void pvStatusWordsOfModelCode1() {
    Monitor m;
    m.click("RunBt1");
    m.run(3000);
    QCOMPARE(m.session.state().Slots[1].FamilyTag, 65 + 1);
    // A model code 1 PV word as it would come in a kind 3 reply.
    m.reply(1, 3, std::vector<int>{0x8003, 250, 0, 0});
    m.window().applyPendingStates();
    QCOMPARE(m.text("PV1"), QString("No connect"));
    QCOMPARE(m.text("PVDisp"), QString("No connect"));
    QVERIFY(m.get<QLabel>("PVDisp")->alignment() & Qt::AlignHCenter);
    m.reply(1, 3, std::vector<int>{0x7FFF, 250, 0, 0});
    m.window().applyPendingStates();
    QVERIFY(!m.text("PV1").startsWith("-"));
    QVERIFY(m.text("PV1").toDouble() > 0);
  }

  void modelCode0LedByteLightsAlarms1And2() {
    Monitor m;
    m.click("RunBt3");
    m.run(3000);
    QCOMPARE(m.session.state().Slots[3].FamilyTag, 65);
    m.session.state().Slots[3].LedStatus = 0;
    m.reply(3, 6, std::vector<int>{0x30, 0, 0});
    m.window().applyPendingStates();
    QCOMPARE(m.colour("ALM1LED3"), kRed);
    QCOMPARE(m.colour("ALM2LED3"), kRed);
    QCOMPARE(m.colour("ALM3LED3"), kSilver);
    QCOMPARE(m.colour("ALM1LED"), kRed);
    // The front panel of a model code 0 controller: picture A, no third alarm, no Out2 lamp.
    QVERIFY(!m.get("ALM3LED")->isVisible());
    QVERIFY(!m.get("O2LED")->isVisible());
  }

  void factoryWordInLowerCaseSwitchesFactoryModeOff() {
    Monitor m;
    m.click("RunBt0");
    m.run(3000);
    QTest::mouseDClick(m.get("FWVersion"), Qt::LeftButton);
    QVERIFY(m.get("PassEdit")->isVisible());
    auto* box = m.get<QLineEdit>("PassEdit");
    QTest::keyClicks(box, "QPW");
    QTest::keyClick(box, Qt::Key_Return);
    m.run(0);
    QVERIFY(m.session.state().FactoryMode);  // the simulated model code 6 has Com. Write on
    box->clear();
    QTest::keyClicks(box, "qpw");
    QTest::keyClick(box, Qt::Key_Return);
    m.run(0);
    QVERIFY(!m.session.state().FactoryMode);
    QTest::keyClicks(box, "x");
    box->setText("trace up");
    QTest::keyClick(box, Qt::Key_Return);
    m.run(0);
    QVERIFY(m.get("DebugPL")->isVisible());
    QVERIFY(m.get("ErrMessage")->isVisible());
  }

  void counterResetShowsNoErrorOnlyWhenAllCountsAreZero() {
    Monitor m;
    m.click("RunBt0");
    m.click("RunBt1");
    m.run(2000);
    auto& state = m.session.state();
    state.Slots[0].ErrorCount = 2;
    state.Slots[1].ErrorCount = 1;
    m.session.screen().errorMessage(comm::msg::ReceivedTimeout);
    m.window().applyPendingStates();
    QTest::mouseClick(m.get("ClrBt0"), Qt::LeftButton);
    m.window().applyPendingStates();
    QCOMPARE(m.text("ErrCnt0"), QString("0"));
    QCOMPARE(m.text("ErrMessage"), QString("Received data time out error"));
    QTest::mouseClick(m.get("ClrBt1"), Qt::LeftButton);
    m.window().applyPendingStates();
    QCOMPARE(m.text("ErrMessage"), QString("No Error"));
    QCOMPARE(m.get("ErrMessage")->palette().color(QPalette::WindowText), QColor(0x00, 0x80, 0x00));
  }

  void silentControllerIsDroppedAfterFourTimeouts() {
    Monitor m;
    m.spin(0)->setValue(99);  // nobody there
    m.click("RunBt0");
    m.run(10000);
    QVERIFY(!m.session.state().Slots[0].Connected);
    QCOMPARE(m.get<QPushButton>("RunBt0")->text(), QString("Connect"));
    QCOMPARE(m.text("ErrCnt0"), QString("4"));
    QCOMPARE(m.owner, comm::PortOwner::None);
  }

  void portThatCannotBeOpenedLeavesTheSlotDisconnected() {
    Monitor m;
    m.rig.port.failNextOpen("Permission denied: /dev/test-com1");
    m.click("RunBt0");
    QVERIFY(!m.session.state().Slots[0].Connected);
    QCOMPARE(m.dialogs.informed.size(), std::size_t{1});
    QVERIFY(QString::fromStdString(m.dialogs.informed[0]).contains("Permission denied"));
    QCOMPARE(m.get<QPushButton>("RunBt0")->text(), QString("Connect"));
    QCOMPARE(m.owner, comm::PortOwner::None);
  }

  void portVanishingWhilePollingEndsInTimeouts() {
    Monitor m;
    m.click("RunBt0");
    m.run(2000);
    m.rig.port.vanish("device removed");
    m.run(10000);
    QVERIFY(!m.session.state().Slots[0].Connected);
    QCOMPARE(m.owner, comm::PortOwner::None);
  }

  // Every control the monitor screen's rules paint is a control of the monitor window itself, and
  // none of them is a control of the parameter panel in its lower half (the panel has its own).
  void everyRuleNamesAControlOfThisWindow() {
    Monitor m;
    for (int slot : {0, 1, 2, 3}) m.click("RunBt" + QString::number(slot));
    m.run(5000);
    m.session.engine().selectSlot(1);
    m.run(5000);
    m.session.screen().firmwareVersionDoubleClicked();
    m.session.screen().passwordEntered("trace up");
    m.run(0);
    const auto& panel = m.session.panel();
    for (const auto& [name, state] : m.session.screen().controls().all()) {
      const QString qname = QString::fromStdString(name);
      QObject* found = m.window().findChild<QObject*>(qname);
      QVERIFY2(found, name.c_str());
      auto* widget = qobject_cast<QWidget*>(found);
      QVERIFY2(!widget || !panel.isAncestorOf(widget), name.c_str());
    }
    // The panel's rules likewise name only the panel's controls.
    QVERIFY(m.session.editor().panel().unknownNames().empty());
  }

  // Polling that rests after a reply from a foreign address shows on the link lamps.
  void restingLoopShowsOnTheLinkLamps() {
    Monitor m;
    // A controller at address 9 whose replies carry another address (a second one set to 9, say).
    sim::DeviceConfig twin = m.rig.device(9, 6);
    twin.faults.wrongAddress = 1.0;
    m.rig.addDevice(twin);
    m.spin(0)->setValue(9);
    m.click("RunBt0");
    QVERIFY(m.rig.runUntil([&] { return m.session.state().Resting; }));
    m.window().applyPendingStates();
    QCOMPARE(m.colour("RunLED0"), kPurple);
    QVERIFY(m.get("RunLED0")->toolTip().startsWith("Polling rests"));
    m.spin(0)->setValue(1);  // mending the address goes on
    QVERIFY(m.rig.runUntil([&] { return m.session.state().Slots[0].FamilyTag == 71; }));
    m.window().applyPendingStates();
    QCOMPARE(m.colour("RunLED0"), kLime);
    QVERIFY(m.get("RunLED0")->toolTip().isEmpty());
  }

  void uploadSaveAndWriteBackThroughTheMenus() {
    Monitor m;
    m.click("RunBt1");  // model code 1 at address 2, firmware 0x0150
    auto* upload = m.get<QAction>("UPLOAD1");
    for (int i = 0; i < 40 && !upload->isEnabled(); ++i) m.run(250);
    QVERIFY(upload->isEnabled());
    QVERIFY(!m.get<QAction>("SAVEAS1")->isEnabled());
    upload->trigger();
    QVERIFY(m.get("ProgressBar")->isVisible());
    QCOMPARE(m.text("ProgressLb"), QString("UPLOAD"));
    QVERIFY(!m.get<QAction>("OPEN1")->isEnabled());
    // The closing message comes once the engine is done with the last reply.
    for (int i = 0; i < 200 && m.dialogs.informed.empty(); ++i) {
      m.run(250);
      QCoreApplication::processEvents();
    }
    QCOMPARE(m.dialogs.informed,
             std::vector<std::string>{"KMB V1.50 parameters successful upload into buffer"});
    QCOMPARE(m.dialogs.captions, std::vector<std::string>{"Upload Done"});
    QVERIFY(!m.get("ProgressBar")->isVisible());
    QVERIFY(m.get<QAction>("OPEN1")->isEnabled());

    QTemporaryDir folder;
    const QString file = folder.filePath("controller2.par");
    m.dialogs.file = file.toStdString();
    m.get<QAction>("SAVEAS1")->trigger();
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    QCOMPARE(bytes.size(), 260);
    QCOMPARE(bytes.mid(256), QByteArray("\x42\x01\x50\x93", 4));
    QVERIFY(m.get<QAction>("SAVE1")->isEnabled());

    // Written back to the controller it came from: no question, and the bar runs to its end.
    m.dialogs.informed.clear();
    m.get<QAction>("DOWNLOAD1")->trigger();
    QVERIFY(m.dialogs.asked.empty());
    QCOMPARE(m.text("ProgressLb"), QString("WRITE TO SELECTED DEVICE"));
    for (int i = 0; i < 200 && m.get("ProgressBar")->isVisible(); ++i) m.run(250);
    QVERIFY(!m.get("ProgressBar")->isVisible());
    QVERIFY(m.dialogs.informed.empty());
    QVERIFY(m.get<QAction>("DOWNLOAD1")->isEnabled());
    QCOMPARE(m.session.state().WriteErrorCount, 0);
  }

  void closingTheMonitorStopsAnUploadAndKeepsTheBuffer() {
    Monitor m;
    m.click("RunBt1");
    auto* upload = m.get<QAction>("UPLOAD1");
    for (int i = 0; i < 40 && !upload->isEnabled(); ++i) m.run(250);
    upload->trigger();
    m.run(3000);  // part of the way
    QVERIFY(m.get("ProgressBar")->isVisible());
    m.window().close();
    m.run(2000);
    QVERIFY(!m.window().isVisible());
    QCOMPARE(m.owner, comm::PortOwner::None);
    QCoreApplication::processEvents();
    QVERIFY(m.dialogs.informed.empty());
    QVERIFY(!m.session.state().Parameters.holdsSet());
    QVERIFY(!m.session.backup().transferRunning());
  }

  // A model code 2 controller at address 5, locked at "PV,SV" with keys 1 and 3: choosing
  // "Unlock All" asks for key 1 in the password dialog, and the key unlocks the simulated
  // controller; the panel follows once the controller is identified again.
  void passwordDialogUnlocksTheController() {
    Monitor m;
    sim::DeviceConfig config = m.rig.device(5, 2);
    config.securityLevel = 2;
    config.keys = {0x12AB, std::nullopt, 0x0C0D};
    sim::Controller& controller = m.rig.addDevice(config);
    m.spin(0)->setValue(5);
    m.click("RunBt0");
    ui::ParameterPanel& panel = m.session.panel();
    auto level = [&](int item) {
      return panel.findChild<QRadioButton*>(QStringLiteral("SLevel%1").arg(item));
    };
    QVERIFY(m.rig.runUntil([&] {
      return level(2)->isChecked() && panel.findChild<QWidget*>("SecurityPL")->isVisibleTo(&panel);
    }));
    QCOMPARE(panel.findChild<QComboBox*>("Pass1")->currentText(), QString("Enable"));
    QCOMPARE(panel.findChild<QComboBox*>("Pass2")->currentText(), QString("Disable"));

    ui::PasswordDialog& dialog = panel.passwordDialog();
    QVERIFY(!dialog.isVisible());
    level(0)->click();
    QVERIFY(m.rig.runUntil([&] { return dialog.isVisible(); }));
    QVERIFY(!dialog.isModal());
    QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(dialog.windowTitle(), QString("Password Dialog"));
    QCOMPARE(dialog.findChild<QLabel*>("Label1")->text(), QString("Enter 4 digits of password "));
    QCOMPARE(dialog.findChild<QLabel*>("Label2")->text(), QString("with 0~9, A~F"));
    for (const auto& [name, state] : m.session.editor().security().dialog().all()) {
      QVERIFY2(dialog.objectName().toStdString() == name ||
                   dialog.findChild<QWidget*>(QString::fromStdString(name)),
               name.c_str());
    }
    // While it asks, the controls show the controller's level and take no other change.
    QVERIFY(level(2)->isChecked());
    QVERIFY(!panel.findChild<QWidget*>("SLevel")->isEnabled());

    auto* edit = dialog.findChild<QLineEdit*>("PassEdit1");
    auto* ok = dialog.findChild<QPushButton*>("PassBt");
    QVERIFY(!ok->isEnabled());
    QTest::keyClicks(edit, "12g");
    QCOMPARE(edit->text(), QString());
    QTest::keyClicks(edit, "12a");
    QCOMPARE(edit->text(), QString("12A"));
    QCOMPARE(edit->displayText(), QString("***"));
    QVERIFY(!ok->isEnabled());
    QTest::keyClick(edit, Qt::Key_Return);  // three digits: refused, still open
    QVERIFY(dialog.isVisible());
    QTest::keyClicks(edit, "b");
    QCOMPARE(edit->text(), QString("12AB"));
    QVERIFY(ok->isEnabled());
    QCOMPARE(controller.security().level(), 2);
    ok->click();
    QVERIFY(!dialog.isVisible());

    QVERIFY(m.rig.runUntil([&] { return controller.security().level() == 8; }));
    QVERIFY(m.rig.runUntil([&] { return level(0)->isChecked(); }));
    QVERIFY(panel.findChild<QWidget*>("SLevel")->isEnabled());
    QVERIFY(m.rig.runUntil([&] { return !m.session.state().Slots[0].lockedModel2(); }));
  }

  // Escape in the dialog writes nothing; the key list goes back to what the controller holds.
  void passwordDialogCancelledByEscape() {
    Monitor m;
    m.click("RunBt2");
    ui::ParameterPanel& panel = m.session.panel();
    auto* pass2 = panel.findChild<QComboBox*>("Pass2");
    QVERIFY(m.rig.runUntil(
        [&] { return panel.findChild<QWidget*>("SecurityPL")->isVisibleTo(&panel); }));
    QCOMPARE(pass2->currentText(), QString("Disable"));
    pass2->setCurrentIndex(1);
    emit pass2->activated(1);
    ui::PasswordDialog& dialog = panel.passwordDialog();
    QVERIFY(dialog.isVisible());
    QTest::keyClicks(dialog.findChild<QLineEdit*>("PassEdit1"), "1234");
    QTest::keyClick(dialog.findChild<QLineEdit*>("PassEdit1"), Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QVERIFY(m.rig.runUntil([&] { return pass2->currentIndex() == 0; }));
    QCOMPARE(m.rig.simLine.deviceAt(3)->security().passwordMask(), 0);
  }

  // The PID group window of the model code 6 controller at address 1 (firmware 2.50), opened from
  // the menu: the engine's block read fills it, and what is typed reaches the controller.
  void pidGroupWindowWritesToTheController() {
    Monitor m;
    m.click("RunBt0");
    auto* open = m.get<QAction>("PIDGROUPS1");
    for (int i = 0; i < 40 && !open->isEnabled(); ++i) m.run(250);
    QVERIFY(open->isEnabled());
    open->trigger();
    ui::PidGroupWindow& window = m.session.pidGroupWindow();
    QVERIFY(window.isVisible());
    QVERIFY(window.isWindow());
    QVERIFY(!window.isModal());
    QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(window.windowTitle(), QString("PID Group Editing"));
    // Every control the window's rules paint is one of its own.
    for (const auto& [name, state] : m.session.pidGroups().states().all()) {
      QVERIFY2(window.findChild<QWidget*>(QString::fromStdString(name)), name.c_str());
    }
    QVERIFY(m.session.pidGroups().states().unknownNames().empty());

    auto box = [&](const char* name) { return window.findChild<QLineEdit*>(name); };
    // The simulated controller's sets, in C with one decimal: set 5's SV is 350.0, every Pb 20.0.
    QVERIFY(m.rig.runUntil([&] { return box("SV5")->text() == "350.0"; }));
    QCOMPARE(box("Pb3")->text(), QString("20.0"));
    QCOMPARE(box("Ti0")->text(), QString("240"));
    QVERIFY(box("Pb3")->isEnabled());

    // A second decimal is cut off: the controller gets 125 and the read after the write shows it.
    sim::Controller& controller = *m.rig.simLine.deviceAt(1);
    box("Pb3")->selectAll();
    QTest::keyClicks(box("Pb3"), "12.54");
    QTest::keyClick(box("Pb3"), Qt::Key_Return);
    QVERIFY(m.rig.runUntil([&] { return controller.registers().get(0x1140) == 125; }));
    QVERIFY(m.rig.runUntil([&] { return box("Pb3")->text() == "12.5"; }));

    // "AUTO" goes to the active set register; the panel then labels its PID SV row for it.
    auto* sets = window.findChild<QComboBox*>("PidItemCB");
    sets->setCurrentIndex(6);
    emit sets->activated(6);
    QVERIFY(m.rig.runUntil([&] { return controller.registers().get(0x4756) == 6; }));
    auto* label = m.session.panel().findChild<QLabel*>("PidSVLb");
    QVERIFY(m.rig.runUntil([&] { return label->text() == "PID SV(auto)"; }));
    QCOMPARE(sets->currentText(), QString("AUTO"));

    // Closed, it opens again with a double click on the panel's PID set label.
    window.close();
    QVERIFY(!window.isVisible());
    QTest::mouseDClick(m.session.panel().findChild<QLabel*>("PIDitemLb"), Qt::LeftButton);
    QVERIFY(window.isVisible());
  }

  void closingDuringATransactionWaitsForIt() {
    Monitor m;
    m.click("RunBt0");
    m.run(1000);
    QVERIFY(m.session.state().AwaitingReply);
    m.window().close();
    QVERIFY(m.window().isVisible());
    QVERIFY(m.session.state().CloseRequested);
    m.run(2000);
    QVERIFY(!m.window().isVisible());
    QCOMPARE(m.owner, comm::PortOwner::None);
  }
};

QTEST_MAIN(MonitorWindowTest)
#include "monitor_window_test.moc"
