#include "comm/comm_settings.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <system_error>

namespace velkor::comm {

int encodeCommSettings(const CommSettingsChoice& c) {
  return 256 * c.comNumber + 16 * c.baudIndex + 4 * c.parityIndex + 2 * c.dataIndex + c.stopIndex +
         128 * c.formatIndex;
}

CommSettingsChoice choiceOfWord(int word) {
  CommSettingsChoice c;
  c.stopIndex = word & 1;
  c.dataIndex = (word >> 1) & 1;
  c.parityIndex = (word >> 2) & 3;
  c.baudIndex = (word >> 4) & 7;
  c.formatIndex = (word >> 7) & 1;
  c.comNumber = word >> 8;
  return c;
}

void decodeCommSettings(CommSettings& s) {
  const CommSettingsChoice c = choiceOfWord(s.word);
  s.comNumber = c.comNumber;
  s.stopBits = c.stopIndex + 1;
  s.dataBits = 7 + c.dataIndex;
  if (c.parityIndex <= 2) s.parityIndex = c.parityIndex;
  if (c.baudIndex <= 4) s.baudRate = kBaudRates[c.baudIndex];
  s.rtu = c.formatIndex == 1;
}

int defaultCommWord(const PortPresence& ports) {
  return 256 * ports.lowest() + 36;
}

namespace {

// One decimal integer at the start of the file, as "%d" reads it: leading white space, an
// optional sign, digits. Anything that is not such a number, or does not fit an int, is refused.
bool parseWord(const std::string& text, int& word) {
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(begin, &end, 10);
  if (end == begin || errno == ERANGE || value < std::numeric_limits<int>::min() ||
      value > std::numeric_limits<int>::max()) {
    return false;
  }
  word = static_cast<int>(value);
  return true;
}

}  // namespace

bool loadCommSettings(CommSettings& settings, const std::filesystem::path& folder,
                      const PortPresence& ports) {
  std::ifstream in(folder / kSettingsFileName);
  int word = 0;
  bool read = false;
  if (in) {
    // The file is one number; a few bytes more than any int needs are enough to judge it.
    std::string text(64, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    read = parseWord(text, word);
  }
  settings.word = read ? word : defaultCommWord(ports);
  settings.readFromFile = read;
  settings.unsaved = false;
  decodeCommSettings(settings);
  return read;
}

SaveOutcome saveCommSettings(CommSettings& settings, int newWord,
                             const std::filesystem::path& folder) {
  if (newWord == settings.word && settings.readFromFile) return SaveOutcome::Unchanged;
  settings.word = newWord;
  // Until the file holds it, the word in memory is the only copy.
  settings.readFromFile = false;
  settings.unsaved = true;

  // Written beside the old file and renamed over it, so a failed write leaves the old one whole.
  const std::filesystem::path target = folder / kSettingsFileName;
  std::filesystem::path temporary = target;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << newWord;
    out.flush();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return SaveOutcome::Failed;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, target, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    return SaveOutcome::Failed;
  }
  settings.readFromFile = true;
  settings.unsaved = false;
  return SaveOutcome::Written;
}

}  // namespace velkor::comm
