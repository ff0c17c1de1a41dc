// The program's windows on the real serial port: velkor-sim serves a pseudo-terminal that COM1
// opens, and the monitor shows the live PV of the controller at address 1.
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/main_window.h"
#include "app/velkor_app.h"
#include "comm/qt/qt_repeating_timer.h"
#include "comm/qt/qt_serial_port.h"
#include "comm/qt/system_serial_ports.h"
#include "comm/steady_clock.h"
#include "monitor/ui/monitor_window.h"
#include "portsetup/ui/protocol_dialog.h"
#include "recorder/recorder_screen.h"
#include "recorder/ui/recorder_window.h"
#include "support/scripted_dialogs.h"

using namespace velkor;

// Starts velkor-sim with arguments and waits until it says its link is ready.
bool simulatorReady(QProcess& sim, const QStringList& arguments) {
  sim.setProgram(VELKOR_SIM);
  sim.setArguments(arguments);
  sim.start();
  if (!sim.waitForStarted(5000)) return false;
  QByteArray said;
  return QTest::qWaitFor([&] { return (said += sim.readAllStandardOutput()).contains("ready"); },
                         10000);
}

class AppEndToEnd : public QObject {
  Q_OBJECT

 private slots:
  void livePvFromTheSimulatorOnAPseudoTerminal() {
    QTemporaryDir folder;
    const QString link = folder.filePath("COM1");
    QProcess sim;
    QVERIFY(simulatorReady(sim, {"--link", link, "--device", "1:model=6", "--pace"}));

    ::setenv("VELKOR_COM1", link.toLocal8Bit().constData(), 1);
    {
      std::ofstream settings(std::filesystem::path(folder.path().toStdString()) / "SETDT.$$$");
      settings << 0x124;  // COM1, 9600, 7, E, 1, ASCII
    }
    // Message boxes would wait for a click: the test keeps their texts instead.
    testing::ScriptedDialogs dialogs;
    dialogs.answer = false;
    comm::QtSerialPort port;
    comm::SteadyClock clock;
    app::VelkorApp::Parts parts;
    parts.folder = folder.path().toStdString();
    parts.dialogs = &dialogs;
    parts.monitorPort = &port;
    parts.clock = &clock;
    parts.devices = comm::systemSerialDeviceMap();
    {
      app::VelkorApp application(std::move(parts));
      application.show();
      QEvent activation(QEvent::WindowActivate);
      QApplication::sendEvent(&application.mainWindow(), &activation);
      QTRY_VERIFY_WITH_TIMEOUT(application.shell().settings().readFromFile, 5000);
      application.mainWindow().showMonitor();
      ui::MonitorWindow& monitor = application.monitor().window();
      monitor.findChild<QPushButton*>("RunBt0")->click();
      QVERIFY2(dialogs.silent(), dialogs.first().c_str());
      QCOMPARE(application.shell().owner(), comm::PortOwner::Monitor);
      auto* pv = monitor.findChild<QLabel*>("PV0");
      // Identification, then the PV of kind 3: a number with one decimal.
      QTRY_VERIFY_WITH_TIMEOUT(pv->text().contains('.'), 15000);
      const QString first = pv->text();
      bool number = false;
      first.toDouble(&number);
      QVERIFY2(number, qPrintable(first));
      const monitor::Slot& slot = application.monitor().state().Slots[0];
      QCOMPARE(slot.FamilyTag, 65 + 6);
      // The line goes on answering. How many replies a loaded machine lets run late is not the
      // point here (the virtual-time tests count those): only that good ones keep coming.
      QTRY_VERIFY_WITH_TIMEOUT(slot.ExecCount - slot.ErrorCount > 20, 30000);
      monitor.close();
      QTRY_COMPARE_WITH_TIMEOUT(application.shell().owner(), comm::PortOwner::None, 5000);
    }
    sim.terminate();
    QVERIFY(sim.waitForFinished(5000));
  }

  void recorderWindowRecordsTwoControllersOnAPseudoTerminalAndReplaysTheFile() {
    QTemporaryDir folder;
    const QString link = folder.filePath("COM1");
    QProcess sim;
    QVERIFY(
        simulatorReady(sim, {"--link", link, "--device", "1:model=6", "--device", "7:model=1"}));

    testing::ScriptedDialogs dialogs;
    comm::QtSerialPort port;
    comm::QtRepeatingTimer timer;
    comm::SteadyClock clock;
    recorder::LocalTimeOfDay time;
    comm::PortOwner owner = comm::PortOwner::None;
    comm::LineSettings line;
    line.device = link.toStdString();
    recorder::RecorderScreen::Parts parts;
    parts.port = &port;
    parts.clock = &clock;
    parts.timer = &timer;
    parts.time = &time;
    parts.dialogs = &dialogs;
    parts.ownerWord = &owner;
    parts.line = [&] { return recorder::SamplingEngine::Line{line, comm::Framing::Ascii}; };
    recorder::RecorderScreen screen(std::move(parts));
    const QString file = folder.filePath("run.csv");
    {
      ui::RecorderWindow window(screen);
      window.show();
      window.findChild<QSpinBox*>("ComAddr1")->setValue(7);
      window.findChild<QSpinBox*>("SampleTime")->setValue(0);
      dialogs.file = file.toStdString();
      window.findChild<QToolButton*>("SaveBt")->click();
      window.findChild<QPushButton*>("StartBt")->click();
      QCOMPARE(owner, comm::PortOwner::Recorder);
      QTRY_VERIFY_WITH_TIMEOUT(screen.engine().sampleCount() >= 6, 20000);
      QVERIFY(window.findChild<QLabel*>("PV0")->text().contains('.'));
      QVERIFY(window.findChild<QLabel*>("PV1")->text().contains('.'));
      // Closing the window ends the recording and gives the line back.
    }
    QCOMPARE(owner, comm::PortOwner::None);
    QVERIFY(!port.isOpen());
    QVERIFY2(dialogs.silent(), dialogs.first().c_str());
    QFile csv(file);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    QCOMPARE(lines.front(), QByteArray("01,07,00,00,00,00,00,00,00,00,00,00\r"));
    QVERIFY(lines.size() >= 7);
    QCOMPARE(lines[1].count(','), 10);

    ui::RecorderWindow window(screen);
    window.show();
    window.findChild<QToolButton*>("RePlayBt")->click();
    QVERIFY(screen.replayLoaded());
    QVERIFY(screen.store().total >= 6);
    window.findChild<QToolButton*>("PlayBt")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!screen.playing(), 5000);
    QVERIFY(window.findChild<QToolButton*>("PlayBt")->isEnabled());
    sim.terminate();
    QVERIFY(sim.waitForFinished(5000));
  }

  void searchPanelFindsTheControllerOnAPseudoTerminal() {
    QTemporaryDir folder;
    const QString link = folder.filePath("COM1");
    QProcess sim;
    QVERIFY(simulatorReady(sim, {"--link", link, "--device", "3:model=6", "--device",
                                 "12:model=1,settings=9600,8,N,1,RTU"}));

    testing::ScriptedDialogs dialogs;
    comm::QtSerialPort port;
    comm::SteadyClock clock;
    comm::PortPresence ports;
    ports.mark(1);
    comm::CommSettings settings;
    settings.word = 0x124;
    comm::PortOwner owner = comm::PortOwner::None;
    ui::PortSetupLine line{&port, &clock, &owner, {}};
    ui::ProtocolDialog dialog(settings, ports, folder.path().toStdString(), dialogs, nullptr, line);
    dialog.setDeviceNames([&](int com) { return com == 1 ? link.toStdString() : std::string(); });
    dialog.show();
    dialog.findChild<QPushButton*>("AutoDetectBt")->click();
    // The framing open: 16 addresses in ASCII, then in RTU.
    const std::pair<const char*, int> presets[] = {{"AddrPreSet", 1},
                                                   {"BaudPreSet", 1},
                                                   {"LengthPreSet", 2},
                                                   {"ParityPreSet", 3},
                                                   {"StopPreSet", 1}};
    for (const auto& [name, item] : presets) {
      auto* list = dialog.findChild<QComboBox*>(name);
      list->setCurrentIndex(item);
      emit list->activated(item);
    }
    auto* status = dialog.findChild<QLabel*>("AutoDetectLb");
    // A loaded machine may let an answer come after the 2 ticks a probe waits: one more search
    // then, as a user would.
    for (int run = 0; run < 2 && status->text() != "Search Completed,Found 2 items"; ++run) {
      dialog.findChild<QPushButton*>("SetStartBt")->click();
      QCOMPARE(owner, comm::PortOwner::PortSetup);
      QTRY_VERIFY_WITH_TIMEOUT(status->text().startsWith("Search Completed"), 60000);
    }
    auto* table = dialog.findChild<QTableWidget*>("ResultTable");
    // On a pseudo-terminal only the baud rate and the framing tell lines apart: the 7E1
    // controller answers the 8N1 probe.
    QCOMPARE(status->text(), QString("Search Completed,Found 2 items"));
    QCOMPARE(table->item(0, 0)->text(), QString("03H"));
    QCOMPARE(table->item(0, 1)->text(), QString(" 9600,8,N,1,ASCII"));
    QCOMPARE(table->item(1, 0)->text(), QString("0CH"));
    QCOMPARE(table->item(1, 1)->text(), QString(" 9600,8,N,1,  RTU"));
    QCOMPARE(owner, comm::PortOwner::None);
    QVERIFY(!port.isOpen());
    sim.terminate();
    QVERIFY(sim.waitForFinished(5000));
  }
};

QTEST_MAIN(AppEndToEnd)
#include "app_e2e_test.moc"
