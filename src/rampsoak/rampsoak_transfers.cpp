// The ramp/soak window's transfers on the monitor engine, its table files, and how it follows
// the selected controller.
#include <filesystem>
#include <utility>
#include <variant>

#include "comm/messages.h"
#include "monitor/poll_decoder.h"
#include "monitor/transfer_jobs.h"
#include "monitor/write_jobs.h"
#include "rampsoak/rampsoak_screen.h"
#include "rampsoak/table_file.h"
#include "rampsoak/transfer_steps.h"

namespace velkor::rampsoak {

namespace {

// The poll kind that brings a model code 6 controller's start step and start pattern.
constexpr int kStartPointKind = 28;
constexpr std::string_view kDefaultExtension = ".r$s";

}  // namespace

// ---- transfers

monitor::JobReport RampSoakScreen::reportFor(int id) {
  // The engine may outlive these rules: a report that comes later finds nobody and says nothing.
  std::weak_ptr<RampSoakScreen*> alive = m_alive;
  return {[alive, id](int permille) {
            if (auto rules = alive.lock()) (*rules)->transferProgress(id, permille);
          },
          [alive, id](monitor::JobEnd end, std::string_view text) {
            if (auto rules = alive.lock()) (*rules)->transferEnded(id, end, text);
          }};
}

void RampSoakScreen::readPressed() {
  if (m_transfer || !selectedModel()) return;
  startTransfer(Transfer::Read);
}

void RampSoakScreen::writePressed() {
  if (m_transfer || !programForSelected()) return;
  startTransfer(Transfer::Write);
}

void RampSoakScreen::startTransfer(Transfer what) {
  if (!m_engine) return;
  const int slot = m_monitor.SelectedSlot;
  const int model = *selectedModel();
  const int id = m_nextTransferId++;
  std::unique_ptr<monitor::Job> job;
  if (what == Transfer::Read) {
    job = std::make_unique<monitor::RampSoakReadJob>(slot, model, reportFor(id));
  } else {
    job = std::make_unique<monitor::WriteSequenceJob>(
        slot, "ramp/soak write", writeSteps(m_program, model), false, reportFor(id));
  }
  m_transfer = Running{what, slot, model, id};
  showButtons();
  m_states.at("UpLoadLabelP").text =
      std::string(what == Transfer::Read ? comm::msg::ReadingNow : comm::msg::WritingNow);
  m_states.at("UpLoadLabelP").visible = true;
  m_states.at("UpLoadBarP").value = 0;
  m_states.at("UpLoadBarP").visible = true;
  m_states.at("ProgCurve").visible = false;
  // A job the engine does not take has been told it stopped, which ended the transfer again.
  m_engine->raise(std::move(job));
}

void RampSoakScreen::transferProgress(int id, int permille) {
  if (!m_transfer || m_transfer->id != id) return;
  m_states.at("UpLoadBarP").value = permille;
  notify();
}

void RampSoakScreen::transferEnded(int id, monitor::JobEnd end, std::string_view text) {
  if (!m_transfer || m_transfer->id != id) return;
  const Running ended = *m_transfer;
  m_transfer.reset();
  m_states.at("UpLoadBarP").visible = false;
  if (end == monitor::JobEnd::Finished) {
    m_states.at("UpLoadLabelP").visible = false;
    if (ended.what == Transfer::Read) {
      readComplete(ended);
    } else if (ended.model == 6) {
      m_states.at("ProgCurve").visible = true;
    }
  } else {
    // The bar going away must not look like success: the label says the transfer did not end.
    std::string why(text);
    if (end == monitor::JobEnd::Stopped || why.empty()) {
      why = ended.what == Transfer::Read ? kReadingStopped : kWritingStopped;
    }
    m_states.at("UpLoadLabelP").text = why;
    redrawCurve();
  }
  showButtons();
  notify();
}

void RampSoakScreen::readComplete(const Running& read) {
  takeRead(m_program, m_monitor.RampSoakReadBuffer, read.model);
  // Model code 6 keeps its start point in the parameter block, not in the program registers.
  if (read.model == 6) {
    if (const auto& start = m_startOf[static_cast<std::size_t>(read.slot)]) {
      m_program.StartPattern = start->pattern;
      m_program.StartStep = start->step;
    }
  }
  showTable();
}

void RampSoakScreen::notify() {
  if (m_changed) m_changed();
}

// ---- files

void RampSoakScreen::loadPressed() {
  const std::optional<int> model = selectedModel();
  if (m_transfer || !model) return;
  const std::optional<std::string> chosen =
      m_dialogs.chooseOpenFile(comm::msg::RampSoakFilesFilter.text);
  if (!chosen) return;
  auto read = readTableFile(*chosen, *model);
  if (const auto* problem = std::get_if<TableFileProblem>(&read)) {
    if (*problem == TableFileProblem::CannotOpen) {
      m_dialogs.askOkCancel(comm::msg::CannotOpenSeekRead, comm::msg::FileError);
    } else {
      m_dialogs.askOkCancel(comm::msg::FileLengthOrContentError, comm::msg::DataError);
    }
    return;
  }
  // The file's own start pattern and start step stay.
  m_program = std::get<RampSoakProgram>(std::move(read));
  showTable();
  showButtons();
}

void RampSoakScreen::saveAsPressed() {
  if (m_transfer || !programForSelected()) return;
  const std::optional<std::string> chosen =
      m_dialogs.chooseSaveFile(comm::msg::RampSoakFilesFilter.text);
  if (!chosen || chosen->empty()) return;
  std::filesystem::path path(*chosen);
  if (!path.has_extension()) path += kDefaultExtension;
  std::error_code error;
  if (std::filesystem::exists(path, error) &&
      !m_dialogs.askOkCancel(std::string(comm::msg::OverWriteFile) + path.filename().string())) {
    return;
  }
  if (!writeTableFile(path, m_program, *m_program.FilledFor).empty()) {
    m_dialogs.inform(comm::msg::FailToSaveFile);
  }
}

// ---- the engine's news

void RampSoakScreen::pollReply(int slot, monitor::Kind kind, std::span<const int> words) {
  if (monitor::number(kind) != kStartPointKind || slot != m_monitor.SelectedSlot) return;
  if (!m_monitor.isConnected(slot) ||
      m_monitor.Slots[static_cast<std::size_t>(slot)].modelCode() != 6)
    return;
  // A reply too short for its kind was not decoded into the block.
  const int needed = monitor::expectedWords(m_monitor, slot, kind);
  if (needed == 0 || static_cast<int>(words.size()) < needed) return;
  m_startOf[static_cast<std::size_t>(slot)] =
      StartPoint{m_monitor.Block.StartPattern, m_monitor.Block.StartStep};
}

void RampSoakScreen::selectionChanged() {
  followSelection();
}

void RampSoakScreen::slotIdentified(int slot) {
  if (slot >= 0 && slot < monitor::kSlotCount) m_startOf[static_cast<std::size_t>(slot)].reset();
  followSelection();
}

void RampSoakScreen::slotChanged() {
  for (int slot = 0; slot < monitor::kSlotCount; ++slot) {
    if (!m_monitor.isConnected(slot)) m_startOf[static_cast<std::size_t>(slot)].reset();
  }
  followSelection();
}

void RampSoakScreen::followSelection() {
  const std::optional<int> model = selectedModel();
  const bool mine = programForSelected();
  if (model && shapeFor(*model) != m_layout.shape) {
    layOut(shapeFor(*model));
  } else if (mine != m_tableShowsProgram) {
    showTable();
  }
  showButtons();
}

}  // namespace velkor::rampsoak
