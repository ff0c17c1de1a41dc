// The menu property window's rules: the single menu box, the table with its grid and edit box,
// the whole-table transfers and the menu setting files.
#include "menuprops/menu_properties.h"

#include <algorithm>
#include <array>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "comm/messages.h"
#include "menuprops/menu_file.h"
#include "monitor/menu_jobs.h"

namespace velkor::menuprops {

namespace {

// The controls' object names; each control's state is looked up by these names in m_states.
constexpr std::string_view kLoadButton = "LoadMenuInfoBtn";
constexpr std::string_view kLevelBox = "MenuLevelBox";
constexpr std::string_view kHideBox = "MenuHideBox";
constexpr std::string_view kReadAllButton = "LoadAllMenuInfoBtn";
constexpr std::string_view kWriteAllButton = "UploadAllMenuBtn";
constexpr std::string_view kLoadFileButton = "MReadFBtn";
constexpr std::string_view kSaveButton = "MSaveFBtn";
constexpr std::string_view kGrid = "MenuTable";
constexpr std::string_view kEditBox = "MenuEditBox";
constexpr std::array<std::string_view, monitor::kMenuLevelCount> kLevelChoices{
    "LevelChooseBtn1", "LevelChooseBtn2", "LevelChooseBtn3"};
constexpr std::array<std::string_view, monitor::kMenuHideCount> kHideChoices{"HideChooseBtn1",
                                                                             "HideChooseBtn2"};
constexpr std::string_view kEnterButton = "MEditOKBtn";
constexpr std::string_view kBar = "MenuBar";
constexpr std::string_view kBarLabel = "MenuBarLabel";

// The progress bar runs from 0 to 100, and paintProgress clamps reported positions into this
// range.
constexpr int kBarEnd = 100;
// writeProperty sends the value shifted above the code. For example, level 2 for code 205 is sent
// as 2<<12 | 205 = 8397.
constexpr int kPropertyShift = 12;

std::vector<std::string> texts(std::span<const std::string_view> items) {
  return {items.begin(), items.end()};
}

// Nothing in the table is shown or editable until a whole table is read or loaded.
screen::ControlStates designedWindow(std::vector<std::string> cells) {
  // Every control painted later is first given a state here; std::map's operator[] creates each
  // entry on first use.
  std::map<std::string, screen::ControlState, std::less<>> designed;
  auto at = [&designed](std::string_view name) -> screen::ControlState& {
    return designed[std::string(name)];
  };
  at(kLoadButton).hint = "Enter menu number first";
  at(kLoadButton).enabled = false;
  at(kLevelBox).items = texts(kLevelTexts);
  // An itemIndex of -1 means no entry is selected, which is how the boxes show that nothing has
  // been read.
  at(kLevelBox).itemIndex = -1;
  at(kLevelBox).enabled = false;
  at(kHideBox).items = texts(kHideTexts);
  at(kHideBox).itemIndex = -1;
  at(kHideBox).enabled = false;
  at(kReadAllButton).hint = "Load from KMS";
  at(kReadAllButton).enabled = true;
  at(kWriteAllButton).hint = "Write to KMS";
  at(kWriteAllButton).enabled = false;
  at(kLoadFileButton).enabled = true;
  at(kSaveButton).enabled = false;
  at(kGrid).items = std::move(cells);
  at(kEditBox).visible = false;
  at(kEditBox).enabled = false;
  for (std::string_view name : kLevelChoices) at(name).checked = false;
  for (std::string_view name : kHideChoices) at(name).checked = false;
  at(kEnterButton).enabled = true;
  at(kBar).maximum = kBarEnd;
  at(kBar).value = 0;
  at(kBar).visible = false;
  at(kBarLabel).visible = false;
  return screen::ControlStates(std::move(designed));
}

}  // namespace

// m_self points back at this object. Callbacks keep only a weak_ptr to it, so once the object and
// m_self are gone, lock() gives nothing and late job replies are dropped. The first grid shows
// names only, because no row is marked shown.
MenuProperties::MenuProperties(const monitor::MonitorState& monitor, comm::Dialogs& dialogs)
    : m_monitor(monitor),
      m_dialogs(dialogs),
      m_states(designedWindow(gridCells(MenuTable{}, ShownRows{}))),
      m_self(std::make_shared<MenuProperties*>(this)) {}

MenuProperties::~MenuProperties() = default;

void MenuProperties::changed() {
  // The change callback is optional; with none set, a change notifies no one.
  if (m_changed) m_changed();
}

bool MenuProperties::controllerReady() const {
  // A job is only raised when an engine is set, some controller is connected and the selected slot
  // is one of them.
  return m_engine && m_monitor.ConnectedCount > 0 && m_monitor.isConnected(m_monitor.SelectedSlot);
}

// ---- single menu box ----

void MenuProperties::menuNumberEdited(std::string_view text) {
  // Text that names no item gives nullopt, which disables the load button in paintSingleBoxes.
  m_typedCode = menuNumberCode(text);
  // The boxes belonged to the item typed before; a read still on its way is for that one.
  m_boxCode.reset();
  m_readGeneration += 1;
  m_shownLevel = m_shownHide = -1;
  paintSingleBoxes();
}

// The boxes are bound to the typed code and cleared even when no controller is ready. In that case
// nothing is read, and the boxes stay enabled with no selection.
void MenuProperties::loadItem() {
  if (!m_typedCode) return;
  const int code = *m_typedCode;
  m_boxCode = code;
  m_readGeneration += 1;
  m_shownLevel = m_shownHide = -1;
  m_levelChosen = m_hideChosen = false;
  paintSingleBoxes();
  if (!controllerReady()) return;
  // The generation and code are captured by value, so itemRead can tell whether this reply still
  // matches the current boxes.
  const std::weak_ptr<MenuProperties*> self = m_self;
  const int generation = m_readGeneration;
  m_engine->raise(std::make_unique<monitor::MenuReadOneJob>(
      m_monitor.SelectedSlot, code, [self, generation, code](int level, int hide) {
        if (const auto rules = self.lock()) (*rules)->itemRead(generation, code, level, hide);
      }));
}

void MenuProperties::itemRead(int generation, int code, int level, int hide) {
  // Any later loadItem or menuNumberEdited has raised m_readGeneration, so their replies' stale
  // generation drops them here.
  if (generation != m_readGeneration || m_boxCode != code) return;
  // A choice the user made while the read was on its way is the newer one: it is written after.
  if (!m_levelChosen) m_shownLevel = monitor::isMenuLevel(level) ? level : -1;
  if (!m_hideChosen) m_shownHide = monitor::isMenuHide(hide) ? hide : -1;
  paintSingleBoxes();
  changed();
}

void MenuProperties::chooseLevel(int itemIndex) {
  // A write is attempted only for a valid value that differs from the one shown, with an item
  // bound. The choice is kept only if the job is accepted; otherwise paintSingleBoxes puts the box
  // back on its previous selection.
  if (m_boxCode && monitor::isMenuLevel(itemIndex) && itemIndex != m_shownLevel &&
      writeProperty(monitor::kMenuLevelRegister, itemIndex, *m_boxCode)) {
    m_shownLevel = itemIndex;
    // Setting this flag stops a read reply that arrives later from overwriting the user's choice.
    m_levelChosen = true;
  }
  paintSingleBoxes();
}

void MenuProperties::chooseHide(int itemIndex) {
  if (m_boxCode && monitor::isMenuHide(itemIndex) && itemIndex != m_shownHide &&
      writeProperty(monitor::kMenuItemRegister, itemIndex, *m_boxCode)) {
    m_shownHide = itemIndex;
    m_hideChosen = true;
  }
  paintSingleBoxes();
}

bool MenuProperties::writeProperty(int reg, int value, int code) {
  if (!controllerReady()) return false;
  // Returns whether the engine took the job; the caller keeps the new value only on true.
  return m_engine->raise(std::make_unique<monitor::MenuWriteOneJob>(
      m_monitor.SelectedSlot, reg, value << kPropertyShift | code));
}

void MenuProperties::paintSingleBoxes() {
  // The load button needs a valid typed code, while both boxes need an item that has actually been
  // loaded.
  m_states.at(kLoadButton).enabled = m_typedCode.has_value();
  screen::ControlState& level = m_states.at(kLevelBox);
  level.enabled = m_boxCode.has_value();
  level.itemIndex = m_shownLevel;
  screen::ControlState& hide = m_states.at(kHideBox);
  hide.enabled = m_boxCode.has_value();
  hide.itemIndex = m_shownHide;
}

// ---- whole-table transfers ----

void MenuProperties::readAll() {
  // Only one whole-table transfer runs at a time, and a new one starts only when a controller is
  // ready.
  if (m_transfer != Transfer::None || !controllerReady()) return;
  startTransfer(Transfer::Reading);
  const std::weak_ptr<MenuProperties*> self = m_self;
  // Refused, its report has already ended the transfer.
  m_engine->raise(std::make_unique<monitor::MenuReadAllJob>(
      m_monitor.SelectedSlot,
      [self](int index) {
        if (const auto rules = self.lock()) (*rules)->takeReadRow(index);
      },
      transferReport()));
}

void MenuProperties::writeAll() {
  // Writing needs a complete table, from a full read or a loaded file; a partial read does not
  // count.
  if (m_transfer != Transfer::None || !m_tableReady || !controllerReady()) return;
  startTransfer(Transfer::Writing);
  // The job keeps its own copy: the table may be edited again once it has ended.
  m_engine->raise(std::make_unique<monitor::MenuWriteAllJob>(m_monitor.SelectedSlot, m_table.levels,
                                                             m_table.hides, transferReport()));
}

monitor::JobReport MenuProperties::transferReport() {
  const std::weak_ptr<MenuProperties*> self = m_self;
  monitor::JobReport report;
  // Each progress report moves the bar and then notifies the owner, so the screen is repainted.
  report.progress = [self](int position) {
    if (const auto rules = self.lock()) {
      (*rules)->paintProgress(position);
      (*rules)->changed();
    }
  };
  // Only the kind of ending matters here; the message text is ignored.
  report.ended = [self](monitor::JobEnd end, std::string_view) {
    if (const auto rules = self.lock()) (*rules)->transferEnded(end);
  };
  return report;
}

void MenuProperties::startTransfer(Transfer transfer) {
  m_transfer = transfer;
  // The bar is reset to 0 for each transfer, so a previous run's position never shows.
  m_states.at(kBar).value = 0;
  m_states.at(kBar).visible = true;
  screen::ControlState& label = m_states.at(kBarLabel);
  const bool reading = transfer == Transfer::Reading;
  label.text = reading ? "Loading" : "Writing";
  label.colour = reading ? screen::Colour::Green : screen::Colour::Red;
  label.visible = true;
  paintButtons();
}

void MenuProperties::takeReadRow(int index) {
  // Rows are taken only while reading, and only for valid indexes. A row reported after the
  // transfer ended, or out of range, is dropped.
  if (m_transfer != Transfer::Reading || index < 0 || index >= kItemCount) return;
  const auto at = static_cast<std::size_t>(index);
  // The row's values are copied from the monitor state's menu arrays into the window's own table,
  // and the row is marked shown.
  m_table.levels[at] = m_monitor.MenuLevels[at];
  m_table.hides[at] = m_monitor.MenuHides[at];
  m_shown[at] = true;
  paintGrid();
  changed();
}

void MenuProperties::transferEnded(monitor::JobEnd end) {
  // The kind of transfer is kept before it is reset, because only a finished read completes the
  // table.
  const Transfer ended = m_transfer;
  m_transfer = Transfer::None;
  m_states.at(kBar).visible = false;
  m_states.at(kBarLabel).visible = false;
  // A read that stopped part way leaves the rows it read, but not a whole table.
  if (ended == Transfer::Reading && end == monitor::JobEnd::Finished) tableComplete();
  paintButtons();
  changed();
}

void MenuProperties::paintProgress(int position) {
  // For example, a reported position of 130 shows as 100, and -5 shows as 0.
  m_states.at(kBar).value = std::clamp(position, 0, kBarEnd);
}

void MenuProperties::tableComplete() {
  m_tableReady = true;
  // The edit box shows what the table now holds for its item.
  showChoices();
}

// ---- files ----

void MenuProperties::loadFile() {
  // A file cannot be loaded during a transfer. A loaded file replaces the whole table and marks
  // every row shown.
  if (m_transfer != Transfer::None) return;
  const std::optional<std::string> chosen =
      m_dialogs.chooseOpenFile(comm::msg::MenuFilesFilter.text);
  if (!chosen) return;
  const MenuFileRead read = readMenuFile(*chosen);
  switch (read.problem) {
    case MenuFileProblem::CannotRead:
      // The dialog only tells the user; its OK or Cancel answer is not used.
      m_dialogs.askOkCancel(comm::msg::CannotOpenSeekRead, comm::msg::FileError);
      return;
    case MenuFileProblem::BadContent:
      m_dialogs.askOkCancel(comm::msg::FileLengthOrContentError, comm::msg::DataError);
      return;
    case MenuFileProblem::None:
      break;
  }
  m_table = read.table;
  m_shown.fill(true);
  paintGrid();
  // A file that passed every check is a complete table, so writing and saving become possible.
  tableComplete();
  paintButtons();
}

void MenuProperties::saveAs() {
  // A table being read is half the old one and half the new.
  if (!m_tableReady || m_transfer == Transfer::Reading) return;
  const std::optional<std::string> chosen =
      m_dialogs.chooseSaveFile(comm::msg::MenuFilesFilter.text);
  if (!chosen) return;
  // The extension is added before the overwrite check, so the question is about the file that will
  // really be written.
  const std::filesystem::path path = withMenuExtension(*chosen);
  std::error_code error;
  // If the existence check itself fails, exists returns false, and the save goes ahead without
  // asking.
  if (std::filesystem::exists(path, error) &&
      !m_dialogs.askOkCancel(std::string(comm::msg::OverWriteFile) + path.filename().string())) {
    return;
  }
  // Only the failure is reported; the reason text from writeMenuFile is dropped.
  if (!writeMenuFile(path, m_table).empty()) m_dialogs.inform(comm::msg::FailToSaveFile);
}

// ---- grid and edit box ----

void MenuProperties::cellClicked(int row, int column) {
  // A click on the header row or column keeps the current item. A click on a row past the editable
  // ones clears it, which disables the edit box.
  if (row < 1 || column < 1) return;
  m_edited = editableItemAt(row, column);
  showChoices();
  paintButtons();
}

void MenuProperties::showChoices() {
  // With no item selected, the check marks are left as they were.
  if (!m_edited) return;
  const auto at = static_cast<std::size_t>(*m_edited);
  const bool levelShown = m_shown[at] && monitor::isMenuLevel(m_table.levels[at]);
  const bool hideShown = m_shown[at] && monitor::isMenuHide(m_table.hides[at]);
  // An item whose level cell is empty has nothing to offer.
  m_levelChoice = levelShown ? m_table.levels[at] : -1;
  // The hide choice is offered only when the level cell also shows a value, matching the comment
  // above.
  m_hideChoice = levelShown && hideShown ? m_table.hides[at] : -1;
  for (int level = 0; level < monitor::kMenuLevelCount; ++level) {
    m_states.at(kLevelChoices[static_cast<std::size_t>(level)]).checked = m_levelChoice == level;
  }
  for (int hide = 0; hide < monitor::kMenuHideCount; ++hide) {
    m_states.at(kHideChoices[static_cast<std::size_t>(hide)]).checked = m_hideChoice == hide;
  }
}

void MenuProperties::checkLevel(int level) {
  // During a transfer, or with no item selected, a click does not change the choice; the loop
  // below then restores the previous checks.
  if (m_transfer == Transfer::None && m_edited && monitor::isMenuLevel(level)) {
    m_levelChoice = level;
  }
  // The choices are one group: exactly the chosen one is checked, also after a second click.
  for (int l = 0; l < monitor::kMenuLevelCount; ++l) {
    m_states.at(kLevelChoices[static_cast<std::size_t>(l)]).checked = m_levelChoice == l;
  }
}

void MenuProperties::checkHide(int hide) {
  if (m_transfer == Transfer::None && m_edited && monitor::isMenuHide(hide)) {
    m_hideChoice = hide;
  }
  for (int h = 0; h < monitor::kMenuHideCount; ++h) {
    m_states.at(kHideChoices[static_cast<std::size_t>(h)]).checked = m_hideChoice == h;
  }
}

void MenuProperties::enter() {
  // Enter changes only the local table, not the controller; changes reach the controller through
  // writeAll, or a file through saveAs.
  if (m_transfer != Transfer::None || !m_edited) return;
  const auto at = static_cast<std::size_t>(*m_edited);
  // A choice of -1 leaves that field as it was. The row is still marked shown, so any stored value
  // that is out of range shows as an empty cell.
  if (m_levelChoice >= 0) m_table.levels[at] = static_cast<std::uint8_t>(m_levelChoice);
  if (m_hideChoice >= 0) m_table.hides[at] = static_cast<std::uint8_t>(m_hideChoice);
  m_shown[at] = true;
  paintGrid();
}

void MenuProperties::paintGrid() {
  m_states.at(kGrid).items = gridCells(m_table, m_shown);
}

// Saving is allowed while writing, because the table is then complete, but not while reading. The
// edit box becomes visible once a table is complete, and it is enabled only when idle with an item
// selected.
void MenuProperties::paintButtons() {
  const bool running = m_transfer != Transfer::None;
  m_states.at(kReadAllButton).enabled = !running;
  m_states.at(kWriteAllButton).enabled = !running && m_tableReady;
  m_states.at(kLoadFileButton).enabled = !running;
  m_states.at(kSaveButton).enabled = m_tableReady && m_transfer != Transfer::Reading;
  m_states.at(kEditBox).visible = m_tableReady;
  m_states.at(kEditBox).enabled = !running && m_edited.has_value();
  m_states.at(kEnterButton).enabled = !running;
}

}  // namespace velkor::menuprops
