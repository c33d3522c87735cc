// A field's bytes on the clipboard, in a drag and from a drop: the one place
// that decides which forms are offered and which one is taken. Two forms are
// offered: the exact bytes under a type of this program's own, which its
// fields take back byte for byte (in one run or from another), and the text
// for other programs, made only when one asks for it, so that selecting or
// copying a large text costs no conversion until it is pasted.
#pragma once

#include <QMimeData>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "widget/code_page.hpp"

namespace mosuo::field {

// The type of the exact bytes.
inline const QString field_bytes_type = QStringLiteral("application/x-mosuo-gbk");

// What copy, cut and drag offer: the bytes as they are now.
std::unique_ptr<QMimeData> mime_data_for(std::string bytes);

// What the X11 primary selection offers: whatever `selected` gives when a
// program asks, as the selection then stands.
std::unique_ptr<QMimeData> mime_data_reading(std::function<std::string()> selected);

// Whether a paste or drop has anything a field can take: the exact bytes,
// text, or rich text (HTML), whose plain text is taken.
bool can_take(const QMimeData* data);

// The local file a drop carries, which the field has loaded rather than
// inserted; nothing when it carries none.
std::optional<QString> dropped_file(const QMimeData* data);

// The bytes a paste or drop puts into a field, the exact bytes when they are
// there, with the count of characters that became "?".
typed_bytes bytes_from(const QMimeData* data);

}  // namespace mosuo::field
