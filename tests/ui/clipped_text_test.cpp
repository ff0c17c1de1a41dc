// Every window of the program, at the size its screen gives it, shows each of its texts whole:
// the program runs on the demo's five controllers on virtual time and each window is opened as a
// user opens it. The test runs on a screen of the design height and on a 1280x800 one.
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "app/about_box.h"
#include "app/main_window.h"
#include "app/monitor_session.h"
#include "app/qt_dialogs.h"
#include "app/user_message_window.h"
#include "app/velkor_app.h"
#include "app_on_rig.h"
#include "backup/par_file.h"
#include "demo/demo.h"
#include "menuprops/ui/menu_property_window.h"
#include "monitor/ui/monitor_window.h"
#include "monitor/ui/widgets.h"
#include "params/ui/compare_window.h"
#include "params/ui/parameter_panel.h"
#include "params/ui/password_dialog.h"
#include "params/ui/pid_group_window.h"
#include "portsetup/ui/protocol_dialog.h"
#include "rampsoak/ui/rampsoak_window.h"
#include "recorder/ui/recorder_window.h"
#include "test_support.h"
#include "text_fit.h"
#include "traffic/ui/traffic_window.h"

using namespace velkor;

namespace {

constexpr int kLockedAddress = demo::Demo::kLockedAddress;

bool identified(const monitor::Slot& slot) {
  return slot.Connected && slot.FamilyTag != monitor::kUnknownFamily;
}

// The demo's controllers, set up as the demo sets them up (the model code 6 one running its
// ramp/soak program, so its panel shows the program's controls), on virtual time.
struct DemoLine : testing::SimOnClock {
  DemoLine() : SimOnClock(Options{.pace = true}) {
    sim::LinkSettings link;
    link.line = lineSettings();
    link.framing = framing();
    for (const sim::DeviceConfig& device : demo::demoDevices(link)) addDevice(device);
  }
  void run(std::int64_t ms) { runFor(ms); }
  comm::SimulatedSerialPort setupPort{clock, &simLine};
  comm::SimulatedSerialPort recorderPort{clock, &simLine};
  comm::VirtualRepeatingTimer recorderTimer{clock};
};

// The program on the demo line.
struct Program {
  Program() {
    {
      std::ofstream settings(std::filesystem::path(folder.path().toStdString()) / "SETDT.$$$");
      settings << 0x124;  // COM1, 9600 7E1 ASCII
    }
    app::VelkorApp::Parts parts = testing::appPartsOn(rig, dialogs, folder);
    application = std::make_unique<app::VelkorApp>(std::move(parts));
    application->show();
    // The settings file is read when the main window becomes the active one.
    QEvent activation(QEvent::WindowActivate);
    QApplication::sendEvent(&main(), &activation);
    settingsRead = QTest::qWaitFor([&] { return application->shell().settings().readFromFile; });
  }
  ~Program() {
    held.clear();
    monitor().close();
    rig.run(2000);
  }

  app::MainWindow& main() { return application->mainWindow(); }
  ui::MonitorWindow& monitor() { return application->monitor().window(); }
  template <typename T = QWidget>
  T* control(const QString& name) {
    return monitor().findChild<T*>(name);
  }
  // Lets the line run until the condition holds, the monitor's control states shown meanwhile.
  bool runUntil(const std::function<bool()>& done, std::int64_t limitMs = 120'000) {
    return rig.runUntil(
        [&] {
          monitor().applyPendingStates();
          return done();
        },
        limitMs);
  }
  // The monitor maximised, addresses 1 to 4 set, the given slots connected and read.
  void openMonitor(std::initializer_list<int> connected) {
    QVERIFY(settingsRead);
    if (!monitor().isVisible()) main().findChild<QAction*>("MONITOR1")->trigger();
    for (int slot = 0; slot < 4; ++slot)
      control<QSpinBox>("ComAddr" + QString::number(slot))->setValue(slot + 1);
    for (int slot : connected) control<QPushButton>("RunBt" + QString::number(slot))->click();
    QVERIFY(runUntil([&] {
      for (int slot : connected)
        if (!identified(application->monitor().state().Slots[slot])) return false;
      return true;
    }));
  }
  // Selects a slot and waits for its parameter panel, after its whole block when it has one
  // (a locked controller is read fewer words, with its status).
  void select(int slot, bool wholeBlock = true) {
    emit control<ui::ClickLabel>("Adr" + QString::number(slot) + "Lb")->clicked();
    const monitor::MonitorState& state = application->monitor().state();
    bool inBlock = false;
    QVERIFY(runUntil([&] {
      inBlock = inBlock || state.inParameterCycle();
      return state.ParameterPanelShown && (!wholeBlock || (inBlock && !state.inParameterCycle()));
    }));
    application->monitor().panel().refresh();
    QCoreApplication::processEvents();
  }
  // Slot 2 readdressed to the locked controller and selected.
  void selectLocked() {
    openMonitor({0, 1, 2, 3});
    control<QPushButton>("RunBt2")->click();
    control<QSpinBox>("ComAddr2")->setValue(kLockedAddress);
    control<QPushButton>("RunBt2")->click();
    QVERIFY(runUntil([&] { return identified(application->monitor().state().Slots[2]); }));
    select(2, false);
  }
  QWidget* keep(std::unique_ptr<QWidget> window) {
    held.push_back(std::move(window));
    return held.back().get();
  }

  QTemporaryDir folder;
  testing::ScriptedDialogs dialogs;
  app::QtDialogs quiet;
  DemoLine rig;
  std::unique_ptr<app::VelkorApp> application;
  std::vector<std::unique_ptr<QWidget>> held;
  bool settingsRead = false;
};

QWidget* protocolDialog(Program& p, portsetup::ProtocolDialogMode mode) {
  auto dialog = std::make_unique<ui::ProtocolDialog>(
      p.application->shell().settings(), p.application->shell().ports(),
      p.application->shell().folder(), p.quiet, &p.main(), p.main().portSetupLine(), mode);
  dialog->show();
  return p.keep(std::move(dialog));
}

QWidget* userMessage(Program& p, int mode) {
  auto window = std::make_unique<app::UserMessageWindow>(&p.main());
  window->prepare(mode);
  window->show();
  return p.keep(std::move(window));
}

QWidget* rampSoakOf(Program& p, int slot) {
  p.openMonitor({0, 1, 2, 3});
  p.select(slot);
  p.control<QAction>("RAMPSOAK1")->trigger();
  return &p.application->monitor().rampSoakWindow();
}

// The model code 6 controller against a model code 1 file of zeros: many rows and both notes.
QWidget* compareWindowOf(Program& p) {
  p.openMonitor({0, 1, 2, 3});
  p.select(0);
  const monitor::MonitorState& state = p.application->monitor().state();
  if (!p.runUntil([&] { return state.SelectedRegisters.Complete; })) return nullptr;
  monitor::ParameterSet set;
  set.dataSize = monitor::kSmallSetData;
  monitor::writeTrailer(set.bytes, monitor::kSmallSetData, 'B', 0x150);
  const std::string file = p.folder.filePath("zeros.par").toStdString();
  if (!backup::writeParFile(file, set).empty()) return nullptr;
  p.dialogs.file = file;
  p.control<QAction>("COMPAREFILE1")->trigger();
  return &p.application->monitor().compareWindow();
}

// The widest values the monitor's fields and labels can be given: a PV or SV of the widest
// reading, the largest currents and remote input.
testing::WidestValues monitorWidest() {
  testing::WidestValues widest;
  for (int slot = 0; slot < 4; ++slot) {
    const QString n = QString::number(slot);
    widest["PV" + n] = "-1999.9";
    widest["SV" + n] = "-1999.9";
    widest["CT1Dev" + n] = "CT1= 100.0 A";
    widest["CT2Dev" + n] = "CT2= 100.0 A";
    widest["RemoteDev" + n] = "Rm= 20.000mA";
  }
  return widest;
}

struct Window {
  const char* name;
  std::function<QWidget*(Program&)> open;
  testing::WidestValues widest = {};
};

// Every window of the program, in each of its faces; a new window adds its line here.
const std::vector<Window>& windows() {
  static const std::vector<Window> all = {
      {"main window", [](Program& p) { return &p.main(); }},
      {"About box",
       [](Program& p) {
         auto about = std::make_unique<app::AboutBox>(&p.main());
         about->show();
         return p.keep(std::move(about));
       }},
      {"user message, auto sync done", [](Program& p) { return userMessage(p, 251); }},
      {"user message, changing the protocol", [](Program& p) { return userMessage(p, 252); }},
      {"port setup, PC port",
       [](Program& p) { return protocolDialog(p, portsetup::ProtocolDialogMode::PcPort); }},
      {"port setup, search",
       [](Program& p) {
         QWidget* dialog = protocolDialog(p, portsetup::ProtocolDialogMode::PcPort);
         dialog->findChild<QPushButton*>("AutoDetectBt")->click();
         return dialog;
       }},
      {"port setup, protocol change",
       [](Program& p) { return protocolDialog(p, portsetup::ProtocolDialogMode::DeviceProtocol); }},
      {"monitor before connecting",
       [](Program& p) {
         p.openMonitor({});
         return &p.monitor();
       }},
      {"monitor with four controllers and the option panel",
       [](Program& p) {
         p.openMonitor({0, 1, 2, 3});
         // The model code 6 controller's option panel comes with its parameter block.
         p.select(0);
         return &p.monitor();
       },
       monitorWidest()},
      {"monitor with the diagnostics strip",
       [](Program& p) {
         p.openMonitor({0, 1, 2, 3});
         auto* password = p.control<QLineEdit>("PassEdit");
         password->setText("trace up");
         emit password->returnPressed();
         p.runUntil([&] { return p.control<QWidget>("DebugPL")->isVisible(); });
         return &p.monitor();
       },
       monitorWidest()},
      {"parameter panel, model code 6",
       [](Program& p) {
         p.openMonitor({0, 1, 2, 3});
         p.select(0);
         return &p.monitor();
       },
       monitorWidest()},
      {"parameter panel, model code 1",
       [](Program& p) {
         p.openMonitor({0, 1, 2, 3});
         p.select(1);
         return &p.monitor();
       },
       monitorWidest()},
      {"parameter panel, model code 2",
       [](Program& p) {
         p.openMonitor({0, 1, 2, 3});
         p.select(2);
         return &p.monitor();
       },
       monitorWidest()},
      {"parameter panel, model code 0",
       [](Program& p) {
         p.openMonitor({0, 1, 2, 3});
         p.select(3);
         return &p.monitor();
       },
       monitorWidest()},
      {"parameter panel, model code 2 locked",
       [](Program& p) {
         p.selectLocked();
         return &p.monitor();
       },
       monitorWidest()},
      {"password dialog",
       [](Program& p) {
         p.selectLocked();
         ui::PasswordDialog& dialog = p.application->monitor().panel().passwordDialog();
         dialog.refresh();
         dialog.show();
         return &dialog;
       },
       {{"PassEdit1", "DDDD"}, {"PassEdit2", "DDDD"}}},
      {"PID group window",
       [](Program& p) {
         p.openMonitor({0, 1, 2, 3});
         p.select(0);
         ui::PidGroupWindow& window = p.application->monitor().pidGroupWindow();
         // The entry opens the window once the controller's PID sets are in.
         p.runUntil([&] {
           p.control<QAction>("PIDGROUPS1")->trigger();
           return window.isVisible();
         });
         return &window;
       }},
      {"recorder",
       [](Program& p) {
         auto window = std::make_unique<ui::RecorderWindow>(*p.application->recorder(), &p.main());
         window->showMaximized();
         return p.keep(std::move(window));
       }},
      {"ramp/soak editor, model code 6", [](Program& p) { return rampSoakOf(p, 0); }},
      {"ramp/soak editor, model code 1", [](Program& p) { return rampSoakOf(p, 1); }},
      {"ramp/soak editor, model code 2", [](Program& p) { return rampSoakOf(p, 2); }},
      {"compare with file", [](Program& p) { return compareWindowOf(p); }},
      {"parameter compare window",
       [](Program& p) {
         p.openMonitor({0, 1, 2, 3});
         p.select(1);
         // The controller's parameters uploaded and saved, then compared with that file.
         auto* upload = p.control<QAction>("UPLOAD1");
         p.runUntil([&] { return upload->isEnabled(); });
         upload->trigger();
         p.runUntil([&] {
           QCoreApplication::processEvents();
           return !p.dialogs.informed.empty();
         });
         p.dialogs.file = p.folder.filePath("demo.par").toStdString();
         p.control<QAction>("SAVEAS1")->trigger();
         // Compared once the controller's parameters have been read again from the start.
         monitor::ReadRegisters& read = p.application->monitor().state().SelectedRegisters;
         read.blockSeen = false;
         read.Complete = false;
         p.application->monitor().engine().readParametersAgain();
         p.runUntil([&] { return read.Complete; });
         p.control<QAction>("COMPAREFILE1")->trigger();
         QWidget& window = p.application->monitor().compareWindow();
         p.runUntil([&] { return window.isVisible(); });
         return &window;
       }},
      {"line traffic",
       [](Program& p) {
         // After the parameter blocks were read, so its table holds the longest replies.
         p.openMonitor({0, 1, 2, 3});
         p.select(0);
         p.control<QAction>("LINETRAFFIC1")->trigger();
         QWidget& window = p.application->trafficWindow();
         p.runUntil([&] {
           QCoreApplication::processEvents();
           return window.isVisible();
         });
         return &window;
       }},
      {"menu property editor",
       [](Program& p) {
         p.openMonitor({0, 1, 2, 3});
         p.select(0);
         p.control<QAction>("MENUPROPERTY1")->trigger();
         return &p.application->monitor().menuPropertyWindow();
       }},
  };
  return all;
}

// What a window shows beyond its edges or behind a scroll bar.
QStringList outsideTheScreen(const QWidget& window) {
  QStringList out;
  const QRect screen = window.screen()->availableGeometry();
  if (window.frameGeometry().width() > screen.width() ||
      window.frameGeometry().height() > screen.height())
    out << QStringLiteral("window %1x%2 on a screen of %3x%4")
               .arg(window.frameGeometry().width())
               .arg(window.frameGeometry().height())
               .arg(screen.width())
               .arg(screen.height());
  const QSize needed = window.minimumSizeHint().expandedTo(window.minimumSize());
  if (needed.width() > screen.width() || needed.height() > screen.height())
    out << QStringLiteral("window needs %1x%2").arg(needed.width()).arg(needed.height());
  for (const QScrollBar* bar : window.findChildren<QScrollBar*>()) {
    if (bar->isVisible() && bar->maximum() > bar->minimum() &&
        qobject_cast<QScrollArea*>(bar->parentWidget() ? bar->parentWidget()->parentWidget()
                                                       : nullptr))
      out << QStringLiteral("scroll bar of %1")
                 .arg(bar->parentWidget()->parentWidget()->objectName());
  }
  return out;
}

}  // namespace

// One control on a window of its own, placed at the given size.
struct Cut {
  const char* name;
  std::function<QWidget*(QWidget&)> make;
};

const std::vector<Cut>& cuts() {
  static const std::vector<Cut> all = {
      {"label too narrow",
       [](QWidget& w) {
         auto* c = new QLabel("Communication Program", &w);
         c->setGeometry(0, 0, 60, 20);
         return c;
       }},
      {"label too low",
       [](QWidget& w) {
         auto* c = new QLabel("Alarm 1", &w);
         c->setGeometry(0, 0, 100, 6);
         return c;
       }},
      {"label beyond its parent's edge",
       [](QWidget& w) {
         auto* frame = new QWidget(&w);
         frame->setGeometry(0, 0, 50, 20);
         auto* c = new QLabel("Event 1", frame);
         c->setGeometry(20, 0, 100, 20);
         return c;
       }},
      {"button",
       [](QWidget& w) {
         auto* c = new QPushButton("Cold Junction", &w);
         c->setGeometry(0, 0, 60, 20);
         return c;
       }},
      {"list with a long item",
       [](QWidget& w) {
         auto* c = new QComboBox(&w);
         c->addItems({"PID", "ReTransmission"});
         c->setGeometry(0, 0, 70, 20);
         return c;
       }},
      {"number box of five digits",
       [](QWidget& w) {
         auto* c = new QLineEdit("0", &w);
         c->setMaxLength(5);
         c->setGeometry(0, 0, 30, 20);
         return c;
       }},
      {"group box title",
       [](QWidget& w) {
         auto* c = new QGroupBox("Alternate Function", &w);
         c->setGeometry(0, 0, 60, 40);
         return c;
       }},
  };
  return all;
}

class ClippedTextTest : public QObject {
  Q_OBJECT

 private slots:
  // The walker names a control that cuts its text off, and not the same control given room.
  void walkerNamesACutControl_data() {
    QTest::addColumn<int>("cut");
    for (std::size_t i = 0; i < cuts().size(); ++i)
      QTest::newRow(cuts()[i].name) << static_cast<int>(i);
  }

  void walkerNamesACutControl() {
    QFETCH(int, cut);
    QWidget window;
    window.resize(400, 100);
    QWidget* control = cuts()[static_cast<std::size_t>(cut)].make(window);
    control->setObjectName("Cut");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QStringList cutOff = testing::clippedTexts(&window);
    QCOMPARE(cutOff.size(), 1);
    QVERIFY2(cutOff.front().startsWith("Cut: "), qPrintable(cutOff.front()));

    for (QWidget* w = control; w != &window; w = w->parentWidget()) w->setGeometry(0, 0, 300, 40);
    QVERIFY2(testing::clippedTexts(&window).isEmpty(),
             qPrintable(testing::clippedTexts(&window).join("\n")));
  }

  void everyTextFitsItsControl_data() {
    QTest::addColumn<int>("window");
    for (std::size_t i = 0; i < windows().size(); ++i)
      QTest::newRow(windows()[i].name) << static_cast<int>(i);
  }

  void everyTextFitsItsControl() {
    QFETCH(int, window);
    const Window& w = windows()[static_cast<std::size_t>(window)];
    Program program;
    QWidget* opened = w.open(program);
    QVERIFY(opened);
    QVERIFY(QTest::qWaitForWindowExposed(opened));
    QCoreApplication::processEvents();
    testing::showWidest(opened, w.widest);
    // VELKOR_TEXT_FIT_SHOTS=DIR keeps a picture of each window as the test saw it.
    const QString shots = qEnvironmentVariable("VELKOR_TEXT_FIT_SHOTS");
    if (!shots.isEmpty()) {
      QString file = QString::fromLatin1(w.name).replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
      opened->grab().save(shots + "/" + file + ".png");
    }
    const QStringList clipped = testing::clippedTexts(opened, w.widest);
    QVERIFY2(clipped.isEmpty(), qPrintable(QStringLiteral("%1 (%2x%3) cuts off:\n  %4")
                                               .arg(w.name)
                                               .arg(opened->width())
                                               .arg(opened->height())
                                               .arg(clipped.join("\n  "))));
  }

  // With four controllers and the largest parameter panel, the monitor fits the screen whole.
  void monitorFitsTheScreenWithTheLargestPanel() {
    Program program;
    program.openMonitor({0, 1, 2, 3});
    program.select(0);  // model code 6: the panel with the most boxes
    const QStringList outside = outsideTheScreen(program.monitor());
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join("\n")));
  }
};

QTEST_MAIN(ClippedTextTest)
#include "clipped_text_test.moc"
