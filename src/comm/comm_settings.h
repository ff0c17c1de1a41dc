#pragma once

#include <filesystem>
#include <string_view>

#include "comm/port_presence.h"

namespace velkor::comm {

// Name of the one-line settings file in the working folder.
inline constexpr std::string_view kSettingsFileName = "SETDT.$$$";

// Baud rates by baud index 0..4.
inline constexpr int kBaudRates[] = {2400, 4800, 9600, 19200, 38400};

// The line as one integer: bit 0 stop bits, bit 1 data bits, bits 2..3 parity index, bits 4..6
// baud index, bit 7 framing (1 = RTU), bits 8 and up the COM number. Every client reads only the
// decoded copies beside it.
struct CommSettings {
  int word = 0;
  bool readFromFile = false;
  // The word was chosen but could not be written. It stays in force for the rest of the run: the
  // file, old or missing, is not read over it again.
  bool unsaved = false;

  // Decoded copies; they start on the default line (9600, 7, even, 1, ASCII).
  int comNumber = 0;
  int stopBits = 1;     // 1 or 2
  int dataBits = 7;     // 7 or 8
  int baudRate = 9600;  // bits per second
  int parityIndex = 1;  // 0 none, 1 even, 2 odd
  bool rtu = false;
};

// The indices of the settings dialog's radio groups, in their item order.
struct CommSettingsChoice {
  int comNumber = 1;
  int baudIndex = 2;    // "2400bps" .. "38400bps"
  int parityIndex = 1;  // "None", "Even", "Odd"
  int dataIndex = 0;    // "7 Bits", "8 Bits"
  int stopIndex = 0;    // "1 Bit", "2 Bits"
  int formatIndex = 0;  // "ASCII", "RTU"
};

int encodeCommSettings(const CommSettingsChoice& choice);
CommSettingsChoice choiceOfWord(int word);

// Refreshes the decoded copies from the word. A baud index of 5..7 keeps the decoded baud rate, a
// parity index of 3 keeps the decoded parity.
void decodeCommSettings(CommSettings& settings);

// The lowest present COM number, 9600 baud, 7 data bits, even parity, 1 stop bit, ASCII
// (COM 13 when no port exists).
int defaultCommWord(const PortPresence& ports);

// Reads the word from the settings file in folder and decodes it. When the file is missing or
// does not start with a number, the default word is used, the settings are marked as not read
// from file and false is returned: the caller then shows the PC port settings dialog.
bool loadCommSettings(CommSettings& settings, const std::filesystem::path& folder,
                      const PortPresence& ports);

enum class SaveOutcome { Unchanged, Written, Failed };

// Stores newWord and writes the file when it differs from the current word or the current word
// was not read from file. On Failed the new word stays in memory, marked unsaved and not read from
// file (so the next OK tries again), and the caller shows
// "Data can not save !!! Disc full or protected.". A failed write never damages the old file.
SaveOutcome saveCommSettings(CommSettings& settings, int newWord,
                             const std::filesystem::path& folder);

}  // namespace velkor::comm
