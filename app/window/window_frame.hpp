// The main window's frame: a title bar with the close box only, never resized
// from the frame. Under X11 window managers Qt's window flags drop the
// minimise and maximise boxes from the Motif hints but leave the resize
// function and handles in; on Wayland the frame is the client's to draw
// (GNOME's compositor and weston draw none, and Qt's own offers minimise and
// maximise boxes), so the window draws its own.
#pragma once

class QWidget;

namespace mosuo {

// Under X11, writes the Motif hints on the window's X11 window: it may be
// moved and closed, and has a border, a title bar and a window menu, nothing
// else. On Wayland, draws the window's own frame (draw_own_frame). Does
// nothing on other platforms. Call it once, before the window is first shown
// and after its size is fixed: window managers read the hints when they take
// the window on.
void keep_close_box_only(QWidget& window);

// A frame drawn by the window itself: no frame from the platform, a TitleBar
// above the window's contents and a line around its other edges; the fixed
// size grows by the frame and the contents keep theirs.
void draw_own_frame(QWidget& window);

}  // namespace mosuo
