// The one-line settings file "SETDT.$$$" as the program reads it at start: the word, its decoded
// line, the PC port settings face that shows it, and the word that face gives back on OK.
//
// Input: the file's bytes.
#include <algorithm>
#include <iterator>
#include <string>

#include "comm/comm_settings.h"
#include "fuzz_check.h"
#include "portsetup/pc_settings_face.h"
#include "portsetup/search_plan.h"
#include "temp_file.h"

namespace {

using namespace velkor;
using fuzz::check;

// Inclusive at both ends, so within(2, 1, 2) holds and within(3, 1, 2) does not.
bool within(int value, int first, int last) {
  return value >= first && value <= last;
}

// Compares all six fields of a choice, so the round trip below fails if any one of them changes
// between the word and its face.
bool sameChoice(const comm::CommSettingsChoice& a, const comm::CommSettingsChoice& b) {
  return a.comNumber == b.comNumber && a.baudIndex == b.baudIndex &&
         a.parityIndex == b.parityIndex && a.dataIndex == b.dataIndex &&
         a.stopIndex == b.stopIndex && a.formatIndex == b.formatIndex;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  // The input is written as the settings file under its own name, so loadCommSettings finds it in
  // the scratch directory as it would at start.
  fuzz::scratch().write(std::string(comm::kSettingsFileName), input);

  // The same bytes are read twice, once with no ports present and once with ports 2 and 5 marked,
  // because the default word and the face's COM port both take the ports into account.
  comm::PortPresence none;
  comm::PortPresence some;
  some.mark(2);
  some.mark(5);
  for (const comm::PortPresence* ports : {&none, &some}) {
    comm::CommSettings settings;
    const bool read = comm::loadCommSettings(settings, fuzz::scratch().path(), *ports);
    check(read == settings.readFromFile, "read from the file when it says so");
    // A file that is not read leaves the default word for these ports.
    if (!read) check(settings.word == comm::defaultCommWord(*ports), "the default word");
    check(within(settings.stopBits, 1, 2) && within(settings.dataBits, 7, 8) &&
              within(settings.parityIndex, 0, 2),
          "a decoded character format");
    check(std::find(std::begin(comm::kBaudRates), std::end(comm::kBaudRates), settings.baudRate) !=
              std::end(comm::kBaudRates),
          "a decoded baud rate");
    (void)portsetup::descriptionText(settings.comNumber, 0);

    const portsetup::PcSettingsFace face = portsetup::pcSettingsOnShow(settings.word, *ports);
    const comm::CommSettingsChoice& c = face.choice;
    check(within(c.baudIndex, 0, 4) && within(c.parityIndex, 0, 2) && within(c.dataIndex, 0, 1) &&
              within(c.stopIndex, 0, 1) && within(c.formatIndex, 0, 1),
          "the face's choices within their groups");
    check(within(face.chosenCom, 0, comm::kMaxComNumber), "the face's COM port");
    // COM 0 needs no present port; any other chosen port must be one of those marked.
    check(face.chosenCom == 0 || ports->present(face.chosenCom), "a COM port that is present");
    const int word = portsetup::pcSettingsWord(face);
    // Showing the word that OK returns must give the same six choices again.
    check(sameChoice(portsetup::pcSettingsOnShow(word, *ports).choice, c),
          "OK gives back the word the face shows");
  }
  return 0;
}
