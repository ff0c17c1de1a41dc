// velkor-screenshots [folder]: renders the program's windows with the demo controllers live to PNG
// files in folder (default "screenshots"), and the parameter panel alone per model code, on
// virtual time, to folder/panels. Prints how long each controller's parameter block took.
#include <QDir>
#include <QTimer>

#include <cstdio>

#include "app/application.h"
#include "app/machine_app.h"
#include "app/main_window.h"
#include "app/velkor_app.h"
#include "demo/demo.h"
#include "demo/panel_shots.h"
#include "demo/window_shots.h"

using namespace velkor;

int main(int argc, char** argv) {
  app::Application qapp(argc, argv);
  // The demo makes a temporary folder the working folder: the output path is fixed before.
  const QString folder =
      QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots"))
          .absolutePath();
  if (!QDir().mkpath(folder)) {
    std::fprintf(stderr, "velkor-screenshots: cannot make %s\n", qPrintable(folder));
    return 1;
  }
  const int panelFailures = demo::takePanelShots(QDir(folder).filePath(QStringLiteral("panels")));

  demo::Demo demo;
  if (auto error = demo.start()) {
    std::fprintf(stderr, "velkor-screenshots: demo: %s\n", error->c_str());
    return 1;
  }
  app::MachineApp machine;
  app::VelkorApp& application = machine.app();
  application.mainWindow().resize(1280, 800);
  application.mainWindow().show();
  QTimer::singleShot(300, &application.mainWindow(),
                     [&application, folder] { demo::takeWindowShots(application, folder); });
  const int code = qapp.exec();
  demo.stop();
  return code != 0 ? code : panelFailures == 0 ? 0 : 1;
}
