// The parameter panel on the monitor engine against simulated controllers: what the controller
// holds reaches the widgets, and what the user does on the widgets reaches the line.
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStringList>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "comm/messages.h"
#include "monitor/slot_display.h"
#include "params/panel_controls.h"
#include "params/parameter_catalogue.h"
#include "support/panel_on_sim.h"
#include "support/scripted_dialogs.h"

using velkor::testing::ScriptedDialogs;
using velkor::ui::LineWrite;
using velkor::ui::PanelOnSim;

namespace {

// Builds the QString from the view's explicit size and decodes it as UTF-8, so the view does not
// need to be null-terminated.
QString q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Searches the whole rig window by object name and widget type, and returns null when nothing
// matches. Callers that dereference the result straight away depend on that name existing.
template <class W>
W* find(PanelOnSim& rig, const char* name) {
  return rig.window.findChild<W*>(QString::fromLatin1(name));
}

// Gives the object name of the page a QStackedWidget has in front. A missing stack or an empty
// stack yields an empty string, so a wrong place name fails the comparison instead of crashing.
QString currentPage(PanelOnSim& rig, const char* place) {
  auto* stack = find<QStackedWidget>(rig, place);
  return stack && stack->currentWidget() ? stack->currentWidget()->objectName() : QString();
}

// True when any recorded write went to reg with value; order and repeats do not matter. The
// expected value is masked to 16 bits because writes carry register words, so -55 is compared as
// 0xFFC9 (65481).
bool wrote(const std::vector<LineWrite>& writes, int reg, int value) {
  return std::any_of(writes.begin(), writes.end(), [&](const LineWrite& w) {
    return w.reg == reg && w.value == (value & 0xFFFF);
  });
}

// The simulated controllers start at SV 1000 with one decimal.
constexpr const char* kStartSv = "100.0";

// Clearing first makes the typed text replace the value shown instead of adding to it. Return is
// what commits the edit.
void typeAndEnter(QLineEdit* edit, const QString& text) {
  edit->clear();
  QTest::keyClicks(edit, text);
  QTest::keyClick(edit, Qt::Key_Return);
}

// The text a control is captioned with on the panel: a toggle's own text, otherwise the nearest
// shown label of its box to its left on its row (a control that shares its place with others is
// placed by that place), or the label named for it where its caption is not on its row.
QString captionOf(const QWidget& control, const QWidget& panel) {
  // A toggle carries its caption as its own text, so it needs no geometry search.
  if (auto* toggle = qobject_cast<const QAbstractButton*>(&control)) return toggle->text();
  // These controls have their caption label somewhere other than their own row, so they map to
  // that label by name. The label is dereferenced without a check, so it must exist on the panel.
  static const std::map<QString, QString> kAway = {
      {"SV", "SVLb"}, {"IOffset", "IOffsetLb"}, {"Out2Sel", "ComWLb"}};
  if (const auto away = kAway.find(control.objectName()); away != kAway.end())
    return panel.findChild<QLabel*>(away->second)->text();
  const QWidget* placed = &control;
  // A page's geometry is relative to its stack. Using the stack instead puts the control in the
  // same coordinates as the labels beside it on the row.
  if (qobject_cast<const QStackedWidget*>(control.parentWidget())) placed = control.parentWidget();
  const QLabel* nearest = nullptr;
  // A label is on the row when the control's vertical centre lies within the label's top..bottom.
  // A control centred at y=40 matches a label spanning 32..48 but not one spanning 50..66.
  const int middle = placed->geometry().center().y();
  // Only direct children of the same parent are searched, so every geometry compared shares one
  // coordinate system.
  for (const QLabel* label :
       placed->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    const QRect r = label->geometry();
    // Skips labels hidden on the panel, labels whose right edge reaches or passes the control's
    // left edge, and labels off the row.
    if (!label->isVisibleTo(&panel) || r.right() >= placed->x() || middle < r.top() ||
        middle > r.bottom())
      continue;
    // Among the labels left, the one with the greatest right edge is the nearest one to the left
    // of the control.
    if (!nearest || r.right() > nearest->geometry().right()) nearest = label;
  }
  // A control with no label to its left on its row has an empty caption, and that empty caption
  // then differs from any catalogue caption.
  return nearest ? nearest->text() : QString();
}

}  // namespace

// Qt Test runs each private slot as a test. A slot named X_data adds columns and rows, and X then
// runs once per row, reading its row with QFETCH.
class ParamsPanelTest : public QObject {
  Q_OBJECT

 private slots:
  void everyControlHasAWidgetOfItsKind();
  void widgetsShowTheControlStates_data();
  void widgetsShowTheControlStates();
  void blockReadPaintsThePanel_data();
  void blockReadPaintsThePanel();
  void typedSetValueIsWrittenAndReadBack_data();
  void typedSetValueIsWrittenAndReadBack();
  void lockedModelTwoShowsNotAvailableAndTakesOnlySv();
  void comWriteOffGreysEverythingButItsList();
  void wheelOverAListWritesNothing();
  void refusedOrBadTextIsReported_data();
  void refusedOrBadTextIsReported();
  void restoreAsksBeforeWriting_data();
  void restoreAsksBeforeWriting();
  void togglePanelWritesItsBitAndShowsIt();
  void manualControlBringsItsBox_data();
  void manualControlBringsItsBox();
  void placedPanelIsShownByTheWindowsArea();
};

// Checks the designed model, not one read from a controller. A control with items must be a combo
// box and a control with a maximum length must be a line edit. Any other control only has to
// exist.
void ParamsPanelTest::everyControlHasAWidgetOfItsKind() {
  ScriptedDialogs dialogs;
  PanelOnSim rig(1, dialogs);
  const velkor::params::PanelModel designed = velkor::params::designedPanel();
  for (const auto& [name, state] : designed.controls()) {
    QWidget* w = rig.panel->binder().findWidget(name);
    QVERIFY2(w, name.c_str());
    if (!state.items.valueOr({}).empty()) QVERIFY2(qobject_cast<QComboBox*>(w), name.c_str());
    if (state.maxLength.valueOr(0) > 0) QVERIFY2(qobject_cast<QLineEdit*>(w), name.c_str());
  }
  // Greying the boxes must leave these usable: they lie on the panel itself.
  for (const char* name : {"SV", "AT", "ATLb", "ComWrite", "ComWLb", "ProgDisp"}) {
    // The parent must be the panel itself, not a group box, because disabling a box also disables
    // every widget inside it.
    QCOMPARE(rig.panel->binder().findWidget(name)->parentWidget(), rig.panel);
  }
}

// Model codes 0, 1, 2 and 6 at security level 8, plus model 2 at level 2. The level goes to the
// rig as its third constructor argument.
void ParamsPanelTest::widgetsShowTheControlStates_data() {
  QTest::addColumn<int>("model");
  QTest::addColumn<int>("securityLevel");
  QTest::newRow("model code 0") << 0 << 8;
  QTest::newRow("model code 1") << 1 << 8;
  QTest::newRow("model code 2") << 2 << 8;
  QTest::newRow("model code 2 at PV,SV") << 2 << 2;
  QTest::newRow("model code 6") << 6 << 8;
}

// Every state the rules hold after a block read is what its widget shows.
void ParamsPanelTest::widgetsShowTheControlStates() {
  QFETCH(int, model);
  QFETCH(int, securityLevel);
  ScriptedDialogs dialogs;
  PanelOnSim rig(model, dialogs, securityLevel);
  QVERIFY(rig.connectAndRead());
  // The predicate is never true, so this always runs for the full 3000 limit. It is a fixed wait
  // that lets the rest of the block arrive.
  rig.runUntil([] { return false; }, 3000);  // the rest of the block, for model code 6

  // Goes through the states the engine holds after reading, not the designed ones.
  for (const auto& [name, state] : rig.editor.panel().controls()) {
    QWidget* w = rig.panel->binder().findWidget(name);
    // Every field of the panel's states is known (the designed panel fills them).
    struct {
      std::vector<std::string> items;
      int itemIndex;
      std::string text;
      int maxLength;
      bool enabled, visible, front;
    } s{state.items.valueOr({}),    state.itemIndex.valueOr(-1), state.text.valueOr({}),
        state.maxLength.valueOr(0), state.enabled == true,       state.visible == true,
        state.front == true};
    QVERIFY2(w, name.c_str());
    const QByteArray what = QByteArray::fromStdString(name);
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
      QCOMPARE(combo->count(), static_cast<int>(s.items.size()));
      for (int i = 0; i < combo->count(); ++i) {
        QCOMPARE(combo->itemText(i), q(s.items[static_cast<std::size_t>(i)]));
      }
      // An index outside 0..count-1 means nothing is selected. The combo must then be at -1 and
      // show the state's text as placeholder, for example "N/A" on a locked controller.
      const bool selected = s.itemIndex >= 0 && s.itemIndex < combo->count();
      QVERIFY2(combo->currentIndex() == (selected ? s.itemIndex : -1), what);
      if (!selected) QCOMPARE(combo->placeholderText(), q(s.text));
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      QVERIFY2(edit->text() == q(s.text), what);
      QCOMPARE(edit->maxLength(), s.maxLength);
    } else if (!state.text.isSet()) {
      // A caption the rules never set is the form's own.
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      QVERIFY2(label->text() == q(s.text), what);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      QVERIFY2(button->text() == q(s.text), what);
    } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
      QVERIFY2(box->title() == q(s.text), what);
    }
    // Checks WA_ForceDisabled rather than isEnabled. isEnabled is also false when a parent box is
    // disabled, while this attribute reflects only the widget's own setEnabled(false).
    QVERIFY2(w->testAttribute(Qt::WA_ForceDisabled) == !s.enabled, what);
    // A page in a stacked place counts as shown only when it is the current page and not hidden
    // itself. That must equal front && visible.
    if (auto* place = qobject_cast<QStackedWidget*>(w->parentWidget())) {
      const bool shown = place->currentWidget() == w && !w->isHidden();
      QVERIFY2(shown == (s.front && s.visible), what);
      // Alternatives share one place: one behind must not show through.
      if (place->currentWidget() != w) QVERIFY2(w->isHidden(), what);
    } else {
      // isHidden reflects only the widget's own hide flag. The check therefore holds whatever its
      // parents are doing.
      QVERIFY2(w->isHidden() == !s.visible, what);
    }
  }
}

// Each row gives the page the control, input and alarm places must bring to front, and the Com.
// Write list that applies. An empty comWrite marks model code 2, which has no such list.
void ParamsPanelTest::blockReadPaintsThePanel_data() {
  QTest::addColumn<int>("model");
  QTest::addColumn<QString>("controlBox");
  QTest::addColumn<QString>("inputList");
  QTest::addColumn<QString>("alarmBox");
  QTest::addColumn<QString>("comWrite");
  QTest::newRow("model code 0") << 0 << "CtrlBox"
                                << "InputA"
                                << "AlmBox"
                                << "ComWrite";
  QTest::newRow("model code 1") << 1 << "CtrlBox"
                                << "InputB"
                                << "AlmBox"
                                << "ComWrite";
  QTest::newRow("model code 2") << 2 << "CtrlBox"
                                << "InputB"
                                << "AlmBox" << QString();
  QTest::newRow("model code 6") << 6 << "CtrlXBox"
                                << "InputG"
                                << "AlmXBox"
                                << "ComWriteX";
}

void ParamsPanelTest::blockReadPaintsThePanel() {
  QFETCH(int, model);
  QFETCH(QString, controlBox);
  QFETCH(QString, inputList);
  QFETCH(QString, alarmBox);
  QFETCH(QString, comWrite);
  ScriptedDialogs dialogs;
  PanelOnSim rig(model, dialogs);
  // (Hiding the panel until its first block is in is the monitor window's: its area.)
  QVERIFY(rig.connectAndRead());

  QCOMPARE(currentPage(rig, "controlPlace"), controlBox);
  QCOMPARE(currentPage(rig, "inputPlace"), inputList);
  QCOMPARE(currentPage(rig, "alarmPlace"), alarmBox);
  // The input list named by the row is looked up by name. It must have a selection with non-empty
  // text after the read.
  auto* input = find<QComboBox>(rig, inputList.toLatin1().constData());
  QVERIFY(input->currentIndex() >= 0);
  QVERIFY(!input->currentText().isEmpty());
  // The simulator's start value of 1000 with one decimal shows as "100.0".
  QCOMPARE(find<QLineEdit>(rig, "SV")->text(), QString(kStartSv));
  QVERIFY(find<QGroupBox>(rig, "TempBox")->isEnabled());

  // Each parameter the catalogue lists has the caption the panel shows it with. Where the panel
  // captions a row's parts under the row ("Up" of alarm 1) or two values with one label, the
  // catalogue's caption names the part.
  static const std::map<QString, std::pair<QString, QString>> kParts = {
      // control: the panel's caption, the catalogue's
      {"PVTuneX", {"PV offset/gain", "PV offset"}},
      {"PVGainX", {"PV offset/gain", "PV gain"}},
      {"PVFilter", {"Filter/Range", "Filter"}},
      {"PVFilterRange", {"Filter/Range", "Filter Range"}},
      {"Out1LimitH", {"OUT1 Max/Min", "OUT1 Max"}},
      {"Out1LimitL", {"OUT1 Max/Min", "OUT1 Min"}},
      {"Out2LimitH", {"OUT2 Max/Min", "OUT2 Max"}},
      {"Out2LimitL", {"OUT2 Max/Min", "OUT2 Min"}},
  };
  // The catalogue depends on the model code and the firmware version of the selected controller.
  // Only controls that exist and are visible on the panel are checked.
  const auto catalogue =
      velkor::params::parameterCatalogue(model, rig.state.selected().FirmwareVersion);
  QVERIFY(!catalogue.empty());
  QStringList differing;
  for (const velkor::params::CatalogueEntry& e : catalogue) {
    // One catalogue entry can name several controls, and each of them is checked against the same
    // caption.
    for (std::string_view name : e.controls) {
      const auto* control = rig.panel->findChild<QWidget*>(q(name));
      if (!control || !control->isVisibleTo(rig.panel)) continue;
      const QString shown = captionOf(*control, *rig.panel);
      QString expected = shown;
      // A shared caption is replaced by the catalogue's part name only when the panel shows
      // exactly the shared text. Any other text is compared as it is, so a changed label still
      // shows up as a difference.
      if (const auto part = kParts.find(q(name)); part != kParts.end()) {
        if (shown == part->second.first) expected = part->second.second;
      } else if (const QString number = q(name).remove(QRegularExpression("[^0-9]")).right(1);
                 control->parentWidget()->objectName().startsWith("Alm") && !number.isEmpty() &&
                 !shown.startsWith("Alarm")) {
        // A part of an alarm's row: the alarm's number is the last digit of the control's name.
        expected = "Alarm " + number + " " + shown;
      }
      // Differences are collected rather than failing on the first one, so one run reports all of
      // them, one per line.
      if (expected != q(e.caption))
        differing << QStringLiteral("%1: catalogue \"%2\", panel \"%3\"")
                         .arg(q(name), q(e.caption), expected);
    }
  }
  QVERIFY2(differing.isEmpty(), qPrintable(differing.join("\n")));

  // The empty comWrite column marks model code 2.
  if (comWrite.isEmpty()) {
    // Model code 2 chooses its outputs where the others have Heat/Cool and Com. Write.
    QCOMPARE(find<QLabel>(rig, "HeatCoolLb")->text(), QStringLiteral("Out1"));
    QVERIFY(find<QComboBox>(rig, "Out1Sel")->isVisibleTo(rig.panel));
    QVERIFY(!find<QComboBox>(rig, "HeatCool")->isVisibleTo(rig.panel));
  } else {
    QCOMPARE(find<QComboBox>(rig, comWrite.toLatin1().constData())->currentText(),
             QStringLiteral("Enable"));
  }
}

// typed is the text entered. written is the integer expected on the line: with one decimal, 55
// becomes 550 and 12.34 becomes 123. clamped says whether the controller stores something else.
// shown is the text after the re-read: "3000" writes 30000, but the box shows "400.0".
void ParamsPanelTest::typedSetValueIsWrittenAndReadBack_data() {
  QTest::addColumn<int>("model");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("written");
  QTest::addColumn<bool>("clamped");
  QTest::addColumn<QString>("shown");
  QTest::newRow("model code 0") << 0 << "55" << 550 << false << "55.0";
  QTest::newRow("model code 1, second decimal cut off") << 1 << "12.34" << 123 << false << "12.3";
  QTest::newRow("model code 2") << 2 << "55" << 550 << false << "55.0";
  QTest::newRow("model code 2, below the range") << 2 << "-5.5" << -55 << true << "0.0";
  QTest::newRow("model code 6") << 6 << "55" << 550 << false << "55.0";
  QTest::newRow("model code 1, beyond the range") << 1 << "3000" << 30000 << true << "400.0";
}

void ParamsPanelTest::typedSetValueIsWrittenAndReadBack() {
  QFETCH(int, model);
  QFETCH(QString, typed);
  QFETCH(int, written);
  QFETCH(bool, clamped);
  QFETCH(QString, shown);
  ScriptedDialogs dialogs;
  PanelOnSim rig(model, dialogs);
  QVERIFY(rig.connectAndRead());
  auto* box = find<QLineEdit>(rig, "SV");

  typeAndEnter(box, typed);
  // runUntilReRead waits until the value has been read back, so the box shows the stored value.
  QVERIFY(rig.runUntilReRead());

  // The written value is checked in every row. Only the stored value differs between clamped and
  // unclamped rows.
  QVERIFY(wrote(rig.writes(), 0x4701, written));
  if (clamped) {
    // For a clamped row the stored value must differ from the one written. The exact limit is
    // checked only through the text shown.
    QVERIFY(rig.reg(0x4701) != written);
  } else {
    // The register holds an unsigned 16-bit word, so the expected value is masked the same way.
    QCOMPARE(rig.reg(0x4701), written & 0xFFFF);
  }
  // The box shows what the controller stored, not what was typed.
  QCOMPARE(box->text(), shown);
}

// At security level 2 the model 2 controller withholds most values. Edits show "N/A", lists have
// no selection with "N/A" as placeholder, the range edit stays empty, and the boxes and AT are
// disabled. SV stays writable.
void ParamsPanelTest::lockedModelTwoShowsNotAvailableAndTakesOnlySv() {
  ScriptedDialogs dialogs;
  PanelOnSim rig(2, dialogs, 2);
  QVERIFY(rig.connectAndRead());
  const QString na = QStringLiteral("N/A");
  QCOMPARE(find<QLineEdit>(rig, "Pb")->text(), na);
  QCOMPARE(find<QLineEdit>(rig, "PVTune")->text(), na);
  QCOMPARE(find<QComboBox>(rig, "ALM1Mode")->currentIndex(), -1);
  QCOMPARE(find<QComboBox>(rig, "ALM1Mode")->placeholderText(), na);
  QCOMPARE(find<QComboBox>(rig, "RunStop")->currentIndex(), -1);
  QCOMPARE(find<QLineEdit>(rig, "RangeHi")->text(), QString());
  QCOMPARE(find<QComboBox>(rig, "LockStatus")->currentText(), QStringLiteral("Not SV"));
  QVERIFY(!find<QGroupBox>(rig, "TempBox")->isEnabled());
  QVERIFY(!find<QComboBox>(rig, "AT")->isEnabled());
  auto* box = find<QLineEdit>(rig, "SV");
  QVERIFY(box->isEnabled());

  typeAndEnter(box, QStringLiteral("25"));
  // Waits until the engine has no jobs left, not for a re-read. The typed 25 goes out as 250 with
  // one decimal and is stored as such.
  QVERIFY(rig.runUntil([&] { return !rig.engine.hasJobs(); }));
  QVERIFY(wrote(rig.writes(), 0x4701, 250));
  QCOMPARE(rig.reg(0x4701), 250);
}

void ParamsPanelTest::comWriteOffGreysEverythingButItsList() {
  ScriptedDialogs dialogs;
  PanelOnSim rig(1, dialogs);
  QVERIFY(rig.connectAndRead());
  auto* comWrite = find<QComboBox>(rig, "ComWrite");

  // Up moves the list one item back, from "Enable" to "Disable", and the choice is written as 0 to
  // 0x4726.
  QTest::keyClick(comWrite, Qt::Key_Up);  // "Disable"
  QVERIFY(rig.runUntilReRead());
  QVERIFY(wrote(rig.writes(), 0x4726, 0));
  QCOMPARE(comWrite->currentText(), QStringLiteral("Disable"));
  // Each group box must be disabled, along with SV and AT. The Com. Write list itself stays
  // enabled so the user can turn writing back on.
  for (const char* box : {"TempBox", "CtrlBox", "PIDBox", "AlmBox", "AdjustBox"}) {
    QVERIFY2(!find<QGroupBox>(rig, box)->isEnabled(), box);
  }
  QVERIFY(!find<QLineEdit>(rig, "SV")->isEnabled());
  QVERIFY(!find<QComboBox>(rig, "AT")->isEnabled());
  QVERIFY(comWrite->isEnabled());
  // Values stay readable.
  QCOMPARE(find<QLineEdit>(rig, "SV")->text(), QString(kStartSv));

  // Down moves back to "Enable", and after the re-read the boxes and SV are enabled again.
  QTest::keyClick(comWrite, Qt::Key_Down);  // "Enable" again
  QVERIFY(rig.runUntilReRead());
  QVERIFY(find<QGroupBox>(rig, "TempBox")->isEnabled());
  QVERIFY(find<QLineEdit>(rig, "SV")->isEnabled());
}

void ParamsPanelTest::wheelOverAListWritesNothing() {
  ScriptedDialogs dialogs;
  PanelOnSim rig(1, dialogs);
  QVERIFY(rig.connectAndRead());
  auto* runStop = find<QComboBox>(rig, "RunStop");
  const int before = runStop->currentIndex();
  const std::size_t writes = rig.writes().size();

  // One wheel notch downward (angle delta -120) at the combo's centre, sent directly rather than
  // through the event queue.
  const QPointF at(runStop->width() / 2.0, runStop->height() / 2.0);
  QWheelEvent wheel(at, runStop->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(runStop, &wheel);
  // A full status cycle gives any write the wheel might have caused time to reach the line before
  // the counts are compared.
  QVERIFY(rig.runUntilStatusCycle());

  QCOMPARE(runStop->currentIndex(), before);
  QCOMPARE(rig.writes().size(), writes);
}

// Text that is not a number is rejected and the box is repainted from the controller. Boxes that
// have no register report a refusal and keep what was typed, which is why repainted is false for
// them.
void ParamsPanelTest::refusedOrBadTextIsReported_data() {
  QTest::addColumn<int>("model");
  QTest::addColumn<QString>("box");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("message");
  QTest::addColumn<bool>("repainted");
  QTest::newRow("letters") << 1 << "Pb"
                           << "abc" << QStringLiteral("Not a number: nothing written") << true;
  // A number too large for a register is reported with the same message as letters.
  QTest::newRow("beyond a register")
      << 0 << "Pb"
      << "99999" << QStringLiteral("Not a number: nothing written") << true;
  QTest::newRow("peak value, no register")
      << 6 << "PeakHX1"
      << "5" << QStringLiteral("illegal function on wrong modle") << false;
  QTest::newRow("PID group SV, no register")
      << 1 << "GroupSV"
      << "5" << QStringLiteral("illegal function on wrong modle") << false;
}

void ParamsPanelTest::refusedOrBadTextIsReported() {
  QFETCH(int, model);
  QFETCH(QString, box);
  QFETCH(QString, typed);
  QFETCH(QString, message);
  QFETCH(bool, repainted);
  ScriptedDialogs dialogs;
  PanelOnSim rig(model, dialogs);
  QVERIFY(rig.connectAndRead());
  // A fixed 3000 wait, as in the other tests, lets the rest of the block arrive before the spy
  // starts recording.
  rig.runUntil([] { return false; }, 3000);
  // The spy records each errorMessage emission. Exactly one is expected, with the message as its
  // first argument, and the rig's error label must show the same text.
  QSignalSpy reported(rig.panel, &velkor::ui::ParameterPanel::errorMessage);
  const std::size_t writes = rig.writes().size();
  auto* edit = find<QLineEdit>(rig, box.toLatin1().constData());

  typeAndEnter(edit, typed);
  QCOMPARE(reported.count(), 1);
  QCOMPARE(reported.at(0).at(0).toString(), message);
  QCOMPARE(rig.errorLabel->text(), message);
  QVERIFY(rig.runUntilStatusCycle());
  // No write may have been queued by the time a status cycle has passed.
  QCOMPARE(rig.writes().size(), writes);
  if (repainted) QVERIFY(edit->text() != typed);  // the controller's value is back
}

// Each button is run once answered OK and once answered Cancel. reg is the register that button's
// write goes to.
void ParamsPanelTest::restoreAsksBeforeWriting_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<bool>("answer");
  QTest::addColumn<QString>("question");
  QTest::addColumn<int>("reg");
  const QString restore = QStringLiteral("Will restore default setting, continue anyway ?");
  const QString clear = QStringLiteral("Will clear factory setting, continue anyway ?");
  QTest::newRow("restore, OK") << "ClearBt1" << true << restore << 0x474E;
  QTest::newRow("restore, Cancel") << "ClearBt1" << false << restore << 0x474E;
  QTest::newRow("clear, OK") << "ClearBt2" << true << clear << 0x474F;
  QTest::newRow("clear, Cancel") << "ClearBt2" << false << clear << 0x474F;
}

void ParamsPanelTest::restoreAsksBeforeWriting() {
  QFETCH(QString, button);
  QFETCH(bool, answer);
  QFETCH(QString, question);
  QFETCH(int, reg);
  ScriptedDialogs dialogs;
  // The scripted dialogs give this answer to the question asked, so the test needs no user.
  dialogs.answer = answer;
  PanelOnSim rig(1, dialogs);
  QVERIFY(rig.connectAndRead());
  // The factory buttons are shown first; the button must be visible before it is clicked.
  rig.panel->showFactoryControls(true);
  auto* clicked = find<QPushButton>(rig, button.toLatin1().constData());
  QVERIFY(clicked->isVisibleTo(rig.panel));

  QTest::mouseClick(clicked, Qt::LeftButton);
  // Exactly one question must be asked, with the expected wording, and no informational message.
  QCOMPARE(dialogs.asked.size(), std::size_t{1});
  QCOMPARE(q(dialogs.asked.front()), question);
  QVERIFY(dialogs.informed.empty());
  QVERIFY(rig.runUntilStatusCycle());
  // With OK both writes must appear and with Cancel neither. Both carry 0x5A3C.
  QCOMPARE(wrote(rig.writes(), 0x472A, 0x5A3C), answer);  // the factory unlock first
  QCOMPARE(wrote(rig.writes(), reg, 0x5A3C), answer);
}

void ParamsPanelTest::togglePanelWritesItsBitAndShowsIt() {
  ScriptedDialogs dialogs;
  PanelOnSim rig(6, dialogs);
  QVERIFY(rig.connectAndRead());
  rig.runUntil([] { return false; }, 3000);
  auto* peak = find<QPushButton>(rig, "ALMX1PeakPL");
  QVERIFY(peak->isVisibleTo(rig.panel));
  // XOR with 0x8 flips bit 3 of register 0x1108. With before = 0x0005, after = 0x000D and set is
  // true; with before = 0x000D, after = 0x0005 and set is false.
  const int before = rig.reg(0x1108);
  const int after = before ^ 0x8;
  const bool set = (after & 0x8) != 0;

  QTest::mouseClick(peak, Qt::LeftButton);
  // The button's colour must change on the click itself, before the write has been confirmed by a
  // read.
  QCOMPARE(peak->palette().color(QPalette::Window) == QColor(0x80, 0x00, 0x80), set);  // at once
  QVERIFY(rig.runUntilReRead());
  QVERIFY(wrote(rig.writes(), 0x1108, after));
  QCOMPARE(rig.reg(0x1108), after);
  QCOMPARE(peak->palette().color(QPalette::Window) == QColor(0x80, 0x00, 0x80), set);
  // The peak value edit is visible only while the bit is set.
  QCOMPARE(find<QLineEdit>(rig, "PeakHX1")->isVisibleTo(rig.panel), set);
}

// Each row gives the model's control-method list and the page the tune output place should show
// once the method is manual.
void ParamsPanelTest::manualControlBringsItsBox_data() {
  QTest::addColumn<int>("model");
  QTest::addColumn<QString>("list");
  QTest::addColumn<QString>("tuneOutput");
  QTest::newRow("model code 1 hides the trims") << 1 << "CtrlSet"
                                                << "tuneOutRows";
  QTest::newRow("model code 6 shows the trims") << 6 << "CtrlPVSetX"
                                                << "TuneOutPL";
}

void ParamsPanelTest::manualControlBringsItsBox() {
  QFETCH(int, model);
  QFETCH(QString, list);
  QFETCH(QString, tuneOutput);
  ScriptedDialogs dialogs;
  PanelOnSim rig(model, dialogs);
  QVERIFY(rig.connectAndRead());
  auto* method = find<QComboBox>(rig, list.toLatin1().constData());
  QCOMPARE(method->currentIndex(), 0);

  // Two choices before the engine has sent the first: only the second goes out.
  QTest::keyClick(method, Qt::Key_Down);
  QTest::keyClick(method, Qt::Key_Down);
  QVERIFY(rig.runUntilReRead());
  // Collects only the writes to the method register 0x4719, so other traffic does not affect the
  // count.
  std::vector<LineWrite> methodWrites;
  for (const LineWrite& w : rig.writes()) {
    if (w.reg == 0x4719) methodWrites.push_back(w);
  }
  QCOMPARE(methodWrites.size(), std::size_t{1});
  QCOMPARE(methodWrites.front().value, 2);

  QCOMPARE(currentPage(rig, "modePlace"), QStringLiteral("ManuBox"));
  QCOMPARE(currentPage(rig, "tuneOutPlace"), tuneOutput);
  QVERIFY(find<QWidget>(rig, "ManuBox")->isVisibleTo(rig.panel));
  // The trims are visible only on model code 6.
  QCOMPARE(find<QWidget>(rig, "TuneOutPL")->isVisibleTo(rig.panel), model == 6);
}

// In the monitor window the panel fills the window's own ParaPL area; showing and hiding that
// area is the monitor window's (its screen rules), never the panel's.
void ParamsPanelTest::placedPanelIsShownByTheWindowsArea() {
  ScriptedDialogs dialogs;
  PanelOnSim rig(1, dialogs);
  // Builds a hidden ParaPL area in the rig window and places the panel into it.
  auto* area = new QWidget(&rig.window);
  area->setObjectName(QStringLiteral("ParaPL"));
  area->hide();
  rig.window.layout()->addWidget(area);
  rig.panel->placeInto(area);
  QCOMPARE(rig.panel->parentWidget(), area);
  // Placing the panel must not create a second widget with that name.
  QCOMPARE(rig.window.findChildren<QWidget*>(QStringLiteral("ParaPL")).size(), 1);

  QVERIFY(rig.connectAndRead());
  // The area is still hidden after the read, so the panel never shows it. The panel is still
  // visible relative to the area and its values are already painted.
  QVERIFY(area->isHidden());
  QVERIFY(rig.panel->isVisibleTo(area));
  QCOMPARE(find<QLineEdit>(rig, "SV")->text(), QString(kStartSv));
}

// QTEST_MAIN provides main, which creates the application object and runs every test slot of the
// class.
QTEST_MAIN(ParamsPanelTest)
#include "params_panel_test.moc"
