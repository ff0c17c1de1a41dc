/*
 * Reads a controller's parameter set or its ramp/soak programs, one register reply at a time, for
 * the job runner that calls next for each request and taken with each reply word. UploadJob fills
 * a private ParameterSet and copies it into the state's parameter buffer only once every reply is
 * in. RampSoakReadJob holds an UploadJob and, for models other than 6, lets it run to its end
 * before its own replies. The upload's progress is then reported through the outer job, scaled
 * over the whole read. Until then the shared buffers are left untouched.
 */
#include "monitor/transfer_jobs.h"

#include "monitor/write_jobs.h"

namespace velkor::monitor {

namespace {
constexpr int kModel6UploadShort = 108;
constexpr int kModel6UploadLong = 138;
constexpr int kModel6LongFirmware = 0x250;
constexpr int kByteStreamReplies = 256;
constexpr int kByteStreamRegister = 0x474C;
constexpr int kModel0UploadRegister = 0x472F;
constexpr int kModel6UploadRegister = 0x1001;
constexpr int kRampSoakStreamRegister = 0x474D;
constexpr int kModel6RampSoakRegister = 0x1200;
constexpr int kModel6RampSoakReplies = 560;
constexpr int kModel6RampSoakWords = 512;
// Start pattern, then the last steps, loop counts and link patterns of patterns 0..7.
constexpr int kStreamPatternFirstRegister = 0x4767;
constexpr int kStreamPatternRegisters = 25;

}  // namespace

int UploadJob::total(const Slot& slot) {
  // Models other than 6 always take 256 replies, whatever the firmware.
  if (slot.modelCode() != 6) return kByteStreamReplies;
  return slot.FirmwareVersion >= kModel6LongFirmware ? kModel6UploadLong : kModel6UploadShort;
}

JobRequest UploadJob::next(const MonitorState& state) {
  const int model = state.Slots[slot()].modelCode();
  // Model code 0 sends the unlock request first; its reply is consumed in taken without being
  // counted.
  if (model == 0 && !m_unlocked) return unlockRequest(state, slot());
  if (model == 6) {
    // Words 0..59 from 0x1001, then from 0x1100 on.
    return JobRequest::read(m_count < 60 ? kModel6UploadRegister + m_count : 0x10C4 + m_count);
  }
  return JobRequest::read(model == 0 ? kModel0UploadRegister : kByteStreamRegister);
}

void UploadJob::taken(MonitorState& state, int word) {
  const Slot& target = state.Slots[slot()];
  if (target.modelCode() == 0 && !m_unlocked) {
    m_unlocked = true;
    return;
  }
  const int high = (word >> 8) & 0xFF;
  const int low = word & 0xFF;
  const int all = total(target);
  if (target.modelCode() == 6) {
    // Little-endian words, as the backup file keeps them.
    const std::size_t at = 2 * static_cast<std::size_t>(m_count);
    m_set.bytes[at] = static_cast<std::uint8_t>(low);
    m_set.bytes[at + 1] = static_cast<std::uint8_t>(high);
  } else {
    // Each reply carries its own buffer index.
    m_set.bytes[static_cast<std::size_t>(high)] = static_cast<std::uint8_t>(low);
  }
  m_count += 1;
  // Example: model 6 before firmware 0x250, after 54 replies: 54 * 1000 / 108 = 500 permille.
  setProgress(m_count * 1000 / (m_progressScale > 0 ? m_progressScale : all));
  if (m_count >= all) {
    // The trailer goes right after the data size for this controller, so dataSize must be set
    // before writeTrailer.
    m_set.dataSize = setDataSizeFor(target);
    writeTrailer(m_set.bytes, static_cast<std::size_t>(m_set.dataSize), target.FamilyTag,
                 target.FirmwareVersion);
    // The whole set is copied at once, so a stopped upload never leaves a partial buffer.
    state.Parameters = m_set;
    finish(JobEnd::Finished);
  }
}

int RampSoakReadJob::total(int modelCode) {
  return modelCode == 6 ? kModel6RampSoakReplies : 2 * kByteStreamReplies + kStreamPatternRegisters;
}

RampSoakReadJob::RampSoakReadJob(int slot, int modelCode, JobReport report)
    : Job(slot, std::move(report)),
      m_model(modelCode),
      m_upload(slot, JobReport{[this](int permille) { setProgress(permille); }, {}}) {
  // Example: model 0, 256 upload replies over 537 gives 476 permille when the ramp/soak part
  // begins.
  m_upload.setProgressScale(total(modelCode));
}

JobRequest RampSoakReadJob::next(const MonitorState& state) {
  if (m_model == 6) return JobRequest::read(kModel6RampSoakRegister + m_count);
  if (!m_upload.ended()) return m_upload.next(state);
  if (m_count < kByteStreamReplies) return JobRequest::read(kRampSoakStreamRegister);
  // m_count 256 reads 0x4767, and the last reply (m_count 280) reads 0x477F.
  return JobRequest::read(kStreamPatternFirstRegister + m_count - kByteStreamReplies);
}

void RampSoakReadJob::taken(MonitorState& state, int word) {
  const Slot& target = state.Slots[slot()];
  // Identified as another model meanwhile: its registers mean something else.
  if (target.modelCode() != m_model) {
    finish(JobEnd::Stopped);
    return;
  }
  const auto high = static_cast<std::uint8_t>((word >> 8) & 0xFF);
  const auto low = static_cast<std::uint8_t>(word & 0xFF);
  const auto count = static_cast<std::size_t>(m_count);
  if (m_model == 6) {
    // Big-endian words first, then one byte per reply.
    if (m_count < kModel6RampSoakWords) {
      m_bytes[2 * count] = high;
      m_bytes[2 * count + 1] = low;
    } else {
      // Reply 512 lands at byte 1024, reply 559 at byte 1071.
      m_bytes[kModel6PatternBytesAt + count - kModel6RampSoakWords] = low;
    }
    m_count += 1;
    setProgress(m_count * 1000 / kModel6RampSoakReplies);
    if (m_count >= kModel6RampSoakReplies) {
      state.RampSoakReadBuffer = m_bytes;
      finish(JobEnd::Finished);
    }
    return;
  }
  if (!m_upload.ended()) {
    // m_count stays 0 while the upload runs; the upload writes the parameter buffer itself when it
    // finishes.
    m_upload.taken(state, word);
    return;
  }
  if (m_count < kByteStreamReplies) {
    // Each reply carries its own byte index.
    m_bytes[high] = low;
  } else {
    // Reply 256 lands at byte 260, after the four trailer bytes.
    m_bytes[kStreamPatternBytesAt + count - kByteStreamReplies] = low;
  }
  m_count += 1;
  const int all = total(m_model);
  setProgress((kByteStreamReplies + m_count) * 1000 / all);
  // The trailer is written once, when the 256 index/value pairs are all in, into bytes 256..259.
  if (m_count == kByteStreamReplies) {
    writeTrailer(m_bytes, kStreamTrailerAt, target.FamilyTag, target.FirmwareVersion);
  }
  // Ends at m_count 281: 256 + 281 = 537.
  if (kByteStreamReplies + m_count >= all) {
    state.RampSoakReadBuffer = m_bytes;
    finish(JobEnd::Finished);
  }
}

}  // namespace velkor::monitor
