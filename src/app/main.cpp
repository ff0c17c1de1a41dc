// velkor: the desktop utility. `velkor --demo` runs it against four simulated controllers.
#include <QCommandLineParser>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/about_box.h"
#include "app/application.h"
#include "app/demo.h"
#include "app/main_window.h"
#include "app/qt_dialogs.h"
#include "app/velkor_app.h"
#include "comm/qt/qt_serial_port.h"
#include "comm/qt/system_serial_ports.h"
#include "comm/steady_clock.h"
#include "monitor/ui/monitor_window.h"
#include "portsetup/ui/protocol_dialog.h"

namespace {

using namespace velkor;

// Renders the windows to PNG files in folder, the monitor with the four demo controllers live.
void takeScreenshots(app::VelkorApp& application, const QString& folder) {
  QDir().mkpath(folder);
  auto save = [folder](QWidget& window, const char* name) {
    const QString path = folder + "/" + name;
    if (!window.grab().save(path))
      std::fprintf(stderr, "velkor: cannot write %s\n", qPrintable(path));
  };
  app::MainWindow& main = application.mainWindow();
  save(main, "main_window.png");
  {
    app::QtDialogs quiet;
    ui::ProtocolDialog dialog(application.shell().settings(), application.shell().ports(),
                              application.shell().folder(), quiet, &main);
    dialog.setDeviceNames([&application](int com) { return application.devices().device(com); });
    dialog.show();
    QCoreApplication::processEvents();
    save(dialog, "port_settings.png");
  }
  {
    app::AboutBox about(&main);
    about.show();
    QCoreApplication::processEvents();
    save(about, "about.png");
  }
  ui::MonitorWindow& monitor = application.monitor().window();
  monitor.resize(1280, 800);
  monitor.show();
  for (int slot = 0; slot < 4; ++slot) {
    monitor.findChild<QSpinBox*>("ComAddr" + QString::number(slot))->setValue(slot + 1);
  }
  for (int slot = 0; slot < 4; ++slot) {
    monitor.findChild<QPushButton*>("RunBt" + QString::number(slot))->click();
  }
  QTimer::singleShot(6000, &monitor, [&monitor, save] {
    monitor.applyPendingStates();
    save(monitor, "monitor.png");
    auto* password = monitor.findChild<QLineEdit*>("PassEdit");
    password->setText("trace up");
    emit password->returnPressed();
    QTimer::singleShot(1500, &monitor, [&monitor, save] {
      monitor.applyPendingStates();
      save(monitor, "monitor_diagnostics.png");
      QCoreApplication::exit(0);
    });
  });
}

}  // namespace

int main(int argc, char** argv) {
  app::Application qapp(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription("Communication utility for the Velkor panel controllers.");
  parser.addHelpOption();
  const QCommandLineOption demoOption("demo", "Four simulated controllers on COM1.");
  const QCommandLineOption shotsOption("screenshots",
                                       "Render the windows to PNG files in <folder>.", "folder");
  parser.addOption(demoOption);
  parser.addOption(shotsOption);
  parser.process(qapp);

  QString shots;
  if (parser.isSet(shotsOption)) shots = QDir(parser.value(shotsOption)).absolutePath();

  std::unique_ptr<app::Demo> demo;
  if (parser.isSet(demoOption)) {
    demo = std::make_unique<app::Demo>();
    if (auto error = demo->start()) {
      std::fprintf(stderr, "velkor: demo: %s\n", error->c_str());
      return 1;
    }
  }

  app::QtDialogs dialogs;
  comm::QtSerialPort monitorPort;
  comm::SteadyClock clock;
  app::VelkorApp::Parts parts;
  parts.folder = std::filesystem::current_path();
  parts.dialogs = &dialogs;
  parts.monitorPort = &monitorPort;
  parts.clock = &clock;
  parts.devices = comm::systemSerialDeviceMap();
  app::VelkorApp application(std::move(parts));
  dialogs.setParent(&application.mainWindow());

  if (shots.isEmpty()) {
    application.show();
  } else {
    application.mainWindow().resize(1280, 800);
    application.mainWindow().show();
    QTimer::singleShot(300, &application.mainWindow(),
                       [&application, shots] { takeScreenshots(application, shots); });
  }
  const int code = qapp.exec();
  if (demo) demo->stop();
  return code;
}
