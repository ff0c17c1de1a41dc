#include "backup/transfer_rules.h"

#include "backup/download_steps.h"
#include "comm/messages.h"

namespace velkor::backup {

std::string_view uploadRefusal(const monitor::MonitorState& state) {
  const monitor::Slot& slot = state.selected();
  if (slot.modelCode() == 0 && slot.ComWriteEnabled != 1) return comm::msg::EnableComWriteFirst;
  return {};
}

std::optional<std::vector<monitor::WriteStep>> confirmDownload(const monitor::MonitorState& state,
                                                               bool all, comm::Dialogs& dialogs) {
  const monitor::Slot& slot = state.selected();
  const monitor::ParameterSet& set = state.Parameters;
  if (!set.holdsSet()) return std::nullopt;
  const int model = slot.modelCode();
  // A controller of no known model has no steps: nothing to write, and no success to report.
  if (downloadStepCount({model, slot.FirmwareVersion, slot.OptionWord}) == 0) return std::nullopt;
  if (model != 2 && slot.ComWriteEnabled != 1) {
    dialogs.inform(comm::msg::EnableComWriteFirst);
    return std::nullopt;
  }
  if (all && !dialogs.askYesNo(comm::msg::ConfirmBroadcast, comm::msg::ModelNameConfirm)) {
    return std::nullopt;
  }
  // A set of another size is another model too, whatever its tag says.
  const bool sameModel =
      set.familyTag() == slot.FamilyTag && set.dataSize == monitor::setDataSizeFor(slot);
  if (!sameModel && !dialogs.askYesNo(comm::msg::DifferentModel, comm::msg::ModelNameConfirm)) {
    return std::nullopt;
  }
  // A program or a remote input drives the SV: the set's SV would fight it.
  if (!all && model == 6 && state.Block.SvControl > 1) {
    dialogs.inform(comm::msg::SwitchSvControl);
    return std::nullopt;
  }
  return downloadSteps(set, {model, slot.FirmwareVersion, slot.OptionWord});
}

}  // namespace velkor::backup
