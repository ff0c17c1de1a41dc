#pragma once

#include "monitor/slot_display.h"
#include "params/editor_context.h"

namespace velkor::params {

// The selected controller's model code is known or the selection changed: its input list and
// its control and alarm boxes to the front, the rows it does not have hidden.
void ArrangeParameterBoxes(EditorContext& ctx);

// After kind 17: the box of the control method to the front and its rows shown.
void ShowControlMethod(EditorContext& ctx);

// End of a block read (kind 19), or a locked model code 2 controller at kind 11: visibility,
// then enabling. (The monitor shows the panel the first time its block is in.)
void ShowPanelLayout(EditorContext& ctx);

// Enables or greys the boxes by the controller's write permission ("N/A" for a locked model
// code 2 controller).
void ShowPanelEnabling(EditorContext& ctx);

// Shows or hides the factory-only controls.
void ShowFactoryControls(EditorContext& ctx, bool shown);

// A word was entered in the password box. The factory word (where the controller allows it)
// hides the security and alternate-function boxes, and a model code 1 controller's PID group;
// any other word hides the factory controls and brings the security box back for model code 2,
// a controller that accepts writes and a model code 1 controller whose control method list
// stands at "PID", and the alternate-function box for model code 6.
void ShowPasswordWord(EditorContext& ctx, monitor::HiddenWord word);

// Brings one control of a shared place to the front; the others of its place go behind.
void bringToFront(PanelModel& panel, const char* name);

}  // namespace velkor::params
