// velkor: the desktop utility. `velkor --demo` runs it against four simulated controllers.
#include <QCommandLineParser>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/application.h"
#include "app/main_window.h"
#include "app/qt_dialogs.h"
#include "app/velkor_app.h"
#include "comm/qt/qt_serial_port.h"
#include "comm/qt/system_serial_ports.h"
#include "comm/steady_clock.h"
#include "demo/demo.h"

using namespace velkor;

int main(int argc, char** argv) {
  app::Application qapp(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription("Communication utility for the Velkor panel controllers.");
  parser.addHelpOption();
  const QCommandLineOption demoOption("demo", "Four simulated controllers on COM1.");
  parser.addOption(demoOption);
  parser.process(qapp);

  std::unique_ptr<demo::Demo> demo;
  if (parser.isSet(demoOption)) {
    demo = std::make_unique<demo::Demo>();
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

  application.show();
  const int code = qapp.exec();
  if (demo) demo->stop();
  return code;
}
