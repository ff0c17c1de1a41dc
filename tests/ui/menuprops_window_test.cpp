// The menu property window on the monitor engine with a simulated model code 6 controller, on
// virtual time: its controls by name, the whole table read into the grid, edited and written
// back, and the single menu box.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <string>
#include <utility>
#include <vector>

#include "menuprops/menu_properties.h"
#include "menuprops/ui/menu_property_window.h"
#include "sim/controller.h"
#include "support/engine_on_sim.h"
#include "test_support.h"

namespace velkor {

namespace {

// The window on the engine, with a model code 6 controller at address 1 polled in slot 0.
struct MenuWindow {
  // pace is set on the engine options, and the controller answers after 3 ms. The engine is
  // connected on slot 0 and runs 20 requests before the window opens, so the window starts on a
  // polled controller.
  MenuWindow() : rig(monitor::scenario::EngineOnSim::Options{.pace = true}) {
    sim::DeviceConfig config = rig.device(1, 6);
    config.latencyMs = 3;
    controller = &rig.addDevice(config);
    rules.setEngine(&rig.engine);
    rig.connect({0});
    rig.runRequests(20);
    window.open();
  }
  // The engine is stopped in the body, which runs before any member is destroyed, so it stops
  // while the window and rules still exist.
  ~MenuWindow() { rig.engine.stop(); }

  template <typename T>
  T* get(const char* name) {
    return window.findChild<T*>(name);
  }
  QTableWidget* grid() { return get<QTableWidget>("MenuTable"); }
  QString cell(int row, int column) {
    // A cell with no item reads as an empty string, which is how unread cells are checked.
    const QTableWidgetItem* item = grid()->item(row, column);
    return item ? item->text() : QString();
  }
  void clickCell(int row, int column) {
    QTableWidget* table = grid();
    // The cell is scrolled into view first. visualRect is in viewport coordinates, and a row
    // outside the view, such as row 34, would give a point the click cannot reach.
    table->scrollToItem(table->item(row, column));
    const QRect place = table->visualRect(table->model()->index(row, column));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, place.center());
  }
  bool runUntil(const std::function<bool()>& done) { return rig.runUntil(done); }

  // What the controller holds for an item: (level, attribute).
  std::pair<int, int> held(int code) {
    // Calls the controller directly, not through the engine, at the clock's current time. The
    // function-6 write puts 0x2000 | code into 0x112A. The two function-3 reads then return 0x112B
    // and 0x112A as (level, attribute).
    controller->handle({1, 6, 0x112A, static_cast<std::uint16_t>(0x2000 | code)},
                       rig.clock.nowMs());
    auto word = [&](std::uint16_t reg) {
      const auto body = controller->handle({1, 3, reg, 1}, rig.clock.nowMs());
      // A one-register Modbus reply is address, function, byte count and two data bytes, so 5
      // bytes. The value is the big-endian pair at indexes 3 and 4, and -1 stands for no reply or
      // any other length.
      return body && body->size() == 5 ? ((*body)[3] << 8 | (*body)[4]) : -1;
    };
    return {word(0x112B), word(0x112A)};
  }
  // The values written to a register so far (ASCII frames).
  std::vector<int> writesTo(int reg) {
    std::vector<int> values;
    for (const auto& w : rig.port.written()) {
      const std::string text(w.bytes.begin(), w.bytes.end());
      // In a Modbus ASCII frame, ':' is followed by 2 hex digits of address, 2 of function, 4 of
      // register and 4 of value. Frames shorter than 13 characters, or with a function other than
      // 06, are skipped.
      if (text.size() < 13 || text.substr(3, 2) != "06") continue;
      if (std::stoi(text.substr(5, 4), nullptr, 16) != reg) continue;
      values.push_back(std::stoi(text.substr(9, 4), nullptr, 16));
    }
    return values;
  }

  monitor::scenario::EngineOnSim rig;
  sim::Controller* controller = nullptr;
  testing::ScriptedDialogs dialogs;
  // Members are built in declaration order. rules needs rig.state and dialogs, and window needs
  // rules and rig.engine, so these two must stay after rig and dialogs.
  menuprops::MenuProperties rules{rig.state, dialogs};
  ui::MenuPropertyWindow window{rules, rig.engine};
};

}  // namespace

class MenuWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void everyControlTheRulesPaintIsInTheWindow() {
    MenuWindow m;
    // Each control name the rules know must exist as a child of the window, and the rules must
    // have met no name they do not know.
    for (const auto& [name, state] : m.rules.states().all()) {
      QVERIFY2(m.window.findChild<QWidget*>(QString::fromStdString(name)), name.c_str());
    }
    QVERIFY(m.rules.states().unknownNames().empty());
    QCOMPARE(m.window.windowTitle(), QString("MENU PROPERTY SETTING"));
    QVERIFY(m.window.isWindow());
    QVERIFY(!m.window.isModal());
    QCOMPARE(m.get<QGroupBox>("MenuInfoBox")->title(), QString("Single Menu Setting"));
    QCOMPARE(m.get<QGroupBox>("MenuListInfoBox")->title(), QString("Menu Settings"));
    QCOMPARE(m.get<QGroupBox>("MenuEditBox")->title(), QString("Edit"));
    const std::pair<const char*, const char*> buttons[] = {
        {"LoadMenuInfoBtn", "Load"},
        {"LoadAllMenuInfoBtn", "Read All"},
        {"UploadAllMenuBtn", "Write All"},
        {"MReadFBtn", "Load File"},
        {"MSaveFBtn", "Save As"},
        {"MEditOKBtn", "Enter"},
        {"RetBtn", "Back"},
    };
    for (const auto& [name, text] : buttons)
      QCOMPARE(m.get<QPushButton>(name)->text(), QString(text));
    QCOMPARE(m.get<QPushButton>("LoadMenuInfoBtn")->toolTip(), QString("Enter menu number first"));
    QCOMPARE(m.get<QPushButton>("LoadAllMenuInfoBtn")->toolTip(), QString("Load from KMS"));
    QCOMPARE(m.get<QPushButton>("UploadAllMenuBtn")->toolTip(), QString("Write to KMS"));
    QCOMPARE(m.get<QComboBox>("MenuLevelBox")->itemText(2), QString("Initial setting"));
    QCOMPARE(m.get<QComboBox>("MenuHideBox")->itemText(1), QString("Show"));
    QCOMPARE(m.grid()->rowCount(), 36);
    QCOMPARE(m.grid()->columnCount(), 10);
    QCOMPARE(m.cell(0, 9), QString("Hide/Show"));
    QCOMPARE(m.cell(35, 0), QString("35"));
    QCOMPARE(m.cell(35, 4), QString("EVT3"));
    QCOMPARE(m.cell(1, 2), QString());
    QVERIFY(!m.get<QGroupBox>("MenuEditBox")->isVisible());
    QVERIFY(!m.get<QProgressBar>("MenuBar")->isVisible());
    QVERIFY(!m.get<QPushButton>("UploadAllMenuBtn")->isEnabled());
    QVERIFY(!m.get<QPushButton>("MSaveFBtn")->isEnabled());
  }

  // Read from the controller into the grid, edited in the edit box and written back.
  void readEditAndWriteTheWholeTable() {
    MenuWindow m;
    auto* readAll = m.get<QPushButton>("LoadAllMenuInfoBtn");
    auto* bar = m.get<QProgressBar>("MenuBar");
    auto* label = m.get<QLabel>("MenuBarLabel");
    QTest::mouseClick(readAll, Qt::LeftButton);
    QVERIFY(bar->isVisible());
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), QString("Loading"));
    QVERIFY(!readAll->isEnabled());
    QVERIFY(!m.get<QPushButton>("MReadFBtn")->isEnabled());
    // The grid fills while the read is running: row 1 already holds its value once the bar reaches
    // 50.
    QVERIFY(m.runUntil([&] { return bar->value() >= 50; }));
    QCOMPARE(m.cell(1, 2), QString("Operation"));
    QVERIFY(m.runUntil([&] { return !bar->isVisible(); }));
    QVERIFY(!label->isVisible());
    QCOMPARE(m.cell(1, 3), QString("Show"));
    QCOMPARE(m.cell(35, 5), QString("Regulation"));
    QCOMPARE(m.cell(32, 8), QString("Initial setting"));
    QVERIFY(readAll->isEnabled());
    QVERIFY(m.get<QPushButton>("UploadAllMenuBtn")->isEnabled());
    QVERIFY(m.get<QPushButton>("MSaveFBtn")->isEnabled());
    auto* editBox = m.get<QGroupBox>("MenuEditBox");
    QVERIFY(editBox->isVisible());

    // Row 34 of group 2 is not for the edit box; row 4 of group 1 (code 104) is.
    m.clickCell(34, 5);
    QVERIFY(!editBox->isEnabled());
    m.clickCell(4, 2);
    QVERIFY(editBox->isEnabled());
    auto* operation = m.get<QRadioButton>("LevelChooseBtn1");
    auto* initial = m.get<QRadioButton>("LevelChooseBtn3");
    auto* hide = m.get<QRadioButton>("HideChooseBtn1");
    auto* show = m.get<QRadioButton>("HideChooseBtn2");
    QVERIFY(operation->isChecked());
    QVERIFY(show->isChecked());
    QTest::mouseClick(initial, Qt::LeftButton);
    QVERIFY(initial->isChecked());
    QVERIFY(!operation->isChecked());
    // A second click on the checked choice keeps it.
    QTest::mouseClick(initial, Qt::LeftButton);
    QVERIFY(initial->isChecked());
    QTest::mouseClick(hide, Qt::LeftButton);
    QVERIFY(!show->isChecked());
    QCOMPARE(m.cell(4, 2), QString("Operation"));
    QTest::mouseClick(m.get<QPushButton>("MEditOKBtn"), Qt::LeftButton);
    QCOMPARE(m.cell(4, 2), QString("Initial setting"));
    QCOMPARE(m.cell(4, 3), QString("Hide"));
    // Enter changes only the grid. The controller still holds (0, 1) for code 104 until Write All.
    QCOMPARE(m.held(104), std::pair(0, 1));

    QTest::mouseClick(m.get<QPushButton>("UploadAllMenuBtn"), Qt::LeftButton);
    QCOMPARE(label->text(), QString("Writing"));
    QVERIFY(!editBox->isEnabled());
    QVERIFY(!readAll->isEnabled());
    QVERIFY(m.runUntil([&] { return !bar->isVisible(); }));
    QVERIFY(editBox->isEnabled());
    // After Write All, code 104 holds level 2 ("Initial setting") with attribute 0 (the "Hide"
    // choice). Code 105 is still at (0, 1).
    QCOMPARE(m.held(104), std::pair(2, 0));
    QCOMPARE(m.held(105), std::pair(0, 1));
    QCOMPARE(m.rig.state.Slots[0].ErrorCount, 0);
  }

  void singleMenuBoxReadsAndWritesOneItem() {
    MenuWindow m;
    auto* number = m.get<QLineEdit>("MenuNumber");
    auto* load = m.get<QPushButton>("LoadMenuInfoBtn");
    auto* level = m.get<QComboBox>("MenuLevelBox");
    auto* hide = m.get<QComboBox>("MenuHideBox");
    // A number with a letter in it leaves Load disabled. "305" enables it.
    QTest::keyClicks(number, "0A1");
    QVERIFY(!load->isEnabled());
    number->clear();
    QTest::keyClicks(number, "305");
    QVERIFY(load->isEnabled());
    QTest::mouseClick(load, Qt::LeftButton);
    QVERIFY(level->isEnabled());
    QVERIFY(hide->isEnabled());
    // The simulated controller keeps group 3 at "Initial setting", shown.
    QVERIFY(m.runUntil([&] { return level->currentIndex() == 2; }));
    QCOMPARE(hide->currentText(), QString("Show"));

    // The user's choice is written; the boxes filled by the read wrote nothing.
    level->setCurrentIndex(0);
    emit level->activated(0);
    QVERIFY(m.runUntil([&] { return m.held(305) == std::pair(0, 1); }));
    // 305 is 0x131. It is written once to 0x112B as 0x0131, and to 0x112A as 0x2000 | 0x131, the
    // same form held() uses. Exactly one write to each register shows that filling the boxes from
    // the read wrote nothing.
    QCOMPARE(m.writesTo(0x112B), std::vector<int>{0x0131});
    QCOMPARE(m.writesTo(0x112A), std::vector<int>{0x2131});

    // Typing again: the boxes are emptied and wait for "Load".
    QTest::keyClick(number, Qt::Key_Backspace);
    QVERIFY(!level->isEnabled());
    QCOMPARE(level->currentIndex(), -1);
    QCOMPARE(hide->currentIndex(), -1);
    QVERIFY(!load->isEnabled());
  }

  void backClosesTheWindow() {
    MenuWindow m;
    QVERIFY(m.window.isVisible());
    // Back only hides the window; open() shows it again.
    QTest::mouseClick(m.get<QPushButton>("RetBtn"), Qt::LeftButton);
    QVERIFY(!m.window.isVisible());
    m.window.open();
    QVERIFY(m.window.isVisible());
  }
};

}  // namespace velkor

QTEST_MAIN(velkor::MenuWindowTest)
#include "menuprops_window_test.moc"
