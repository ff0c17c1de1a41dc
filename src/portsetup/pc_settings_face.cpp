/*
 * Turns a stored settings word into what the PC port face shows, and back. pcSettingsOnShow
 * decodes the word, clamps the radio indices and checks the port against the present ones.
 * chooseComPort and chooseFormat edit the face as the user clicks. pcSettingsWord and pcSettingsOk
 * encode the chosen face and store it.
 */
#include "portsetup/pc_settings_face.h"

#include <algorithm>

#include "comm/messages.h"

namespace velkor::portsetup {

PcSettingsFace pcSettingsOnShow(int word, const comm::PortPresence& ports) {
  PcSettingsFace face;
  face.choice = comm::choiceOfWord(word);
  // A radio group keeps its index within its items.
  face.choice.baudIndex = std::min(face.choice.baudIndex, 4);
  face.choice.parityIndex = std::min(face.choice.parityIndex, 2);
  for (int com = 1; com <= comm::kMaxComNumber; ++com) face.comEnabled[com] = ports.present(com);

  face.chosenCom = face.choice.comNumber;
  // For example, if the word names COM5 but only COM2 and COM7 are present, chosenCom becomes 2.
  // With no port present it becomes 0 and the face carries NoComPortExist.
  if (!ports.present(face.chosenCom)) {
    face.chosenCom = ports.any() ? ports.lowest() : 0;
    if (face.chosenCom == 0) face.message = comm::msg::NoComPortExist;
  }
  face.choice.comNumber = face.chosenCom;
  chooseFormat(face, face.choice.formatIndex);
  return face;
}

void chooseComPort(PcSettingsFace& face, int com, const comm::PortPresence& ports) {
  if (!ports.present(com)) return;
  face.chosenCom = com;
  face.choice.comNumber = com;
}

void chooseFormat(PcSettingsFace& face, int formatIndex) {
  // Any index other than 1 counts as 0. Index 1 forces data index 1 and locks Data Length; index 0
  // unlocks it and keeps the data choice.
  face.choice.formatIndex = formatIndex == 1 ? 1 : 0;
  if (face.choice.formatIndex == 1) {
    face.choice.dataIndex = 1;
    face.dataLengthEnabled = false;
  } else {
    face.dataLengthEnabled = true;
  }
}

int pcSettingsWord(const PcSettingsFace& face) {
  comm::CommSettingsChoice choice = face.choice;
  // chosenCom is what gets encoded, whatever choice.comNumber holds.
  choice.comNumber = face.chosenCom;
  return comm::encodeCommSettings(choice);
}

std::string_view pcSettingsOk(const PcSettingsFace& face, comm::CommSettings& settings,
                              const std::filesystem::path& folder) {
  const comm::SaveOutcome outcome = comm::saveCommSettings(settings, pcSettingsWord(face), folder);
  // Only a failed save gives text; an unchanged or written file leaves it empty.
  return outcome == comm::SaveOutcome::Failed ? comm::msg::DataCannotSave : std::string_view{};
}

}  // namespace velkor::portsetup
