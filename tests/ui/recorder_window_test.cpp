// The recorder window on the four demo controllers, on virtual time: its controls by name, a
// live recording drawn on the chart, and a replay of the file it wrote.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <set>

#include "monitor/ui/widgets.h"
#include "recorder/recorder_screen.h"
#include "recorder/ui/recorder_window.h"
#include "screen/qt/canvas_view.h"
#include "test_support.h"

namespace velkor {

namespace {

// Bundles a SimRig on virtual time, scripted dialogs and the RecorderScreen under test. Members
// are built in declaration order, so `screen` must stay last: its initialiser calls parts(), which
// takes the addresses of rig, time, dialogs and owner.
struct Recorder {
  testing::SimRig rig;
  testing::ScriptedDialogs dialogs;
  recorder::ClockTimeOfDay time{rig.clock};
  // The screen gets this word's address and writes the port's holder into it; the tests read it to
  // see Recorder while recording and None after stopping.
  comm::PortOwner owner = comm::PortOwner::None;
  recorder::RecorderScreen screen{parts()};

  recorder::RecorderScreen::Parts parts() {
    recorder::RecorderScreen::Parts p;
    p.port = &rig.recorderPort;
    p.clock = &rig.clock;
    p.timer = &rig.recorderTimer;
    p.time = &time;
    p.dialogs = &dialogs;
    p.ownerWord = &owner;
    // The settings are read from the rig each time the screen calls this, not once at
    // construction. The lambda captures `this`, so it relies on the Recorder outliving its own
    // `screen` member.
    p.line = [this] { return recorder::SamplingEngine::Line{rig.lineSettings(), rig.framing()}; };
    return p;
  }
  // Virtual time passes in steps, with the window's events between them.
  void run(std::int64_t ms) {
    // Advances in 100 ms steps and lets Qt handle events after each one. A length that is not a
    // multiple of 100 rounds up: run(150) runs two steps, 200 ms.
    for (std::int64_t t = 0; t < ms; t += 100) {
      rig.run(100);
      QCoreApplication::processEvents();
    }
  }
};

// Pixels of the chart that are neither the background nor the axis colour.
int drawnPixels(const QImage& image) {
  // Masking off alpha makes the comparison RGB only, so a pixel counts whatever its opacity.
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y) & 0xFFFFFF;
      if (pixel != 0xFFFFFF && pixel != 0x000000) ++count;
    }
  }
  return count;
}

}  // namespace

class RecorderWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void everyControlTheRulesNameIsInTheWindow() {
    Recorder r;
    ui::RecorderWindow window(r.screen);
    for (const std::string& name : recorder::recorderControlNames())
      QVERIFY2(window.findChild<QWidget*>(QString::fromStdString(name)), name.c_str());
    QCOMPARE(window.windowTitle(), QString("Recorder Program"));
    QCOMPARE(window.findChild<QPushButton*>("StartBt")->text(), QString("START"));
    QCOMPARE(window.findChild<QLabel*>("DevicePL9")->text(), QString("Device 10"));
    QCOMPARE(window.findChild<QSpinBox*>("ComAddr0")->value(), 1);
    QCOMPARE(window.findChild<QSpinBox*>("ComAddr0")->maximum(), 247);
    QCOMPARE(window.findChild<QComboBox*>("BGColor")->count(), 16);
    QVERIFY(window.findChild<QWidget*>("PlayPL")->isHidden());
    QVERIFY(window.findChild<QWidget*>("ErrMess")->isHidden());
  }

  void aRecordingDrawsTheChartAndItsReplayDrawsItAgain() {
    Recorder r;
    QTemporaryDir folder;
    const QString path = folder.filePath("demo.rec");
    auto window = std::make_unique<ui::RecorderWindow>(r.screen);
    window->resize(1100, 600);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Taken before any recording, so it shows the chart's size with nothing drawn yet.
    const QImage blank = window->chartView()->image();
    QCOMPARE(blank.size(), QSize(795, 365));

    for (int slot = 0; slot < 4; ++slot)
      window->findChild<QSpinBox*>("ComAddr" + QString::number(slot))->setValue(slot + 1);
    // Set before clicking SaveBt, so the scripted file dialog answers with this temporary path.
    r.dialogs.file = path.toStdString();
    window->findChild<QToolButton*>("SaveBt")->click();
    QVERIFY(window->findChild<QToolButton*>("SaveBt")->isChecked());
    window->findChild<QPushButton*>("StartBt")->click();
    QCOMPARE(window->findChild<QPushButton*>("StartBt")->text(), QString("Stop"));
    QCOMPARE(r.owner, comm::PortOwner::Recorder);
    QVERIFY(!window->findChild<QToolButton*>("RePlayBt")->isEnabled());
    r.run(5000);
    // Five virtual seconds of polling gave at least four samples. PV4 stays at 0.0 because only
    // four slots were given addresses.
    QVERIFY(r.screen.engine().sampleCount() >= 4);
    QVERIFY(!window->findChild<QLabel*>("PV0")->text().isEmpty());
    QCOMPARE(window->findChild<QLabel*>("PV4")->text(), QString("0.0"));
    QVERIFY(drawnPixels(window->chartView()->image()) > 0);

    window->findChild<QPushButton*>("StartBt")->click();
    QCOMPARE(r.owner, comm::PortOwner::None);
    const long long recorded = r.screen.engine().sampleCount();
    // The file grows by 25 bytes per sample on top of 12, so 10 samples give 262 bytes.
    QCOMPARE(QFileInfo(path).size(), 12 + 25 * recorded);

    // Closed and opened again: a new window shows the state the rules kept.
    window.reset();
    // The screen outlives the window. The new window reads the addresses and counter back from it,
    // but its chart starts empty.
    window = std::make_unique<ui::RecorderWindow>(r.screen);
    window->resize(1100, 600);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->findChild<QSpinBox*>("ComAddr3")->value(), 4);
    // The counter as the last window left it: a space and seven digits.
    QCOMPARE(window->findChild<QLineEdit*>("LoopCnt")->text(),
             QString(" %1").arg(recorded, 7, 10, QChar('0')));
    QCOMPARE(drawnPixels(window->chartView()->image()), 0);

    window->findChild<QToolButton*>("RePlayBt")->click();
    QVERIFY(window->findChild<QWidget*>("PlayPL")->isVisible());
    QVERIFY(window->findChild<QWidget*>("BackGndP")->isHidden());
    // The replay slider has one position per recorded sample.
    QCOMPARE(window->findChild<QSlider*>("TrackBar")->maximum(), static_cast<int>(recorded));
    window->findChild<QToolButton*>("PlayBt")->click();
    QVERIFY(!window->findChild<QToolButton*>("PlayBt")->isEnabled());
    // One virtual second is enough for replay to finish, after which PlayBt is enabled again.
    r.run(1000);
    QVERIFY(!r.screen.playing());
    QVERIFY(window->findChild<QToolButton*>("PlayBt")->isEnabled());
    QVERIFY(drawnPixels(window->chartView()->image()) > 0);
  }

  void aHiddenSlotLeavesTheChartAndTheAddressBoxTurnsSilver() {
    Recorder r;
    ui::RecorderWindow window(r.screen);
    window.resize(1100, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* box = window.findChild<QSpinBox*>("ComAddr0");
    const QColor white = box->palette().color(QPalette::Base);
    // Emits the label's signal directly rather than simulating a mouse click. The first emission
    // hides slot 0 from the chart and paints its address box silver; the second restores the box's
    // original base colour.
    window.findChild<ui::ClickLabel*>("DevicePL0")->clicked();
    QCOMPARE(box->palette().color(QPalette::Base), QColor(192, 192, 192));
    QVERIFY(!r.screen.recorderSlots()[0].chartVisible);
    window.findChild<ui::ClickLabel*>("DevicePL0")->clicked();
    QCOMPARE(box->palette().color(QPalette::Base), white);
  }

  void theChartFollowsTheWindowHeight() {
    Recorder r;
    ui::RecorderWindow window(r.screen);
    window.resize(1700, 1080);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // QTRY_COMPARE waits while the resize's layout events are handled. At 1700x1080 the chart has
    // 1296 columns and a 1431x657 image.
    QTRY_COMPARE(r.screen.chart().geometry().columns, 1296);
    QCOMPARE(window.chartView()->image().size(), QSize(1431, 657));
  }
};

}  // namespace velkor

QTEST_MAIN(velkor::RecorderWindowTest)
#include "recorder_window_test.moc"
