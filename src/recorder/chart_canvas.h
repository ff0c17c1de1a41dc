#pragma once

#include "screen/canvas.h"

namespace velkor::recorder {

using Rgb = screen::Rgb;
using ChartCanvas = screen::Canvas;

}  // namespace velkor::recorder
