#pragma once

#include <cstdint>
#include <string_view>

namespace velkor::screen {

// A colour as 0xRRGGBB.
using Rgb = std::uint32_t;

// An image the rules draw on, in its pixels: the windows' are QImages; tests record the calls.
class Canvas {
 public:
  virtual ~Canvas() = default;
  // Fills the rectangle from (x0, y0) to (x1, y1), the far edges excluded.
  virtual void fill(int x0, int y0, int x1, int y1, Rgb colour) = 0;
  virtual void line(int x0, int y0, int x1, int y1, Rgb colour, int width, bool dotted) = 0;
  // Text with its top left at (x, y).
  virtual void text(int x, int y, std::string_view text, Rgb colour) = 0;
  // Moves the area from (x0, y0) to (x1, y1), far edges excluded, one pixel to the left.
  virtual void shiftLeft(int x0, int y0, int x1, int y1) = 0;
};

}  // namespace velkor::screen
