// The program's windows on the real serial port: velkor-sim serves a pseudo-terminal that COM1
// opens, and the monitor shows the live PV of the controller at address 1.
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/main_window.h"
#include "app/velkor_app.h"
#include "comm/qt/qt_serial_port.h"
#include "comm/qt/system_serial_ports.h"
#include "comm/steady_clock.h"
#include "monitor/ui/monitor_window.h"
#include "support/scripted_dialogs.h"

using namespace velkor;

class AppEndToEnd : public QObject {
  Q_OBJECT

 private slots:
  void livePvFromTheSimulatorOnAPseudoTerminal() {
    QTemporaryDir folder;
    const QString link = folder.filePath("COM1");
    QProcess sim;
    sim.setProgram(VELKOR_SIM);
    sim.setArguments({"--link", link, "--device", "1:model=6", "--pace"});
    sim.start();
    QVERIFY(sim.waitForStarted(5000));
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += sim.readAllStandardOutput()).contains("ready"), 10000);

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
};

QTEST_MAIN(AppEndToEnd)
#include "app_e2e_test.moc"
