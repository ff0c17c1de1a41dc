#pragma once

#include "params/editor_context.h"

namespace velkor::params {

// The selected controller's model code is known or the selection changed: its input list and
// its control and alarm boxes to the front, the rows it does not have hidden.
void ArrangeParameterBoxes(EditorContext& ctx);

// After kind 17: the box of the control method to the front and its rows shown.
void ShowControlMethod(EditorContext& ctx);

// End of a block read (kind 19), or a locked model code 2 controller at kind 11: visibility,
// then enabling, then the panel is shown the first time.
void ShowPanelLayout(EditorContext& ctx);

// Enables or greys the boxes by the controller's write permission ("N/A" for a locked model
// code 2 controller).
void ShowPanelEnabling(EditorContext& ctx);

// Shows or hides the factory-only controls and records FactoryControlsShown.
void ShowFactoryControls(EditorContext& ctx, bool shown);

// A word other than the hidden ones was entered in the password box: a model code 1 controller
// whose control method list stands at "PID" shows the security box again. (The monitor screen
// shows it for model code 2 and for a controller that accepts writes.)
void ShowSecurityAfterOtherWord(EditorContext& ctx);

// Brings one control of a shared place to the front; the others of its place go behind.
void bringToFront(PanelModel& panel, const char* name);

}  // namespace velkor::params
