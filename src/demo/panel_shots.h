#pragma once

#include <QString>

namespace velkor::demo {

// Renders the parameter panel of each demo controller, as the simulator serves it on virtual time,
// to PNG files in folder, and prints how long each took to be painted in full. Needs a
// QApplication; returns the number of panels that could not be rendered.
int takePanelShots(const QString& folder);

}  // namespace velkor::demo
