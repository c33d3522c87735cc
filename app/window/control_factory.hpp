// The widget of each kind of control the window's table names, with its
// caption and the settings of its kind; the window places and connects it.
#pragma once

#include <QWidget>

#include "window/window_table.hpp"

namespace mosuo {

// Nothing for a control that is no widget of the window's own (a dialog).
QWidget* create_control(const control_def& def, QWidget* parent);

}  // namespace mosuo
