// The main window's frame under X11 window managers: a title bar with the
// close box only, never resized from the frame. Qt's window flags drop the
// minimise and maximise boxes from the Motif hints but leave the resize
// function and handles in.
#pragma once

class QWidget;

namespace mosuo {

// Writes the Motif hints on the window's X11 window: it may be moved and
// closed, and has a border, a title bar and a window menu, nothing else.
// Does nothing on other platforms. Call it before the window is first shown:
// window managers read the hints when they take the window on.
void keep_close_box_only(QWidget& window);

}  // namespace mosuo
