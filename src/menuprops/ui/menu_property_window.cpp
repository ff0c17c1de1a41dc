/*
 * Builds the menu property window from its designed form, lays the grid out to fill the window and
 * wires each user signal to one MenuProperties entry. Every such action runs through act(), which
 * calls the rules, restarts the engine and then hands the changed control states to the binder.
 * Changes caused by the engine reach the same refresh through the change listener, which the
 * constructor sets and the destructor clears.
 */
#include "menuprops/ui/menu_property_window.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <string>

#include "ui_menu_property_window.h"

namespace velkor::ui {

namespace {
// Pixel width of column 0, which holds the row numbers; it stays fixed while the other columns
// stretch.
constexpr int kRowNumberWidth = 28;
}  // namespace

MenuPropertyWindow::MenuPropertyWindow(menuprops::MenuProperties& rules,
                                       monitor::MonitorEngine& engine, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_ui(std::make_unique<Ui::LevelAndHide>()),
      m_rules(rules),
      m_engine(engine),
      m_binder(this) {
  // Must run first, since every m_ui widget used below is created here.
  m_ui->setupUi(this);
  // The whole grid in view: its cells share the room, the row numbers keep a narrow column.
  QHeaderView* columns = m_ui->MenuTable->horizontalHeader();
  columns->setSectionResizeMode(QHeaderView::Stretch);
  columns->setSectionResizeMode(0, QHeaderView::Fixed);
  m_ui->MenuTable->setColumnWidth(0, kRowNumberWidth);
  m_ui->MenuTable->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  // The binder first gets every state, so the window starts from the rules' whole picture; take()
  // then empties the changed list, so those names are not applied a second time.
  m_binder.applyAll(m_rules.states());
  m_rules.states().take();
  // The listener captures this, which is why the destructor clears it.
  m_rules.setChangeListener([this] { refresh(); });

  // Only what the user does reaches the rules: textEdited, activated and clicked are not sent
  // for the binder's own changes.
  connect(m_ui->MenuNumber, &QLineEdit::textEdited, this, [this](const QString& text) {
    act([&] { m_rules.menuNumberEdited(text.toStdString()); });
  });
  connect(m_ui->LoadMenuInfoBtn, &QPushButton::clicked, this,
          [this] { act([&] { m_rules.loadItem(); }); });
  connect(m_ui->MenuLevelBox, &QComboBox::activated, this,
          [this](int index) { act([&] { m_rules.chooseLevel(index); }); });
  connect(m_ui->MenuHideBox, &QComboBox::activated, this,
          [this](int index) { act([&] { m_rules.chooseHide(index); }); });
  connect(m_ui->LoadAllMenuInfoBtn, &QPushButton::clicked, this,
          [this] { act([&] { m_rules.readAll(); }); });
  connect(m_ui->UploadAllMenuBtn, &QPushButton::clicked, this,
          [this] { act([&] { m_rules.writeAll(); }); });
  connect(m_ui->MReadFBtn, &QPushButton::clicked, this,
          [this] { act([&] { m_rules.loadFile(); }); });
  connect(m_ui->MSaveFBtn, &QPushButton::clicked, this, [this] { act([&] { m_rules.saveAs(); }); });
  // A cell reached with the keys is chosen as one clicked.
  connect(m_ui->MenuTable, &QTableWidget::cellClicked, this,
          [this](int row, int column) { act([&] { m_rules.cellClicked(row, column); }); });
  // currentCellChanged also passes the previous row and column; only the new cell is handed on.
  connect(m_ui->MenuTable, &QTableWidget::currentCellChanged, this,
          [this](int row, int column) { act([&] { m_rules.cellClicked(row, column); }); });
  const QRadioButton* levels[] = {m_ui->LevelChooseBtn1, m_ui->LevelChooseBtn2,
                                  m_ui->LevelChooseBtn3};
  // The loop index is the value passed: LevelChooseBtn1 gives level 0 and LevelChooseBtn3 gives
  // level 2.
  for (int level = 0; level < 3; ++level) {
    connect(levels[level], &QRadioButton::clicked, this,
            [this, level] { act([&] { m_rules.checkLevel(level); }); });
  }
  const QRadioButton* hides[] = {m_ui->HideChooseBtn1, m_ui->HideChooseBtn2};
  for (int hide = 0; hide < 2; ++hide) {
    connect(hides[hide], &QRadioButton::clicked, this,
            [this, hide] { act([&] { m_rules.checkHide(hide); }); });
  }
  connect(m_ui->MEditOKBtn, &QPushButton::clicked, this, [this] { act([&] { m_rules.enter(); }); });
  // Return only closes the window; nothing reaches the rules.
  connect(m_ui->RetBtn, &QPushButton::clicked, this, &QWidget::close);
}

MenuPropertyWindow::~MenuPropertyWindow() {
  // Without this, a job result arriving after the window is gone would call refresh() on a
  // destroyed widget.
  m_rules.setChangeListener({});
}

// Also brings an already open window to the front and gives it focus.
void MenuPropertyWindow::open() {
  show();
  raise();
  activateWindow();
}

void MenuPropertyWindow::act(const std::function<void()>& action) {
  action();
  // A loop at rest would not reach the next scheduling point by itself.
  m_engine.restart();
  // Runs last, so that whatever the action and the restart changed is painted in one pass.
  refresh();
}

void MenuPropertyWindow::refresh() {
  m_binder.applyChanged(m_rules.states());
}

}  // namespace velkor::ui
