// A field's bytes on the clipboard, in a drag and from a drop: the one place
// that decides which forms are offered and which one is taken. The text for
// other programs is made only when one asks for it, so selecting or copying
// a large text costs no conversion until it is pasted.
#pragma once

#include <QMimeData>
#include <functional>
#include <memory>
#include <string>

#include "app/field/code_page.hpp"

namespace mosuo::edit {

// What copy, cut and drag offer: the bytes as they are now.
std::unique_ptr<QMimeData> mime_data_for(std::string bytes);

// What the X11 primary selection offers: whatever `selected` gives when a
// program asks, as the selection then stands.
std::unique_ptr<QMimeData> mime_data_reading(std::function<std::string()> selected);

// Whether a paste or drop has anything a field can take.
bool can_take(const QMimeData* data);

// The bytes a paste or drop puts into a field, with the count of characters
// that became "?".
typed_bytes bytes_from(const QMimeData* data);

}  // namespace mosuo::edit
