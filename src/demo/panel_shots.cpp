/*
 * Works through a fixed list of model code and security level pairs. For each it builds a fresh
 * simulator rig and toggles the engine's slot 0 with addresses 1 to 4. It runs the rig until the
 * parameter panel is fully painted, then saves a grab of the window and prints the elapsed rig
 * time and the number of writes. A failure is counted and the loop moves on, so one bad panel does
 * not stop the others.
 */
#include "demo/panel_shots.h"

#include <QDir>
#include <QPixmap>

#include <cstdint>
#include <cstdio>

#include "support/panel_on_sim.h"
#include "support/scripted_dialogs.h"

namespace velkor::demo {

namespace {

struct Shot {
  int model;
  int securityLevel;
  const char* file;
};

}  // namespace

int takePanelShots(const QString& folder) {
  if (!QDir().mkpath(folder)) {
    std::fprintf(stderr, "cannot make %s\n", qPrintable(folder));
    return 1;
  }
  const Shot shots[] = {{0, 8, "params-model0.png"},
                        {1, 8, "params-model1.png"},
                        {2, 8, "params-model2.png"},
                        {6, 8, "params-model6.png"},
                        {2, 2, "params-model2-locked.png"}};
  int failures = 0;
  for (const Shot& shot : shots) {
    testing::ScriptedDialogs dialogs;
    dialogs.answer = false;  // nothing is written: every question is cancelled
    ui::PanelOnSim rig(shot.model, dialogs, shot.securityLevel);
    rig.window.show();
    // The rig's clock is virtual, so the printed time does not depend on how fast the machine
    // runs.
    const std::int64_t start = rig.clock.nowMs();
    rig.engine.toggleSlot(0, {1, 2, 3, 4});
    // Painted in full once the last kind of the controller's block has arrived (a locked model
    // code 2 controller shows its panel from the status cycle).
    const bool shown = rig.runUntil([&] {
      if (!rig.state.ParameterPanelShown) return false;
      if (shot.model == 2 && shot.securityLevel < 4) return true;
      for (const auto& poll : rig.seen.polls) {
        if (poll.kind == rig.lastBlockKind()) return true;
      }
      return false;
    });
    const std::int64_t ms = rig.clock.nowMs() - start;
    // The transaction count is the number of writes the simulated port recorded since the rig was
    // built.
    const std::size_t requests = rig.port.written().size();
    rig.window.adjustSize();
    const QString path = QDir(folder).filePath(QString::fromLatin1(shot.file));
    // A panel that never showed, or a save that failed, skips the print and adds one failure, so
    // the result ranges from 0 to 5.
    if (!shown || !rig.window.grab().save(path)) {
      std::fprintf(stderr, "%s: %s\n", shot.file, shown ? "cannot save" : "panel not shown");
      ++failures;
      continue;
    }
    std::printf("%s: panel painted in full %lld ms after connecting, %zu transactions\n",
                qPrintable(path), static_cast<long long>(ms), requests);
  }
  return failures;
}

}  // namespace velkor::demo
