#pragma once

#include <QString>

namespace velkor::app {
class VelkorApp;
}  // namespace velkor::app

namespace velkor::demo {

// Renders the windows to PNG files in folder, the monitor with the four demo controllers live,
// step by step on the running event loop; quits the application when done. The demo must be
// started and the main window shown.
void takeWindowShots(app::VelkorApp& application, const QString& folder);

}  // namespace velkor::demo
