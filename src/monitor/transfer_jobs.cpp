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

}  // namespace

int UploadJob::total(const Slot& slot) {
  if (slot.modelCode() != 6) return kByteStreamReplies;
  return slot.FirmwareVersion >= kModel6LongFirmware ? kModel6UploadLong : kModel6UploadShort;
}

JobRequest UploadJob::next(const MonitorState& state) {
  const int model = state.Slots[slot()].modelCode();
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
  setProgress(m_count * 1000 / (m_halfScale ? 512 : all));
  if (m_count >= all) {
    m_set.dataSize = setDataSizeFor(target);
    writeTrailer(m_set.bytes, static_cast<std::size_t>(m_set.dataSize), target.FamilyTag,
                 target.FirmwareVersion);
    state.Parameters = m_set;
    finish(JobEnd::Finished);
  }
}

RampSoakReadJob::RampSoakReadJob(int slot, JobReport report)
    : Job(slot, std::move(report)),
      m_upload(slot, JobReport{[this](int permille) { setProgress(permille); }, {}}) {
  m_upload.setHalfScale(true);
}

JobRequest RampSoakReadJob::next(const MonitorState& state) {
  const int model = state.Slots[slot()].modelCode();
  if (model == 6) return JobRequest::read(kModel6RampSoakRegister + m_count);
  if (!m_upload.ended()) return m_upload.next(state);
  return JobRequest::read(kRampSoakStreamRegister);
}

void RampSoakReadJob::taken(MonitorState& state, int word) {
  const Slot& target = state.Slots[slot()];
  const int high = (word >> 8) & 0xFF;
  const int low = word & 0xFF;
  if (target.modelCode() == 6) {
    // Big-endian words first, then one byte per reply.
    if (m_count < kModel6RampSoakWords) {
      state.RampSoakReadBuffer[2 * static_cast<std::size_t>(m_count)] =
          static_cast<std::uint8_t>(high);
      state.RampSoakReadBuffer[2 * static_cast<std::size_t>(m_count) + 1] =
          static_cast<std::uint8_t>(low);
    } else {
      state.RampSoakReadBuffer[512 + static_cast<std::size_t>(m_count)] =
          static_cast<std::uint8_t>(low);
    }
    m_count += 1;
    setProgress(m_count * 1000 / kModel6RampSoakReplies);
    if (m_count >= kModel6RampSoakReplies) finish(JobEnd::Finished);
    return;
  }
  if (!m_upload.ended()) {
    m_upload.taken(state, word);
    return;
  }
  state.RampSoakReadBuffer[static_cast<std::size_t>(high)] = static_cast<std::uint8_t>(low);
  m_count += 1;
  setProgress((m_count + 256) * 1000 / 512);
  if (m_count >= kByteStreamReplies) {
    writeTrailer(state.RampSoakReadBuffer, 256, target.FamilyTag, target.FirmwareVersion);
    finish(JobEnd::Finished);
  }
}

}  // namespace velkor::monitor
