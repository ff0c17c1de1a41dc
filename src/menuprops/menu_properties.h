#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "comm/dialogs.h"
#include "menuprops/menu_grid.h"
#include "menuprops/menu_items.h"
#include "monitor/job.h"
#include "monitor/monitor_commands.h"
#include "monitor/monitor_state.h"
#include "screen/control_state.h"

namespace velkor::menuprops {

// The menu property window without its widgets: the single menu box (one item read and written
// on its own), the table of all 93 items with its grid and edit box, the whole-table read and
// write through the monitor engine, and the menu setting files.
//
// The table belongs to these rules and lasts for the whole run; the engine's menu jobs carry it
// to and from the selected controller. One transfer at a time: while a read-all or a write-all
// runs, neither starts again, and the table is neither edited nor replaced by a file. A transfer
// stays with the controller it started on: the engine ends it when that controller is deselected,
// readdressed or dropped, or the monitor starts afresh, and these rules then show it ended.
//
// Every entry below is a user's own action. Job results arrive from the engine; after them the
// change listener is told, so the window repaints. Hand states().take() to a binder after each
// call.
class MenuProperties {
 public:
  enum class Transfer { None, Reading, Writing };

  MenuProperties(const monitor::MonitorState& monitor, comm::Dialogs& dialogs);
  ~MenuProperties();
  MenuProperties(const MenuProperties&) = delete;
  MenuProperties& operator=(const MenuProperties&) = delete;

  void setEngine(monitor::MonitorCommands* engine) { m_engine = engine; }
  // Told after states changed by the engine rather than by an entry.
  void setChangeListener(std::function<void()> listener) { m_changed = std::move(listener); }
  screen::ControlStates& states() { return m_states; }
  const screen::ControlStates& states() const { return m_states; }

  // Single menu box
  void menuNumberEdited(std::string_view text);
  void loadItem();
  void chooseLevel(int itemIndex);  // MenuLevelBox
  void chooseHide(int itemIndex);   // MenuHideBox

  // Table box
  void readAll();
  void writeAll();
  void loadFile();
  void saveAs();
  void cellClicked(int row, int column);
  void checkLevel(int level);  // LevelChooseBtn1..3: levels 0..2
  void checkHide(int hide);    // HideChooseBtn1, 2: attributes 0, 1
  void enter();

  const MenuTable& table() const { return m_table; }
  Transfer transfer() const { return m_transfer; }
  // The item the edit box works on.
  std::optional<int> editedItem() const { return m_edited; }

 private:
  bool controllerReady() const;
  void startTransfer(Transfer transfer);
  monitor::JobReport transferReport();
  void transferEnded(monitor::JobEnd end);
  void takeReadRow(int index);
  void itemRead(int generation, int code, int level, int hide);
  bool writeProperty(int reg, int value, int code);
  void tableComplete();
  void showChoices();
  void paintGrid();
  void paintButtons();
  void paintProgress(int position);
  void paintSingleBoxes();
  void changed();

  const monitor::MonitorState& m_monitor;
  comm::Dialogs& m_dialogs;
  monitor::MonitorCommands* m_engine = nullptr;
  std::function<void()> m_changed;
  screen::ControlStates m_states;
  // Job reports hold a weak reference: a report that comes after these rules are gone is dropped.
  std::shared_ptr<MenuProperties*> m_self;

  MenuTable m_table;
  ShownRows m_shown{};
  bool m_tableReady = false;  // a whole table was read or loaded
  Transfer m_transfer = Transfer::None;
  std::optional<int> m_edited;
  int m_levelChoice = -1;
  int m_hideChoice = -1;

  std::optional<int> m_typedCode;  // MenuNumber names an item
  std::optional<int> m_boxCode;    // the item the two boxes belong to, since "Load"
  int m_readGeneration = 0;        // a read answered after another "Load" or typing is dropped
  int m_shownLevel = -1;
  int m_shownHide = -1;
  bool m_levelChosen = false;  // by the user since "Load"
  bool m_hideChosen = false;
};

}  // namespace velkor::menuprops
