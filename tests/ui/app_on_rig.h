#pragma once
// The whole program's parts on a simulated line: its three ports and recorder timer from the
// rig (a SimRig or a rig with the same members), the rig's clock, scripted dialogs and a working
// folder of the test's own.
#include <QTemporaryDir>

#include <vector>

#include "app/velkor_app.h"
#include "test_support.h"

namespace velkor::testing {

template <typename Rig>
app::VelkorApp::Parts appPartsOn(Rig& rig, ScriptedDialogs& dialogs, const QTemporaryDir& folder,
                                 std::vector<int> coms = {1}) {
  app::VelkorApp::Parts parts;
  parts.folder = folder.path().toStdString();
  parts.dialogs = &dialogs;
  parts.monitorPort = &rig.port;
  parts.setupPort = &rig.setupPort;
  parts.recorderPort = &rig.recorderPort;
  parts.recorderTimer = &rig.recorderTimer;
  parts.clock = &rig.clock;
  parts.devices = devicesAt(std::move(coms));
  return parts;
}

}  // namespace velkor::testing
