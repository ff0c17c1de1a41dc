// velkor: the desktop utility. `velkor --demo` runs it against four simulated controllers.
#include <QCommandLineParser>

#include <cstdio>
#include <memory>

#include "app/application.h"
#include "app/machine_app.h"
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

  app::MachineApp application;
  application.app().show();
  const int code = qapp.exec();
  if (demo) demo->stop();
  return code;
}
