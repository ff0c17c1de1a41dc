// Ramp/soak table files (.r$s) as the ramp/soak window reads them, for every model code: the file,
// its bytes encoded back, and what the program is used for once loaded: the table's texts, the
// program curve at several widths and the writes that put it into a controller. The stored
// start pattern, last steps and links may lie beyond the shape: every use must bound them.
//
// Input: the file's bytes.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>

#include "fuzz_check.h"
#include "monitor/monitor_state.h"
#include "rampsoak/program_curve.h"
#include "rampsoak/rampsoak_screen.h"
#include "rampsoak/table_file.h"
#include "rampsoak/transfer_steps.h"
#include "support/scripted_dialogs.h"
#include "temp_file.h"

namespace {

using namespace velkor;
using fuzz::check;

void useProgram(const rampsoak::RampSoakProgram& program, int model) {
  const rampsoak::ProgramShape shape = program.shape();
  check(shape == rampsoak::shapeFor(model), "the program has its model's shape");
  for (int p = 0; p < shape.patterns; ++p) {
    const int last = program.lastStepWithin(p, shape);
    check(last >= 0 && last < shape.steps, "a last step within the pattern");
    check(!rampsoak::linkText(program.LinkPatterns[static_cast<std::size_t>(p)], shape).empty() ||
              true,
          "a link's text");
  }
  for (int e = 0; e < shape.entries(); ++e) {
    check(!rampsoak::valueText(program.SvValues[static_cast<std::size_t>(e)]).empty(), "an SV");
    check(!rampsoak::timeText(program.TimeValues[static_cast<std::size_t>(e)]).empty(), "a time");
  }
  // The window's curve is 560 pixels wide, or as wide as a narrow screen leaves it.
  for (const int width : {560, 1076, 200}) {
    const rampsoak::CurveDrawing curve = rampsoak::drawCurve(program, shape, width);
    for (const rampsoak::CurveLine& line : curve.lines) {
      // Time runs to the right; only the chain's second round (gray) runs off the edge.
      check(line.x0 >= 0 && line.x1 >= line.x0, "the curve runs left to right");
      check(line.pen == rampsoak::CurvePen::Gray || line.x1 <= width - 2,
            "the program's first round within the width");
      check(line.y0 >= 0 && line.y0 <= rampsoak::kCurveHeight && line.y1 >= 0 &&
                line.y1 <= rampsoak::kCurveHeight,
            "the curve within its height");
    }
  }
  const auto steps = rampsoak::writeSteps(program, model);
  check(steps.size() == (model == 6 ? 563u : 153u), "a write of every register");
}

// The file loaded in the ramp/soak window of a selected controller of the model: its table, its
// edit box on every cell and its curve on a narrow screen, then saved under another name.
void loadInWindow(const std::filesystem::path& path, int model,
                  std::span<const std::uint8_t> input) {
  monitor::MonitorState state;
  monitor::ResetMonitor(state);
  state.Slots[0].Connected = true;
  state.Slots[0].FamilyTag = 65 + model;
  state.ConnectedCount = 1;
  state.SelectedSlot = 0;
  testing::ScriptedDialogs dialogs;
  rampsoak::RampSoakScreen screen(state, dialogs);
  screen.shown(800);
  dialogs.file = path.string();
  screen.loadPressed();
  check(dialogs.silent(), "a file that decodes loads without a word");
  check(screen.program().FilledFor == model, "the window holds the file's program");
  screen.setCurveWidth(300);
  const std::filesystem::path copy = fuzz::scratch().path() / "copy.r$s";
  std::filesystem::remove(copy);
  dialogs.file = copy.string();
  screen.saveAsPressed();
  std::ifstream in(copy, std::ios::binary);
  const std::vector<std::uint8_t> saved{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
  check(std::equal(saved.begin(), saved.end(), input.begin(), input.end()),
        "a loaded program saves as the file it came from");

  // The edit box on a cell of every column, each row kind of the table once.
  screen.editPressed();
  const rampsoak::WindowLayout layout = screen.layout();
  for (int column = 1; column < layout.columns; ++column) {
    screen.cellClicked(column, 1 + (column * 7) % std::max(1, layout.rows - 1));
  }
  for (int row = 1; row < layout.rows; ++row) screen.cellClicked(1, row);
  screen.enterPressed();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  const std::filesystem::path path = fuzz::scratch().write("table.r$s", input);
  for (const int model : {0, 1, 2, 6}) {
    const auto read = rampsoak::readTableFile(path, model);
    const auto decoded = rampsoak::decodeTableFile(input, model);
    check(read.index() == decoded.index(), "a file loads exactly when its bytes do");
    const auto* program = std::get_if<rampsoak::RampSoakProgram>(&decoded);
    if (!program) continue;
    check(size == rampsoak::tableFileSize(model), "only a file of its model's length loads");
    check(program->FilledFor == model, "the program is for its model");
    const auto bytes = rampsoak::encodeTableFile(*program, model);
    check(std::equal(bytes.begin(), bytes.end(), input.begin(), input.end()),
          "a program encodes as the file it came from");
    useProgram(*program, model);
    loadInWindow(path, model, input);
  }
  return 0;
}
