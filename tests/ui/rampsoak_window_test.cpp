// The ramp/soak window on simulated controllers, on virtual time: its controls by name, a
// program read from a model code 6 controller shown in the table and drawn, the edit box taking
// only the user's changes, and the layout following the selected controller.
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <memory>
#include <string>

#include "rampsoak/rampsoak_screen.h"
#include "rampsoak/ui/curve_view.h"
#include "rampsoak/ui/rampsoak_window.h"
#include "sim/controller.h"
#include "support/engine_on_sim.h"
#include "test_support.h"

namespace velkor {

namespace {

// Hands the engine's news on to the window, as the monitor does.
struct WindowFeed : monitor::scenario::Observed {
  void slotIdentified(int slot) override {
    if (window) window->slotIdentified(slot);
  }
  void pollReply(int slot, monitor::Kind kind, std::span<const int> words) override {
    Observed::pollReply(slot, kind, words);
    if (window) window->pollReply(slot, kind, words);
  }
  void slotConnectionChanged(int) override {
    if (window) window->slotChanged();
  }
  void selectionChanged(int) override {
    if (window) window->selectionChanged();
  }
  ui::RampSoakWindow* window = nullptr;
};

struct FeedFirst {
  WindowFeed feed;
};

// A model code 6 controller at address 1 and a model code 1 at address 2 on 9600 7E1 ASCII with
// paced replies, the monitor engine polling them, and the ramp/soak window on the engine.
class RampSoakRig : public FeedFirst, public monitor::scenario::EngineOnSim {
 public:
  RampSoakRig() : EngineOnSim(Options{.pace = true}, &feed), rules(state, dialogs) {
    for (int model : {6, 1}) {
      sim::DeviceConfig config = device(model == 6 ? 1 : 2, model);
      config.latencyMs = 3;
      controllers.push_back(&addDevice(config));
    }
    rules.setEngine(&engine);
    window = std::make_unique<ui::RampSoakWindow>(rules, engine);
    feed.window = window.get();
  }
  ~RampSoakRig() {
    feed.window = nullptr;
    window.reset();
    engine.stop();
  }

  bool connectBoth() {
    connect({0, 1});
    return runUntil([this] { return state.ParameterPanelShown; }, 600'000);
  }
  // Runs virtual time with the window's events between the steps.
  bool runUntilIdle() {
    return runUntil(
        [this] {
          QCoreApplication::processEvents();
          return !rules.transferRunning();
        },
        600'000);
  }
  template <typename T>
  T* get(const char* name) const {
    return window->findChild<T*>(name);
  }
  QTableWidget* table() const { return get<QTableWidget>("ProgTable"); }
  QString cell(int column, int row) const {
    const QTableWidgetItem* item = table()->item(row, column);
    return item ? item->text() : QString();
  }
  void clickCell(int column, int row) {
    QTableWidget* t = table();
    t->scrollToItem(t->item(row, column));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {},
                      t->visualItemRect(t->item(row, column)).center());
  }

  testing::ScriptedDialogs dialogs;
  rampsoak::RampSoakScreen rules;
  std::unique_ptr<ui::RampSoakWindow> window;
  std::vector<sim::Controller*> controllers;
};

int pixelsOf(const QImage& image, QRgb colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) & 0xFFFFFF) == colour;
  }
  return count;
}

}  // namespace

class RampSoakWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void everyControlTheRulesNameIsInTheWindow() {
    RampSoakRig r;
    for (const std::string& name : rampsoak::rampSoakControlNames()) {
      QVERIFY2(r.window->findChild<QWidget*>(QString::fromStdString(name)), name.c_str());
    }
    QCOMPARE(r.window->objectName(), QString("RampSoak"));
    QCOMPARE(r.window->windowTitle(), QString("Ramp Soak programer"));
    const std::pair<const char*, const char*> buttons[] = {
        {"ReadSBt", "Read Setting"}, {"WrBt", "Write"},   {"ReadFBt", "Read File"},
        {"SaveFBt", "Save As"},      {"EditPBt", "Edit"}, {"RetBt", "Back"},
        {"POKBt", "Enter"},
    };
    for (const auto& [name, text] : buttons)
      QCOMPARE(r.get<QPushButton>(name)->text(), QString(text));
    QCOMPARE(r.get<QGroupBox>("EditBox")->title(), QString("Edit Page"));
    QCOMPARE(r.get<QLabel>("StartStepLb")->text(), QString("Start Step"));
    QCOMPARE(r.get<QProgressBar>("UpLoadBarP")->maximum(), 1000);
    QCOMPARE(r.get<QSpinBox>("TimeMin")->maximum(), 59);
    // Nothing read yet: nothing to write, save or edit.
    QVERIFY(!r.get<QPushButton>("WrBt")->isEnabled());
    QVERIFY(!r.get<QPushButton>("SaveFBt")->isEnabled());
    QVERIFY(!r.get<QPushButton>("EditPBt")->isEnabled());
    QVERIFY(r.rules.states().unknownNames().empty());
  }

  void aProgramReadFromTheControllerIsShownAndDrawn() {
    RampSoakRig r;
    QVERIFY(r.connectBoth());
    r.window->open();
    QVERIFY(QTest::qWaitForWindowExposed(r.window.get()));
    QCOMPARE(r.table()->columnCount(), 17);
    QCOMPARE(r.table()->rowCount(), 36);
    QVERIFY(r.get<QComboBox>("ProgStartStep")->isVisible());
    QVERIFY(r.get<QPushButton>("ReadSBt")->isEnabled());

    r.get<QPushButton>("ReadSBt")->click();
    QVERIFY(r.get<QProgressBar>("UpLoadBarP")->isVisible());
    QCOMPARE(r.get<QLabel>("UpLoadLabelP")->text(), QString("Reading Now"));
    QVERIFY(!r.get<QPushButton>("ReadSBt")->isEnabled());
    QVERIFY(!r.get<QPushButton>("EditPBt")->isEnabled());
    QVERIFY(r.runUntilIdle());
    QVERIFY(!r.get<QProgressBar>("UpLoadBarP")->isVisible());
    QVERIFY(!r.get<QLabel>("UpLoadLabelP")->isVisible());
    QVERIFY(r.get<QPushButton>("WrBt")->isEnabled());

    QCOMPARE(r.cell(1, 0), QString("Pat. 0"));
    QCOMPARE(r.cell(0, 2), QString("SV 0"));
    QCOMPARE(r.cell(1, 1), QString("3"));
    QCOMPARE(r.cell(1, 2), QString("150.0"));
    QCOMPARE(r.cell(1, 3), QString("00:02"));
    QCOMPARE(r.cell(1, 35), QString("End"));

    ui::CurveView* curve = r.window->curveView();
    QVERIFY(curve->isVisible());
    // The offscreen screen is narrower than 1076 pixels: the window fills it, and the curve is
    // drawn as wide as it came out there.
    QVERIFY(r.rules.layout().fillScreen);
    QVERIFY(curve->width() > 560);
    QCOMPARE(r.rules.curve().width, curve->width());
    QCOMPARE(curve->height(), 95);
    const QImage image = curve->image();
    QVERIFY(pixelsOf(image, 0x008000) > 500);  // the program's one pass
    QVERIFY(pixelsOf(image, 0x808000) > 20);   // and its end
    QCOMPARE(pixelsOf(image, 0x000080), 0);    // no repetitions
  }

  void theEditBoxTakesOnlyTheUsersChanges() {
    RampSoakRig r;
    // Step 1 of pattern 0 holds 15:30: the box shows hour 15 and its minutes at 0.
    r.controllers[0]->frontPanelEdit(0x1203, 930);
    QVERIFY(r.connectBoth());
    r.window->open();
    QVERIFY(QTest::qWaitForWindowExposed(r.window.get()));
    r.get<QPushButton>("ReadSBt")->click();
    QVERIFY(r.runUntilIdle());
    QCOMPARE(r.cell(1, 5), QString("15:30"));

    // Step 0's two minutes first, so that the next time cell moves the spin box.
    r.clickCell(1, 3);
    r.get<QPushButton>("EditPBt")->click();
    auto* hour = r.get<QComboBox>("TimeHour");
    auto* minutes = r.get<QSpinBox>("TimeMin");
    QCOMPARE(minutes->value(), 2);
    r.clickCell(1, 2);
    r.clickCell(1, 5);
    QVERIFY(r.get<QGroupBox>("EditBox")->isVisible());
    QVERIFY(hour->isVisible());
    QCOMPARE(hour->currentIndex(), 15);
    QCOMPARE(minutes->value(), 0);
    QVERIFY(!minutes->isEnabled());
    QCOMPARE(r.get<QLabel>("StepLinkLb")->text(), QString("Hour"));
    // The values put into the box changed nothing.
    QCOMPARE(r.cell(1, 5), QString("15:30"));
    QCOMPARE(r.rules.program().TimeValues[1], 930);

    hour->setCurrentIndex(2);
    hour->activated(2);
    QVERIFY(minutes->isEnabled());
    QCOMPARE(r.cell(1, 5), QString("02:00"));
    minutes->setValue(20);
    QCOMPARE(r.cell(1, 5), QString("02:20"));
    QCOMPARE(r.rules.program().TimeValues[1], 140);

    // An SV: typed, Enter in the box.
    r.clickCell(1, 2);
    auto* sv = r.get<QLineEdit>("SPEdit");
    QVERIFY(sv->isVisible());
    QVERIFY(!hour->isVisible());
    QCOMPARE(sv->text(), QString("150.0"));
    sv->selectAll();
    QTest::keyClicks(sv, "25.4");
    QTest::keyClick(sv, Qt::Key_Return);
    QCOMPARE(r.cell(1, 2), QString("25.4"));
    sv->selectAll();
    QTest::keyClicks(sv, "abc");
    r.get<QPushButton>("POKBt")->click();
    QCOMPARE(sv->text(), QString("25.4"));
    QCOMPARE(r.rules.program().SvValues[0], 254);

    // Written back, the controller holds the edits.
    r.get<QPushButton>("WrBt")->click();
    QVERIFY(!r.get<QGroupBox>("EditBox")->isEnabled());
    QCOMPARE(r.get<QLabel>("UpLoadLabelP")->text(), QString("Writing Now"));
    QVERIFY(r.runUntilIdle());
    QVERIFY(r.get<QGroupBox>("EditBox")->isEnabled());
    QCOMPARE(r.controllers[0]->registers().get(0x1200), 254);
    QCOMPARE(r.controllers[0]->registers().get(0x1203), 140);
  }

  void theLayoutFollowsTheSelectedController() {
    RampSoakRig r;
    QVERIFY(r.connectBoth());
    r.window->open();
    QVERIFY(QTest::qWaitForWindowExposed(r.window.get()));
    r.get<QPushButton>("ReadSBt")->click();
    QVERIFY(r.runUntilIdle());

    r.engine.selectSlot(1);
    QCOMPARE(r.table()->columnCount(), 9);
    QCOMPARE(r.table()->rowCount(), 20);
    QVERIFY(!r.get<QComboBox>("ProgStartStep")->isVisible());
    QVERIFY(!r.get<QLabel>("StartStepLb")->isVisible());
    QCOMPARE(r.window->curveView()->width(), 560);
    QCOMPARE(r.cell(1, 2), QString());
    QVERIFY(!r.get<QPushButton>("WrBt")->isEnabled());
    QVERIFY(!r.get<QPushButton>("SaveFBt")->isEnabled());
    QVERIFY(r.get<QPushButton>("ReadSBt")->isEnabled());

    r.engine.selectSlot(0);
    QCOMPARE(r.table()->columnCount(), 17);
    QCOMPARE(r.table()->rowCount(), 36);
    QVERIFY(r.get<QComboBox>("ProgStartStep")->isVisible());
    QCOMPARE(r.cell(1, 2), QString("150.0"));
    QVERIFY(r.get<QPushButton>("WrBt")->isEnabled());

    r.get<QPushButton>("RetBt")->click();
    QVERIFY(r.window->isHidden());
  }
};

}  // namespace velkor

QTEST_MAIN(velkor::RampSoakWindowTest)
#include "rampsoak_window_test.moc"
