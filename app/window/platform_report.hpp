// What the window is shown on, told as a line each time it changes: the
// platform Qt took, the scale the window is drawn at, its size and whose frame
// it has. For the checks that start the real program on a desktop.
#pragma once

#include <cstdio>

class QWidget;

namespace mosuo {

// From now on writes a line such as
//   mosuo: platform wayland, scale 2, size 558x864, frame own
// to `to` at each exposure of the shown window that differs from the last
// line. The frame is "own" when the window draws it, "platform" otherwise.
void report_platform(QWidget& window, std::FILE* to);

}  // namespace mosuo
