#include "window/window_frame.hpp"

#include <xcb/xcb.h>

#include <QGuiApplication>  // QNativeInterface::QX11Application
#include <QWidget>
#include <array>
#include <cstdint>
#include <cstdlib>  // free: xcb replies are malloc'd
#include <string_view>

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

}  // namespace

void keep_close_box_only(QWidget& window) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  // offscreen or Wayland (the interface is there, without a connection): the
  // window flags say what can be said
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
