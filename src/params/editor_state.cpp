/*
 * Puts every slot's ComWriteEnabled back to kNotYetRead, the not-yet-read marker.
 */
#include "params/editor_state.h"

namespace velkor::params {

void resetEditorSlots(EditorState& state) {
  for (EditorSlot& slot : state.Slots) slot.ComWriteEnabled = kNotYetRead;
}

}  // namespace velkor::params
