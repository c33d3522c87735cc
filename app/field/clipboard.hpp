// A field's bytes on the clipboard, in a drag and from a drop: the one place
// that decides which forms are offered and which one is taken.
#pragma once

#include <QMimeData>
#include <memory>
#include <string_view>

#include "app/field/code_page.hpp"

namespace mosuo::edit {

// What copy, cut and drag offer for a field's bytes.
std::unique_ptr<QMimeData> mime_data_for(std::string_view bytes);

// Whether a paste or drop has anything a field can take.
bool can_take(const QMimeData* data);

// The bytes a paste or drop puts into a field, with the count of characters
// that became "?".
typed_bytes bytes_from(const QMimeData* data);

}  // namespace mosuo::edit
