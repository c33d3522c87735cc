#include "window/window_frame.hpp"

#include <xcb/xcb.h>

#include <QGuiApplication>  // QNativeInterface::QX11Application
#include <QPalette>
#include <QWidget>
#include <array>
#include <cstdint>
#include <cstdlib>  // free: xcb replies are malloc'd
#include <string_view>

#include "window/title_bar.hpp"

namespace mosuo {
namespace {

// The fields of _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
namespace motif {
constexpr std::uint32_t sets_functions = 1, sets_decorations = 2;
constexpr std::uint32_t function_move = 4, function_close = 32;
constexpr std::uint32_t decoration_border = 2, decoration_title = 8, decoration_menu = 16;
}  // namespace motif

xcb_atom_t intern(xcb_connection_t* connection, std::string_view name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()),
      nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// The line around the window's sides and bottom, where Adwaita draws a window's border.
constexpr int edge = 1;
const QColor edge_colour{0xb6, 0xb6, 0xb3};

void add_edge(QWidget& window, const QRect& where) {
  auto* line = new QWidget(&window);
  QPalette palette = line->palette();
  palette.setColor(QPalette::Window, edge_colour);
  line->setPalette(palette);
  line->setAutoFillBackground(true);
  line->setGeometry(where);
}

}  // namespace

void draw_own_frame(QWidget& window) {
  const QSize inside = window.minimumSize();
  const int width = inside.width() + 2 * edge,
            height = TitleBar::bar_height + inside.height() + edge;
  // No frame from Qt either: it would draw its own with minimise and maximise
  // boxes. Qt drops the frameless flag beside the hints that name a title bar.
  window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  window.setContentsMargins(edge, TitleBar::bar_height, edge, edge);
  window.setFixedSize(width, height);
  (new TitleBar(window))->setGeometry(0, 0, width, TitleBar::bar_height);
  add_edge(window, QRect(0, TitleBar::bar_height, edge, height - TitleBar::bar_height));
  add_edge(window, QRect(width - edge, TitleBar::bar_height, edge, height - TitleBar::bar_height));
  add_edge(window, QRect(0, height - edge, width, edge));
}

void keep_close_box_only(QWidget& window) {
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    draw_own_frame(window);
    return;
  }
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  // offscreen (the interface is there, without a connection): the window
  // flags say what can be said
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return;
  const xcb_atom_t hints_atom = intern(connection, "_MOTIF_WM_HINTS");
  if (hints_atom == XCB_ATOM_NONE) return;
  const std::array<std::uint32_t, 5> hints = {
      motif::sets_functions | motif::sets_decorations, motif::function_move | motif::function_close,
      motif::decoration_border | motif::decoration_title | motif::decoration_menu, 0, 0};
  const auto id = static_cast<xcb_window_t>(window.winId());  // creates the X11 window
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, hints_atom, hints_atom, 32,
                      hints.size(), hints.data());
  xcb_flush(connection);
}

}  // namespace mosuo
