#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "monitor/job.h"

namespace velkor::monitor {

inline constexpr int kMenuItemRegister = 0x112A;
inline constexpr int kMenuLevelRegister = 0x112B;
// Levels 0 "Operation", 1 "Regulation", 2 "Initial setting"; attributes 0 "Hide", 1 "Show".
inline constexpr int kMenuLevelCount = 3;
inline constexpr int kMenuHideCount = 2;

// One property of every menu item, by item index.
using MenuColumn = std::array<std::uint8_t, kMenuItemCount>;

inline bool isMenuLevel(int value) {
  return value >= 0 && value < kMenuLevelCount;
}
inline bool isMenuHide(int value) {
  return value >= 0 && value < kMenuHideCount;
}

// Reading one menu item: select it, read its level, read its hide attribute.
class MenuItemReader {
 public:
  void start(int code) {
    m_code = code;
    m_selected = m_levelRead = false;
  }
  JobRequest next() const;
  // True when the item is complete: level() and hide() hold its values.
  bool taken(int word);
  int level() const { return m_level; }
  int hide() const { return m_hide; }

 private:
  int m_code = 0;
  bool m_selected = false;
  bool m_levelRead = false;
  int m_level = 0;
  int m_hide = 0;
};

// The level and hide attribute of one menu item of the selected controller.
class MenuReadOneJob : public Job {
 public:
  using Result = std::function<void(int level, int hide)>;
  MenuReadOneJob(int slot, int code, Result result, JobReport report = {});
  std::string_view name() const override { return "menu read"; }
  JobRequest next(const MonitorState& state) override;
  void taken(MonitorState& state, int word) override;

 private:
  MenuItemReader m_reader;
  Result m_result;
};

// All 93 items into the monitor's menu tables, item codes 101..126, 201..235, 301..332. Each
// row is reported as it comes in; progress is the menu bar's position, index x 10 / 9.
class MenuReadAllJob : public Job {
 public:
  using Row = std::function<void(int index)>;
  MenuReadAllJob(int slot, Row row, JobReport report = {});
  std::string_view name() const override { return "menu read"; }
  JobRequest next(const MonitorState& state) override;
  void taken(MonitorState& state, int word) override;

 private:
  MenuItemReader m_reader;
  Row m_row;
  int m_index = 0;
};

// All 93 items from the tables it was given: per item the hide attribute with the code, then the
// level with the code. A value no controller has is not written, as it would spill into the code
// (a level of 2 + 16 reads as an item select). Progress as for the read.
class MenuWriteAllJob : public Job {
 public:
  MenuWriteAllJob(int slot, const MenuColumn& levels, const MenuColumn& hides,
                  JobReport report = {});
  std::string_view name() const override { return "menu write"; }
  JobRequest next(const MonitorState& state) override;
  void taken(MonitorState& state, int word) override;

 private:
  struct Step {
    int index;
    int reg;
    int value;
  };
  std::vector<Step> m_steps;
  std::size_t m_done = 0;
};

// One property of one item, chosen in the single menu box: register 0x112A (hide) or 0x112B
// (level) with (value << 12) OR code. Every choice is written in turn; none replaces another.
class MenuWriteOneJob : public Job {
 public:
  MenuWriteOneJob(int slot, int reg, int value, JobReport report = {})
      : Job(slot, std::move(report)), m_reg(reg), m_value(value) {}
  std::string_view name() const override { return "menu write"; }
  JobRequest next(const MonitorState& state) override;
  void taken(MonitorState& state, int word) override;

  int reg() const { return m_reg; }
  int value() const { return m_value; }

 private:
  int m_reg;
  int m_value;
};

}  // namespace velkor::monitor
