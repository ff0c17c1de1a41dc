/*
 * Runs the screenshot session against the live demo. takeWindowShots saves the main window, port
 * settings and about box at once. It then builds a list of Steps and passes it to runSteps, which
 * chains single-shot timers on the monitor window. Each step runs after its delay and, if it has a
 * condition, once that holds or the 10 s polling budget is spent. The steps open windows, press
 * buttons and fill fields found by object name, wait for line work to end and save grabs, and the
 * last step ends the event loop. The list is held by a shared_ptr, so every pending timer keeps it
 * alive.
 */
#include "demo/window_shots.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "app/about_box.h"
#include "app/main_window.h"
#include "app/qt_dialogs.h"
#include "app/velkor_app.h"
#include "demo/demo.h"
#include "menuprops/ui/menu_property_window.h"
#include "monitor/ui/monitor_window.h"
#include "monitor/ui/widgets.h"
#include "params/ui/parameter_panel.h"
#include "params/ui/password_dialog.h"
#include "params/ui/pid_group_window.h"
#include "portsetup/ui/protocol_dialog.h"
#include "rampsoak/ui/rampsoak_window.h"
#include "recorder/recorder_screen.h"
#include "recorder/ui/recorder_window.h"
#include "traffic/ui/traffic_window.h"

namespace velkor::demo {

namespace {

// One step of the screenshot run, taken the given time after the step before and, when it has a
// condition, once that holds (looked at every 5 ms, for at most 10 s).
struct Step {
  int afterMs;
  std::function<void()> action;
  // An empty condition lets the action run as soon as the delay ends.
  std::function<bool()> until = {};
};

// Schedules step i. waitedMs is the time already spent polling its condition.
void runSteps(std::shared_ptr<std::vector<Step>> steps, std::size_t i, QObject* context,
              int waitedMs = 0) {
  if (i >= steps->size()) return;
  const Step& step = (*steps)[i];
  // A waitedMs of 0 marks the first look, which waits afterMs. Once waitedMs is non-zero, each
  // look waits 5 ms.
  const int delay = waitedMs == 0 ? step.afterMs : 5;
  // The timer captures the shared list and the index rather than a Step reference, so the list
  // outlives each pending timer. Qt drops the call if context is destroyed first.
  QTimer::singleShot(delay, context, [steps, i, context, waitedMs, delay] {
    const Step& step = (*steps)[i];
    // The condition is given up once waitedMs plus this delay reaches 10 s, and the action then
    // runs anyway.
    if (step.until && !step.until() && waitedMs + delay < 10'000) {
      runSteps(steps, i, context, waitedMs + delay);
      return;
    }
    step.action();
    // The next step starts with waitedMs 0, so its afterMs counts from this action.
    runSteps(steps, i + 1, context);
  });
}

// The search panel over the demo line while it searches and when it is done, then the protocol
// change face; the monitor is not running, so the line is free.
void addPortSetupShots(std::vector<Step>& steps, app::VelkorApp& application,
                       const std::function<void(QWidget&, const char*)>& save) {
  // Holds the quiet dialogs and the current ProtocolDialog in one shared object that each step's
  // lambda captures. This keeps the dialog alive between steps.
  struct Dialogs {
    app::QtDialogs quiet;
    std::unique_ptr<ui::ProtocolDialog> dialog;
  };
  auto held = std::make_shared<Dialogs>();
  app::MainWindow& main = application.mainWindow();
  auto open = [held, &application, &main](portsetup::ProtocolDialogMode mode) {
    // The earlier dialog is destroyed before a new one is built on the same settings and ports.
    held->dialog.reset();
    held->dialog = std::make_unique<ui::ProtocolDialog>(
        application.shell().settings(), application.shell().ports(), application.shell().folder(),
        held->quiet, &main, main.portSetupLine(), mode);
    // Each COM number is labelled with the device it maps to in the application's device map.
    held->dialog->setDeviceNames(
        [&application](int com) { return application.devices().device(com); });
    held->dialog->show();
  };
  // True once the search panel has found at least row controllers. Used to grab the panel while
  // the search is still running.
  auto rowFilled = [held](int row) { return held->dialog->searchPanel()->findCount() >= row; };
  steps.push_back({0, [held, open] {
                     open(portsetup::ProtocolDialogMode::PcPort);
                     ui::ProtocolDialog& dialog = *held->dialog;
                     dialog.findChild<QPushButton*>("AutoDetectBt")->click();
                     // The demo line's settings are known; its addresses are not.
                     const std::pair<const char*, int> presets[] = {
                         {"AddrPreSet", 1},   {"BaudPreSet", 1}, {"LengthPreSet", 1},
                         {"ParityPreSet", 2}, {"StopPreSet", 1}, {"ProtocolPreSet", 1}};
                     for (const auto& [name, item] : presets) {
                       auto* list = dialog.findChild<QComboBox*>(name);
                       list->setCurrentIndex(item);
                       // setCurrentIndex does not emit activated, which Qt fires only on a user's
                       // choice, so the signal is emitted here for the dialog's handlers.
                       emit list->activated(item);
                     }
                     dialog.findChild<QPushButton*>("SetStartBt")->click();
                   }});
  steps.push_back({0, [held, save] { save(*held->dialog, "search_running.png"); },
                   [rowFilled] { return rowFilled(3); }});
  steps.push_back({0, [held, save] { save(*held->dialog, "search_done.png"); },
                   [held] { return !held->dialog->searchPanel()->searching(); }});
  // Reopens the dialog in the protocol mode. The next step's 300 ms gives it time to appear before
  // the grab.
  steps.push_back({0, [held, open] { open(portsetup::ProtocolDialogMode::DeviceProtocol); }});
  steps.push_back({300, [held, save] {
                     save(*held->dialog, "protocol_change.png");
                     // The dialog is destroyed once saved, so it does not sit over later shots.
                     held->dialog.reset();
                   }});
}

// The recorder sampling the five demo controllers every half second while their processes settle,
// saving to a file, then replaying that file; the line is free (the monitor is not running).
void addRecorderShots(std::vector<Step>& steps, app::VelkorApp& application,
                      const std::function<void(QWidget&, const char*)>& save,
                      const QString& folder) {
  recorder::RecorderScreen* screen = application.recorder();
  // Without a recorder screen no recorder steps are added, and the run goes straight on to the
  // monitor steps.
  if (!screen) return;
  // The window pointer is shared so that later steps reach the window the first step creates.
  // window->reset() in the last step destroys it.
  auto window = std::make_shared<std::unique_ptr<ui::RecorderWindow>>();
  const std::string file = (folder + "/recorder_demo.rec").toStdString();
  steps.push_back(
      {0, [window, screen, &application, file] {
         *window = std::make_unique<ui::RecorderWindow>(*screen, &application.mainWindow());
         ui::RecorderWindow& w = **window;
         w.resize(1280, 720);
         w.show();
         // Slots 0 to 4 are set to addresses 1 to 5, the five controllers the demo answers for
         // before the noisy one.
         for (int slot = 0; slot < 5; ++slot)
           w.findChild<QSpinBox*>("ComAddr" + QString::number(slot))->setValue(slot + 1);
         w.findChild<QSpinBox*>("SampleTime")->setValue(0);
         screen->armSavingTo(file);
         w.findChild<QPushButton*>("StartBt")->click();
       }});
  steps.push_back({30'000,
                   [window, save] {
                     (*window)->refresh();
                     save(**window, "recorder_recording.png");
                     (*window)->findChild<QPushButton*>("StartBt")->click();
                   },
                   [screen] { return screen->engine().sampleCount() >= 70; }});
  steps.push_back({0, [window, screen, file] {
                     // The file written during recording is loaded for replay, then PlayBt starts
                     // it.
                     screen->replayFrom(file);
                     (*window)->refresh();
                     (*window)->findChild<QToolButton*>("PlayBt")->click();
                   }});
  steps.push_back({0,
                   [window, screen, save] {
                     (*window)->findChild<QToolButton*>("PauseBt")->click();
                     save(**window, "recorder_replay.png");
                     screen->replayPressed(false);
                     window->reset();
                   },
                   [screen] { return screen->position() >= 50; }});
}

}  // namespace

void takeWindowShots(app::VelkorApp& application, const QString& folder) {
  // mkpath also succeeds when the folder already exists.
  QDir().mkpath(folder);
  // save grabs a widget and writes it as folder/name. A failed write is reported on stderr and the
  // run goes on.
  auto save = [folder](QWidget& window, const char* name) {
    const QString path = folder + "/" + name;
    if (!window.grab().save(path))
      std::fprintf(stderr, "velkor-screenshots: cannot write %s\n", qPrintable(path));
  };
  app::MainWindow& main = application.mainWindow();
  save(main, "main_window.png");
  {
    // The port settings and about dialogs are built, painted, saved and destroyed within their
    // blocks, before any timed step starts.
    app::QtDialogs quiet;
    ui::ProtocolDialog dialog(application.shell().settings(), application.shell().ports(),
                              application.shell().folder(), quiet, &main);
    dialog.setDeviceNames([&application](int com) { return application.devices().device(com); });
    dialog.show();
    // processEvents lets the shown dialog lay out and paint before it is grabbed.
    QCoreApplication::processEvents();
    save(dialog, "port_settings.png");
  }
  {
    app::AboutBox about(&main);
    about.show();
    QCoreApplication::processEvents();
    save(about, "about.png");
  }
  // Steps are appended in run order (port setup, recorder, then monitor), and runSteps starts them
  // only at the end.
  auto steps = std::make_shared<std::vector<Step>>();
  addPortSetupShots(*steps, application, save);
  addRecorderShots(*steps, application, save, folder);
  ui::MonitorWindow& monitor = application.monitor().window();
  steps->push_back(
      {0, [&monitor] {
         monitor.resize(1280, 800);
         monitor.show();
         // All four addresses are set before any Run button is pressed, so each slot starts on its
         // own controller, addresses 1 to 4.
         for (int slot = 0; slot < 4; ++slot) {
           monitor.findChild<QSpinBox*>("ComAddr" + QString::number(slot))->setValue(slot + 1);
         }
         for (int slot = 0; slot < 4; ++slot) {
           monitor.findChild<QPushButton*>("RunBt" + QString::number(slot))->click();
         }
       }});
  // Types a word into the password field and emits returnPressed as Enter would. Used here for the
  // trace words.
  auto enterWord = [&monitor](const char* word) {
    auto* password = monitor.findChild<QLineEdit*>("PassEdit");
    password->setText(word);
    emit password->returnPressed();
  };
  auto select = [&monitor](int slot) {
    // Emits the slot's address label click, the same signal a mouse click on it gives.
    emit monitor.findChild<ui::ClickLabel*>("Adr" + QString::number(slot) + "Lb")->clicked();
  };
  // shot returns a step action that applies pending states before the grab, so the saved monitor
  // shows the latest values. name is a string literal, so it outlives the step.
  auto shot = [&monitor, save](const char* name) {
    return [&monitor, save, name] {
      monitor.applyPendingStates();
      save(monitor, name);
    };
  };
  // The first monitor grab comes 6 s after the Run buttons are pressed.
  steps->push_back({6000, shot("monitor.png")});
  steps->push_back({0, [enterWord] { enterWord("trace up"); }});
  // The diagnostics view is grabbed 1.5 s after "trace up", and "trace out" follows.
  steps->push_back({1500, shot("monitor_diagnostics.png")});
  steps->push_back({0, [enterWord] { enterWord("trace out"); }});
  // The parameter panel of each controller, once its whole block has been read: the parameter
  // kinds follow the status cycle after a selection, and the poll goes back to the status
  // cycle when the block is complete.
  const monitor::MonitorState& state = application.monitor().state();
  // Shared between each select step and its wait condition. The timer measures from the selection,
  // and inBlock records that the parameter cycle has begun.
  struct BlockWatch {
    QElapsedTimer sinceSelect;
    bool inBlock = false;
  };
  auto watch = std::make_shared<BlockWatch>();
  // True only after the state has entered the parameter cycle and then left it. Looking for the
  // cycle's absence alone would pass before the block even started.
  auto blockRead = [&state, watch] {
    if (state.inParameterCycle()) watch->inBlock = true;
    return watch->inBlock && !state.inParameterCycle();
  };
  // Indexed by slot. Slots 0 to 3 hold addresses 1 to 4, whose demo model codes are 6, 1, 2 and 0.
  const char* names[] = {"monitor_params_model6.png", "monitor_params_model1.png",
                         "monitor_params_model2.png", "monitor_params_model0.png"};
  // The order 1, 2, 3, 0 leaves slot 0, the model code 6 controller at address 1, selected for the
  // PID, menu and ramp/soak steps that follow.
  for (int slot : {1, 2, 3, 0}) {
    steps->push_back({0, [select, slot, watch] {
                        select(slot);
                        // inBlock is cleared after the selection, so a parameter cycle seen before
                        // it does not count.
                        watch->inBlock = false;
                        watch->sinceSelect.start();
                      }});
    steps->push_back({0,
                      [shot, name = names[slot], watch] {
                        std::printf("%s: parameter block read %lld ms after selecting\n", name,
                                    static_cast<long long>(watch->sinceSelect.elapsed()));
                        shot(name)();
                      },
                      blockRead});
  }
  // The PID group window of the model code 6 controller, selected last, once its sets are in.
  ui::PidGroupWindow& pidGroups = application.monitor().pidGroupWindow();
  steps->push_back({0, [&monitor] { monitor.findChild<QAction*>("PIDGROUPS1")->trigger(); }});
  steps->push_back({0,
                    [&pidGroups, save] {
                      save(pidGroups, "pid_groups.png");
                      pidGroups.close();
                    },
                    [&pidGroups] {
                      // Text in the Iof5 field other than "Iof5" is taken as the sign that the
                      // sets have arrived.
                      return pidGroups.isVisible() &&
                             pidGroups.findChild<QLineEdit*>("Iof5")->text() != "Iof5";
                    }});
  // The menu property window of the same controller with its whole table read.
  ui::MenuPropertyWindow& menu = application.monitor().menuPropertyWindow();
  menuprops::MenuProperties& menuRules = application.monitor().menuProperties();
  steps->push_back({0, [&monitor, &menu] {
                      monitor.findChild<QAction*>("MENUPROPERTY1")->trigger();
                      // Loading the whole table starts right after the window opens. The next step
                      // waits until the transfer is back to None.
                      menu.findChild<QPushButton*>("LoadAllMenuInfoBtn")->click();
                    }});
  steps->push_back(
      {20'000,
       [&menu, save] {
         save(menu, "menu_properties.png");
         menu.close();
       },
       [&menuRules] { return menuRules.transfer() == menuprops::MenuProperties::Transfer::None; }});
  // The ramp/soak window with the program read from the same controller.
  ui::RampSoakWindow& rampSoak = application.monitor().rampSoakWindow();
  rampsoak::RampSoakScreen& rampSoakRules = application.monitor().rampSoak();
  steps->push_back({0, [&monitor, &rampSoak] {
                      monitor.findChild<QAction*>("RAMPSOAK1")->trigger();
                      rampSoak.resize(1100, 780);
                      // ReadSBt starts reading the program. The save waits until transferRunning
                      // is false.
                      rampSoak.findChild<QPushButton*>("ReadSBt")->click();
                    }});
  // 560 reads at 9600 baud take about half a minute.
  steps->push_back({40'000,
                    [&rampSoak, save] {
                      save(rampSoak, "rampsoak_program.png");
                      rampSoak.close();
                    },
                    [&rampSoakRules] { return !rampSoakRules.transferRunning(); }});
  // The locked model code 2 controller at address 5: slot 2 is readdressed to it.
  auto* run2 = monitor.findChild<QPushButton*>("RunBt2");
  auto* address2 = monitor.findChild<QSpinBox*>("ComAddr2");
  // The two RunBt2 clicks, a second apart, bracket the change of slot 2's address to the locked
  // controller.
  steps->push_back({0, [run2] { run2->click(); }});
  steps->push_back({1000, [run2, address2] {
                      address2->setValue(Demo::kLockedAddress);
                      run2->click();
                    }});
  steps->push_back({1000, [select] { select(2); }});
  // The locked controller's panel is grabbed 3 s after slot 2 is selected.
  steps->push_back({3000, shot("monitor_params_model2_locked.png")});
  // Its security group, then the password dialog that switching on its first key asks with.
  ui::ParameterPanel& panel = application.monitor().panel();
  ui::PasswordDialog& password = panel.passwordDialog();
  steps->push_back({0, [&panel, save] {
                      save(*panel.findChild<QWidget*>("SecurityPL"), "monitor_security_locked.png");
                      auto* key1 = panel.findChild<QComboBox*>("Pass1");
                      // Choosing item 1 of the first key and emitting activated by hand opens the
                      // password dialog, which the next step waits to be visible.
                      key1->setCurrentIndex(1);
                      emit key1->activated(1);
                    }});
  steps->push_back({0,
                    [&password, save] {
                      auto* edit = password.findChild<QLineEdit*>("PassEdit1");
                      edit->setText("12AB");
                      // setText does not emit textEdited, so it is emitted here for the dialog's
                      // handlers. refresh then updates the dialog before the grab.
                      emit edit->textEdited(edit->text());
                      password.refresh();
                      save(password, "password_dialog.png");
                      password.reject();
                    },
                    [&password] { return password.isVisible(); }});
  // The trend of the model code 1 controller after two minutes of polling, its process still
  // heating towards its set value.
  steps->push_back({0, [select, &monitor] {
                      select(1);
                      // The trend opens for slot 1, address 2, whose demo process heats toward
                      // 2500 with a 240 s lag, so the rise is still visible after two minutes.
                      monitor.findChild<QAction*>("PVRECORD1")->trigger();
                    }});
  steps->push_back({120'000, shot("monitor_trend.png")});
  // The line traffic window after half a minute with the noisy controller in slot 3: its
  // transactions and the other clients' before, and each controller's health and advice.
  steps->push_back(
      {0, [&monitor] { monitor.findChild<QSpinBox*>("ComAddr3")->setValue(Demo::kNoisyAddress); }});
  ui::TrafficWindow& traffic = application.trafficWindow();
  // The traffic window opens 30 s after slot 3 moved to the noisy controller, so that controller's
  // transactions are in it.
  steps->push_back({30'000, [&monitor, &traffic] {
                      monitor.findChild<QAction*>("LINETRAFFIC1")->trigger();
                      traffic.resize(1500, 820);
                    }});
  steps->push_back({1000, [&traffic, save] {
                      save(traffic, "line_traffic.png");
                      traffic.close();
                    }});
  // Ending the event loop returns from qapp.exec in main, which then stops the demo.
  steps->push_back({0, [] { QCoreApplication::exit(0); }});
  // The chain runs in the monitor window's context, so if that window is destroyed the pending
  // steps never run.
  runSteps(steps, 0, &monitor);
}

}  // namespace velkor::demo
