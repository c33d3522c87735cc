// What the field's widget tests share: bytes as hex for readable
// comparisons, and a field as large as one of the window's, shown and
// holding the focus.
#pragma once

#include <QByteArray>
#include <memory>
#include <string>

#include "widget/text_field.hpp"

namespace mosuo::field_test {

inline QByteArray bytes_of(const std::string& value) {
  return QByteArray(value.data(), static_cast<qsizetype>(value.size()));
}

inline QByteArray hex(const std::string& value) {
  return bytes_of(value).toHex(' ');
}

// Shown and focused; a test waits with QTest::qWaitForWindowActive before
// it types.
inline std::unique_ptr<TextField> shown_field() {
  auto field = std::make_unique<TextField>();
  field->resize(336, 232);
  field->show();
  field->activateWindow();
  field->setFocus();
  return field;
}

}  // namespace mosuo::field_test
