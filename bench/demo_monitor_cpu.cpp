// The window program's CPU while its monitor polls the four demo controllers, as `velkor --demo`
// does once the addresses 1 to 4 are connected: the real windows (offscreen unless a display is
// asked for), the real port on the demo's pseudo-terminal. The user-interface thread is measured
// apart from the whole process: the simulated controllers answer from a thread of their own.
//   demo_monitor_cpu [SECONDS]
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <ctime>

#include <cstdio>
#include <cstdlib>

#include "app/application.h"
#include "app/machine_app.h"
#include "app/main_window.h"
#include "app/velkor_app.h"
#include "demo/demo.h"
#include "monitor/ui/monitor_window.h"

using namespace velkor;

namespace {

double cpuSeconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double wallSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
  if (seconds < 1) {
    std::fprintf(stderr, "usage: demo_monitor_cpu [SECONDS]\n");
    return 2;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  app::Application qapp(argc, argv);
  demo::Demo demo;
  if (auto error = demo.start()) {
    std::fprintf(stderr, "demo_monitor_cpu: demo: %s\n", error->c_str());
    return 1;
  }
  app::MachineApp machine;
  app::VelkorApp& application = machine.app();
  application.mainWindow().show();
  // As a user would: once the main window is up, the monitor with the addresses 1 to 4 connected.
  // The window is found as the user meets it, by its type and its controls' names.
  ui::MonitorWindow* monitor = nullptr;
  QTimer::singleShot(300, &application.mainWindow(), [&monitor] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* found = qobject_cast<ui::MonitorWindow*>(widget)) monitor = found;
    }
    if (!monitor) {
      std::fprintf(stderr, "demo_monitor_cpu: no monitor window\n");
      QCoreApplication::exit(1);
      return;
    }
    monitor->resize(1280, 800);
    monitor->show();
    for (int slot = 0; slot < 4; ++slot) {
      monitor->findChild<QSpinBox*>("ComAddr" + QString::number(slot))->setValue(slot + 1);
    }
    for (int slot = 0; slot < 4; ++slot) {
      monitor->findChild<QPushButton*>("RunBt" + QString::number(slot))->click();
    }
  });
  // Each slot's turn counter, as its label shows it.
  const auto transactions = [&monitor] {
    long total = 0;
    for (int slot = 0; slot < 4; ++slot) {
      total += monitor->findChild<QLabel*>("ExecCnt" + QString::number(slot))->text().toLong();
    }
    return total;
  };

  // Identification and the first parameter block are over after a few seconds: measure after.
  double cpuFrom = 0;
  double processFrom = 0;
  double wallFrom = 0;
  long doneFrom = 0;
  QTimer::singleShot(5000, [&] {
    cpuFrom = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    processFrom = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    wallFrom = wallSeconds();
    doneFrom = transactions();
    QTimer::singleShot(seconds * 1000, [&] {
      const double cpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuFrom;
      const double process = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processFrom;
      const double wall = wallSeconds() - wallFrom;
      const long done = transactions() - doneFrom;
      std::printf(
          "four controllers, %.1f s: %ld transactions (%.1f per second), user-interface thread "
          "CPU %.2f %% (%.0f us per transaction); the whole process with the demo's simulated "
          "controllers %.2f %%\n",
          wall, done, static_cast<double>(done) / wall, 100.0 * cpu / wall,
          done > 0 ? 1e6 * cpu / static_cast<double>(done) : 0.0, 100.0 * process / wall);
      std::fflush(stdout);
      QCoreApplication::quit();
    });
  });
  const int code = qapp.exec();
  demo.stop();
  return code;
}
