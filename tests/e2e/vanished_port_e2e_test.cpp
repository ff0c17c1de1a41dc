// The far end of the real serial port goes away while the monitor polls or the recorder records:
// velkor-sim on a pseudo-terminal is killed (its terminal closes at once), stopped with SIGTERM
// (it removes its link, as a USB adapter's device node goes with the adapter) or frozen (the
// device is there and answers nothing). The window ends by its rules, gives the port back, stays
// idle and says so; when the device is back under the same name, connecting again works.
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/main_window.h"
#include "app/velkor_app.h"
#include "comm/qt/qt_repeating_timer.h"
#include "comm/qt/qt_serial_port.h"
#include "comm/qt/system_serial_ports.h"
#include "comm/steady_clock.h"
#include "monitor/ui/monitor_window.h"
#include "recorder/recorder_screen.h"
#include "recorder/ui/recorder_window.h"
#include "support/scripted_dialogs.h"

using namespace velkor;

namespace {

// How the far end goes away.
enum class Loss {
  Killed,   // SIGKILL: the terminal closes, the link is left behind pointing nowhere
  Removed,  // SIGTERM: the terminal closes and the link goes too
  Silent,   // SIGSTOP: the terminal stays and nothing answers
};

// Starts velkor-sim on link with its arguments and waits until it says the link is ready.
bool startSimulator(QProcess& sim, const QString& link, const QStringList& arguments) {
  sim.setProgram(VELKOR_SIM);
  sim.setArguments(QStringList{"--link", link} + arguments);
  sim.start();
  if (!sim.waitForStarted(5000)) return false;
  QByteArray said;
  return QTest::qWaitFor([&] { return (said += sim.readAllStandardOutput()).contains("ready"); },
                         10000);
}

bool loseFarEnd(QProcess& sim, Loss loss) {
  switch (loss) {
    case Loss::Killed:
      sim.kill();
      return sim.waitForFinished(5000);
    case Loss::Removed:
      sim.terminate();
      return sim.waitForFinished(5000);
    case Loss::Silent:
      return ::kill(static_cast<pid_t>(sim.processId()), SIGSTOP) == 0;
  }
  return false;
}

// The same device back under the same name: the simulator started again, or going on.
bool bringBack(QProcess& sim, Loss loss, const QString& link, const QStringList& arguments) {
  if (loss == Loss::Silent) return ::kill(static_cast<pid_t>(sim.processId()), SIGCONT) == 0;
  return startSimulator(sim, link, arguments);
}

bool stopSimulator(QProcess& sim) {
  sim.terminate();
  return sim.waitForFinished(5000);
}

double cpuSeconds() {
  rusage use{};
  ::getrusage(RUSAGE_SELF, &use);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(use.ru_utime) + seconds(use.ru_stime);
}

// The share of one core the program took since it was made. A program spinning on a dead device
// takes what the machine gives it; an idle one, next to nothing.
class CpuShare {
 public:
  CpuShare() : m_cpu(cpuSeconds()) { m_wall.start(); }
  double share() const {
    return (cpuSeconds() - m_cpu) / (static_cast<double>(m_wall.elapsed()) / 1000.0);
  }

 private:
  double m_cpu;
  QElapsedTimer m_wall;
};
constexpr double kIdleShare = 0.25;

void addLossRows() {
  QTest::addColumn<int>("loss");
  QTest::newRow("killed") << static_cast<int>(Loss::Killed);
  QTest::newRow("link removed") << static_cast<int>(Loss::Removed);
  QTest::newRow("answers nothing") << static_cast<int>(Loss::Silent);
}

// What the port says when the device is not there; the rest is the system's wording.
QString noDevice(const QString& link) {
  return link + ": no such device (";
}

}  // namespace

class VanishedPort : public QObject {
  Q_OBJECT

 private slots:
  void monitorLetsGoOfALostLineAndConnectsWhenItIsBack_data() { addLossRows(); }
  void monitorLetsGoOfALostLineAndConnectsWhenItIsBack() {
    QFETCH(int, loss);
    const auto how = static_cast<Loss>(loss);
    QTemporaryDir folder;
    const QString link = folder.filePath("COM1");
    // Frozen, a controller answers what it was asked meanwhile once it goes on: with one
    // controller on the line those late replies cannot come from a foreign address.
    const bool two = how != Loss::Silent;
    const QStringList devices =
        two ? QStringList{"--pace", "--device", "1:model=6", "--device", "2:model=1"}
            : QStringList{"--pace", "--device", "1:model=6"};
    QProcess sim;
    QVERIFY(startSimulator(sim, link, devices));

    ::setenv("VELKOR_COM1", link.toLocal8Bit().constData(), 1);
    {
      std::ofstream settings(std::filesystem::path(folder.path().toStdString()) / "SETDT.$$$");
      settings << 0x124;  // COM1, 9600, 7, E, 1, ASCII
    }
    testing::ScriptedDialogs dialogs;
    comm::QtSerialPort port;
    comm::SteadyClock clock;
    app::VelkorApp::Parts parts;
    parts.folder = folder.path().toStdString();
    parts.dialogs = &dialogs;
    parts.monitorPort = &port;
    parts.clock = &clock;
    parts.devices = comm::systemSerialDeviceMap();
    app::VelkorApp application(std::move(parts));
    application.show();
    QEvent activation(QEvent::WindowActivate);
    QApplication::sendEvent(&application.mainWindow(), &activation);
    QTRY_VERIFY_WITH_TIMEOUT(application.shell().settings().readFromFile, 5000);
    application.mainWindow().showMonitor();
    ui::MonitorWindow& window = application.monitor().window();
    const monitor::MonitorState& state = application.monitor().state();
    const int used = two ? 2 : 1;
    auto button = [&](int slot) {
      return window.findChild<QPushButton*>("RunBt" + QString::number(slot));
    };
    auto good = [&](int slot) {
      return state.Slots[slot].ExecCount - state.Slots[slot].ErrorCount;
    };
    window.findChild<QSpinBox*>("ComAddr1")->setValue(2);
    for (int slot = 0; slot < used; ++slot) button(slot)->click();
    QVERIFY2(dialogs.silent(), dialogs.first().c_str());
    QCOMPARE(application.shell().owner(), comm::PortOwner::Monitor);
    for (int slot = 0; slot < used; ++slot) {
      QTRY_VERIFY_WITH_TIMEOUT(good(slot) > 5, 30000);
    }

    const CpuShare sinceLoss;
    QVERIFY(loseFarEnd(sim, how));
    if (how == Loss::Killed) QVERIFY(QFileInfo(link).isSymLink());
    if (how == Loss::Removed) QVERIFY(!QFileInfo(link).isSymLink());
    // Gone: the request on the line runs out of time, and the requests the closed port refuses
    // count as time-outs too, so every slot is dropped at once. Silent: four time-outs in a row
    // drop each slot. Either way the line is given back.
    QTRY_COMPARE_WITH_TIMEOUT(state.ConnectedCount, 0, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!port.isOpen(), 5000);
    QCOMPARE(application.shell().owner(), comm::PortOwner::None);
    QVERIFY(!state.AwaitingReply);
    // Idle from the loss on, while it waited for its time-outs and after.
    QTest::qWait(2000);
    QVERIFY2(sinceLoss.share() < kIdleShare, qPrintable(QString::number(sinceLoss.share())));
    for (int slot = 0; slot < used; ++slot) QCOMPARE(button(slot)->text(), QString("Connect"));
    QCOMPARE(window.findChild<QLabel*>("ErrMessage")->text(),
             how == Loss::Silent ? QString("Received data time out error")
                                 : QString("Request not sent: the serial port is closed"));
    QVERIFY2(dialogs.silent(), dialogs.first().c_str());

    if (how == Loss::Removed) {
      // Not there: connecting says why and holds nothing. (A link left behind points nowhere, or
      // at whatever terminal takes its number next on a busy machine.)
      button(0)->click();
      QCOMPARE(static_cast<int>(dialogs.informed.size()), 1);
      QVERIFY2(QString::fromStdString(dialogs.informed[0]).startsWith(noDevice(link)),
               dialogs.informed[0].c_str());
      QVERIFY(!state.Slots[0].Connected);
      QCOMPARE(button(0)->text(), QString("Connect"));
      QCOMPARE(application.shell().owner(), comm::PortOwner::None);
      QVERIFY(!port.isOpen());
    }

    // Back under the same name: connecting works without starting the program again.
    QVERIFY(bringBack(sim, how, link, devices));
    const int before = good(0);
    dialogs.informed.clear();
    button(0)->click();
    QVERIFY2(dialogs.silent(), dialogs.first().c_str());
    QCOMPARE(application.shell().owner(), comm::PortOwner::Monitor);
    QCOMPARE(button(0)->text(), QString("Cancel"));
    QTRY_VERIFY_WITH_TIMEOUT(good(0) > before + 5, 30000);
    QVERIFY(state.Slots[0].Connected);

    window.close();
    QTRY_COMPARE_WITH_TIMEOUT(application.shell().owner(), comm::PortOwner::None, 5000);
    QVERIFY(!port.isOpen());
    QVERIFY(stopSimulator(sim));
  }

  void recorderLetsGoOfALostLineAndRecordsWhenItIsBack_data() { addLossRows(); }
  void recorderLetsGoOfALostLineAndRecordsWhenItIsBack() {
    QFETCH(int, loss);
    const auto how = static_cast<Loss>(loss);
    QTemporaryDir folder;
    const QString link = folder.filePath("COM1");
    const QStringList devices{"--device", "1:model=6", "--device", "7:model=1"};
    QProcess sim;
    QVERIFY(startSimulator(sim, link, devices));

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
    ui::RecorderWindow window(screen);
    window.show();
    auto* start = window.findChild<QPushButton*>("StartBt");
    window.findChild<QSpinBox*>("ComAddr1")->setValue(7);
    window.findChild<QSpinBox*>("SampleTime")->setValue(0);
    dialogs.file = file.toStdString();
    window.findChild<QToolButton*>("SaveBt")->click();
    start->click();
    QCOMPARE(owner, comm::PortOwner::Recorder);
    QTRY_VERIFY_WITH_TIMEOUT(screen.engine().sampleCount() >= 4, 20000);

    const CpuShare sinceLoss;
    QVERIFY(loseFarEnd(sim, how));
    // Gone: the port tells at once, and the recording stops and says why. Silent: three
    // time-outs in a row give each controller up, and the last one given up stops it.
    QTRY_VERIFY_WITH_TIMEOUT(!screen.recording(), 30000);
    QVERIFY(!port.isOpen());
    QCOMPARE(owner, comm::PortOwner::None);
    // Idle from the loss on, while it waited for its time-outs and after.
    QTest::qWait(2000);
    QVERIFY2(sinceLoss.share() < kIdleShare, qPrintable(QString::number(sinceLoss.share())));
    QCOMPARE(start->text(), QString("START"));
    if (how == Loss::Silent) {
      QVERIFY2(dialogs.silent(), dialogs.first().c_str());
      for (const char* box : {"ComAddr0", "ComAddr1"}) {
        QVERIFY2(screen.states().get(box).colour == screen::Colour::Red, box);
      }
      // Whichever controller the cycle was at when the line fell silent is given up first.
      const QString last = window.findChild<QLabel*>("ErrMess")->text();
      QVERIFY2(last == "DEVICE  1Received data time out error" ||
                   last == "DEVICE  2Received data time out error",
               qPrintable(last));
    } else {
      QCOMPARE(static_cast<int>(dialogs.informed.size()), 1);
      QVERIFY2(QString::fromStdString(dialogs.informed[0])
                   .startsWith("port lost: " + link + ": the device went away ("),
               dialogs.informed[0].c_str());
    }
    // The file holds every sample counted, and was closed with the recording.
    const long long samples = screen.engine().sampleCount();
    QFile csv(file);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QByteArray written = csv.readAll();
    QCOMPARE(written.count('\n'), samples + 1);
    QVERIFY(written.endsWith("\r\n"));
    csv.close();

    auto* save = window.findChild<QToolButton*>("SaveBt");
    if (how == Loss::Removed) {
      // Not there: Start says why and holds nothing.
      if (screen.saveArmed()) save->click();
      QVERIFY(!screen.saveArmed());
      dialogs.informed.clear();
      start->click();
      QVERIFY(!screen.recording());
      QCOMPARE(static_cast<int>(dialogs.informed.size()), 1);
      QVERIFY2(QString::fromStdString(dialogs.informed[0]).startsWith(noDevice(link)),
               dialogs.informed[0].c_str());
      QCOMPARE(owner, comm::PortOwner::None);
      QVERIFY(!port.isOpen());
      QCOMPARE(start->text(), QString("START"));
    }

    // Back under the same name: Start records again, into the same file (the technician
    // agrees to write over it).
    QVERIFY(bringBack(sim, how, link, devices));
    if (!screen.saveArmed()) save->click();
    QVERIFY(screen.saveArmed());
    dialogs.informed.clear();
    start->click();
    QVERIFY2(dialogs.informed.empty(), dialogs.first().c_str());
    QVERIFY(screen.recording());
    QCOMPARE(owner, comm::PortOwner::Recorder);
    QCOMPARE(start->text(), QString("Stop"));
    QTRY_VERIFY_WITH_TIMEOUT(screen.engine().sampleCount() >= 4, 20000);
    start->click();
    QVERIFY(!screen.recording());
    QCOMPARE(owner, comm::PortOwner::None);
    QVERIFY(!port.isOpen());
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QCOMPARE(csv.readAll().count('\n'), screen.engine().sampleCount() + 1);
    QVERIFY(stopSimulator(sim));
  }
};

QTEST_MAIN(VanishedPort)
#include "vanished_port_e2e_test.moc"
