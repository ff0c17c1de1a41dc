#pragma once

#include "params/editor_context.h"

namespace velkor::params {

// Puts the fields a reply of this kind has just stored into their controls, with the follow-up
// rules of the kind (control method after 17, layout after 19, ...). slot is the slot the reply
// came from; parameter kinds always come from the selected one.
void repaintAfterReply(EditorContext& ctx, int slot, monitor::Kind kind);

}  // namespace velkor::params
