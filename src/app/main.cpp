// velkor: the desktop utility. `velkor --demo` runs it against four simulated controllers.
#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/application.h"
#include "app/machine_app.h"
#include "demo/demo.h"

using namespace velkor;

namespace {

// Help is answered without a display: a terminal without one must still be able to ask.
bool asksForHelp(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QCommandLineParser parser;
  parser.setApplicationDescription("Communication utility for the Velkor panel controllers.");
  parser.addHelpOption();
  const QCommandLineOption demoOption(
      "demo", "Simulated controllers at addresses 1 to 6 on COM1, in a temporary working folder.");
  parser.addOption(demoOption);
  if (asksForHelp(argc, argv)) {
    const QCoreApplication core(argc, argv);
    parser.process(core);  // prints the help and exits
  }

  app::Application qapp(argc, argv);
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
  if (demo) {
    // Where the demo line is, for velkor-cli beside the windows.
    std::printf("velkor: demo controllers on %s\n", demo->devicePath().c_str());
    std::fflush(stdout);
  }
  const int code = qapp.exec();
  if (demo) demo->stop();
  return code;
}
