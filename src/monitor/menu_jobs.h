#pragma once

#include <functional>

#include "monitor/job.h"

namespace velkor::monitor {

inline constexpr int kMenuItemRegister = 0x112A;
inline constexpr int kMenuLevelRegister = 0x112B;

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

// All 93 items from the monitor's menu tables: per item the hide attribute with the code, then
// the level with the code.
class MenuWriteAllJob : public Job {
 public:
  explicit MenuWriteAllJob(int slot, JobReport report = {}) : Job(slot, std::move(report)) {}
  std::string_view name() const override { return "menu write"; }
  JobRequest next(const MonitorState& state) override;
  void taken(MonitorState& state, int word) override;

 private:
  int m_index = 0;
  bool m_levelPhase = false;
};

}  // namespace velkor::monitor
