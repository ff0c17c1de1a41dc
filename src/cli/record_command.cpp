/*
 * Implements `velkor-cli record`. The parser fills RecordArguments, and RecordRun acts as the
 * SamplingEngine's observer: each finished cycle is printed as a line and written through the
 * RecordWriter. start must come first; it checks where the file goes, fills the slots and header,
 * opens the line through the engine and creates the file. finish ends a normal run, while
 * recordingStopped and start's failures end it as failed. Every ending passes through end, which
 * reports the sample count and calls done at most once, guarded by m_ended.
 */
#include "cli/record_command.h"

#include <cstdio>
#include <system_error>

#include "cli/backup_command.h"
#include "comm/messages.h"

namespace velkor::cli {

namespace {

// Period 0 means half a second; other values are whole seconds, e.g. 5 gives "5 s".
std::string periodText(int period) {
  return period == 0 ? "0.5 s" : std::to_string(period) + " s";
}

std::string formatName(recorder::RecordFormat format) {
  return format == recorder::RecordFormat::Csv ? "CSV" : "binary";
}

}  // namespace

std::string recordUsage() {
  return "usage: velkor-cli record --port PATH|COMn\n" + std::string(lineOptionsUsage()) +
         "         --address A[,B...] --period SECONDS --out FILE.rec|FILE.csv [--seconds N]"
         " [--yes]\n"
         "  Records the process value of up to ten controllers (slots 1..10 in order; address 0\n"
         "  leaves a slot empty) every SECONDS (0..99, 0 is half a second), as the recorder\n"
         "  window does, into FILE: the record format, or CSV when its name ends in \".csv\". An\n"
         "  existing file is replaced only with --yes. One line per sample on standard output:\n"
         "  its number, its time and address=value for each slot (Err once given up); failed\n"
         "  transactions on standard error. Ends after N seconds or at Ctrl-C. Exits 0 when\n"
         "  the recording ran to its end with every sample in the file, 1 when nothing could be\n"
         "  recorded, the recording stopped by itself or the file lost samples.\n";
}

std::variant<RecordArguments, UsageError> parseRecordArguments(
    const std::vector<std::string>& args) {
  RecordArguments r;
  bool period = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--yes") {
      r.yes = true;
      continue;
    }
    if (!a.starts_with("--")) return UsageError{"unexpected argument " + a};
    if (i + 1 >= args.size()) return UsageError{a + " needs a value"};
    const std::string& v = args[++i];
    if (auto taken = takeLineOption(a, v, r)) {
      if (!taken->empty()) return UsageError{*taken};
    } else if (a == "--address") {
      // A repeated --address replaces the earlier list instead of adding to it.
      r.addresses.clear();
      std::size_t from = 0;
      // Splitting on commas with "<=" lets a trailing empty part, as in "1,", reach numberIn
      // instead of being skipped.
      while (from <= v.size()) {
        const std::size_t comma = v.find(',', from);
        const std::string part =
            v.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        auto n = numberIn(part, 0, 247);
        if (!n) return UsageError{"--address takes up to ten addresses 0..247, e.g. 1,0,5"};
        r.addresses.push_back(static_cast<int>(*n));
        if (comma == std::string::npos) break;
        from = comma + 1;
      }
      // The count is checked only once the whole list is split; each single address may be 0..247.
      if (r.addresses.size() > recorder::kSlotCount) {
        return UsageError{"--address takes at most ten addresses"};
      }
    } else if (a == "--period") {
      auto n = numberIn(v, 0, 99);
      if (!n) return UsageError{"--period takes 0..99 seconds (0 is half a second)"};
      r.period = static_cast<int>(*n);
      period = true;
    } else if (a == "--out") {
      if (v.empty()) return UsageError{"--out needs a file name"};
      r.out = v;
    } else if (a == "--seconds") {
      auto n = numberIn(v, 1, 10'000'000);
      if (!n) return UsageError{"--seconds takes a whole number of seconds"};
      r.seconds = static_cast<int>(*n);
    } else {
      return UsageError{"unknown option " + a};
    }
  }
  if (r.port.empty()) return UsageError{"--port is required"};
  // --seconds is optional; without it the run lasts until finish is called.
  if (r.addresses.empty() || !period || r.out.empty()) {
    return UsageError{"--address, --period and --out are required"};
  }
  bool any = false;
  // A list of only zeros would leave every slot empty, so at least one address other than 0 is
  // required.
  for (int a : r.addresses) any = any || a != 0;
  if (!any) return UsageError{"--address needs an address other than 0"};
  return r;
}

// m_slots is declared before m_engine, so it exists when the engine is given it. The timer's
// handler is then pointed at the engine's sampleTick.
RecordRun::RecordRun(comm::SerialPort& port, const comm::Clock& clock, comm::RepeatingTimer& timer,
                     const recorder::TimeOfDaySource& time, comm::Framing framing,
                     const RecordArguments& args, Print out, Print err, Done done)
    : m_timer(timer),
      m_framing(framing),
      m_args(args),
      m_out(std::move(out)),
      m_err(std::move(err)),
      m_done(std::move(done)),
      m_writer(time),
      m_engine(std::make_unique<recorder::SamplingEngine>(
          port, clock, timer, time, m_slots, static_cast<recorder::SamplingObserver&>(*this))) {
  // The window's controller owns the timer's handler; here it only samples.
  m_timer.setHandler([this] { m_engine->sampleTick(); });
}

// Setting m_ended first silences errorMessage and turns end and finish into no-ops while the
// engine is torn down. The handler is cleared last so the timer no longer calls into this object.
RecordRun::~RecordRun() {
  m_ended = true;
  m_engine.reset();
  m_timer.setHandler({});
}

bool RecordRun::precheck() {
  // What would keep the file from being made is found before the line is used.
  std::error_code error;
  const std::filesystem::path& out = m_args.out;
  // A bare file name has no parent path, so the current folder is checked instead.
  const std::filesystem::path folder =
      out.has_parent_path() ? out.parent_path() : std::filesystem::path(".");
  // With an error_code, a failed query returns false instead of throwing, so a folder that cannot
  // be queried reads as missing.
  if (std::filesystem::is_directory(out, error)) {
    m_err(out.string() + " is a folder");
    return false;
  }
  if (!std::filesystem::is_directory(folder, error)) {
    m_err("no folder " + folder.string());
    return false;
  }
  // The answer comes from CommandLineDialogs, built with the --yes flag and the err printer; a
  // refusal leaves the file untouched.
  if (std::filesystem::exists(out, error)) {
    CommandLineDialogs terminal(m_args.yes, m_err);
    comm::Dialogs& dialogs = terminal;
    if (!dialogs.askOkCancel(std::string(comm::msg::OverWriteFile) + out.filename().string(), {})) {
      m_err("nothing recorded, " + out.string() + " left as it was");
      return false;
    }
  }
  return true;
}

bool RecordRun::start(const comm::LineSettings& line) {
  if (!precheck()) {
    end(kExitFailed);
    return false;
  }
  // Slots are filled from 0 in the order given; slots beyond the list are left as they were.
  for (std::size_t i = 0; i < m_args.addresses.size(); ++i) {
    m_slots[i].address = static_cast<std::uint8_t>(m_args.addresses[i]);
    m_header.addresses[i] = m_slots[i].address;
  }
  m_header.period = m_args.period;
  // Nothing has been created yet, so a line that will not open leaves no file behind.
  if (!m_engine->start({line, m_framing}, m_args.period)) {
    m_err("cannot open " + m_engine->openError());
    end(kExitFailed);
    return false;
  }
  for (const auto& warning : m_engine->openWarnings()) m_err("warning: " + warning);
  // Before any reply can come: the header leads the file.
  if (!m_writer.create(m_args.out.string(), m_header)) {
    // The engine is already running at this point, so it is stopped before the run ends.
    m_engine->stop();
    m_err("cannot create " + m_args.out.string());
    end(kExitFailed);
    return false;
  }
  // Zero addresses are left out of the announcement. "address" becomes "addresses" once the list
  // holds a comma, e.g. "1, 5".
  std::string addresses;
  for (int a : m_args.addresses) {
    if (a == 0) continue;
    addresses += (addresses.empty() ? "" : ", ") + std::to_string(a);
  }
  m_err("recording address" + std::string(addresses.find(',') == std::string::npos ? " " : "es ") +
        addresses + " every " + periodText(m_args.period) + " into " + m_args.out.string() + " (" +
        formatName(m_writer.format()) + ")");
  return true;
}

// A run already ended by a failed start or by the engine stopping is left alone.
void RecordRun::finish() {
  if (m_ended) return;
  m_engine->stop();
  m_writer.close();
  // Without any stored value the run fails even if cycles were counted, since no controller
  // answered.
  if (!m_anyValue) {
    m_err("nothing recorded: no controller answered");
    end(kExitFailed);
    return;
  }
  // Otherwise only a failed write decides the exit code.
  end(m_writeFailed ? kExitFailed : kExitOk);
}

void RecordRun::end(int exitCode) {
  if (m_ended) return;
  // The kept count is named only when samples missed the file: 5 samples with 3 written gives "5
  // samples, the first 3, in FILE".
  if (m_samples > 0) {
    m_err(std::to_string(m_samples) + (m_samples == 1 ? " sample" : " samples") +
          (m_inFile == m_samples ? "" : ", the first " + std::to_string(m_inFile) + ",") + " in " +
          m_args.out.string());
  }
  // Set before done runs, so any later end, finish or errorMessage call does nothing.
  m_ended = true;
  m_done(exitCode);
}

void RecordRun::valueStored(int, int, long long) {
  m_anyValue = true;
}

void RecordRun::errorMessage(std::string_view text) {
  if (!m_ended) m_err(std::string(text));
}

// slot is zero-based while the message counts devices from 1, so slot 0 is device 1.
void RecordRun::slotGivenUp(int slot) {
  m_err("device " + std::to_string(slot + 1) + " (address " +
        std::to_string(m_header.addresses[static_cast<std::size_t>(slot)]) +
        ") given up after 3 failed transactions in a row: Err from now on");
}

void RecordRun::cycleEnded(const recorder::SampleRecord& record, const recorder::TimeBytes& time,
                           long long sampleCount, bool& clearRecord) {
  // When sampleCount is 0 the printed line starts with 1.
  m_samples = sampleCount + 1;
  char head[48];
  // The three time bytes print as two-digit fields, e.g. "12  08:05:30".
  std::snprintf(head, sizeof head, "%lld  %02u:%02u:%02u", m_samples, time[0], time[1], time[2]);
  std::string text = head;
  for (int slot = 0; slot < recorder::kSlotCount; ++slot) {
    const int address = m_header.addresses[static_cast<std::size_t>(slot)];
    // Empty slots are left out, so the line lists only the addresses recorded.
    if (address == 0) continue;
    text +=
        "  " + std::to_string(address) + "=" + recorder::valueText(recorder::valueOf(record, slot));
  }
  m_out(text);
  if (!m_writer.isOpen()) return;
  if (m_writer.write(record)) {
    ++m_inFile;
    // clearRecord is set only after a successful write; after a failure or once the file is closed
    // it stays as the engine passed it.
    clearRecord = true;
    return;
  }
  // Said once; the values still come on out.
  m_writeFailed = true;
  // m_inFile keeps the count written before the failure, and end reports that count as the samples
  // kept.
  m_writer.close();
  m_err("cannot write to " + m_args.out.string() + ": it keeps the first " +
        std::to_string(m_inFile) + " samples; sampling goes on without saving");
}

void RecordRun::recordingStopped(recorder::StopCause, std::string_view reason) {
  m_writer.close();
  m_err("recording stopped: " + std::string(reason));
  // The engine stopping on its own always ends the run as failed, whatever the cause.
  end(kExitFailed);
}

}  // namespace velkor::cli
