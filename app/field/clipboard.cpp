/*
 * Wraps a field's bytes as QMimeData that offers text/plain alone and converts them to text inside
 * retrieveData, on each request; a paste or drop goes the other way through bytes_from_text.
 */
#include "app/field/clipboard.hpp"

namespace mosuo::edit {
namespace {

const QString plain_text = QStringLiteral("text/plain");

// Plain text made from the bytes when it is first asked for.
class field_mime_data final : public QMimeData {
 public:
  explicit field_mime_data(std::function<std::string()> bytes) : bytes_(std::move(bytes)) {}

  QStringList formats() const override { return {plain_text}; }
  bool hasFormat(const QString& type) const override { return type == plain_text; }

 protected:
  QVariant retrieveData(const QString& type, QMetaType) const override {
    if (type != plain_text) return {};
    return text_from_bytes(bytes_());
  }

 private:
  std::function<std::string()> bytes_;
};

}  // namespace

std::unique_ptr<QMimeData> mime_data_for(std::string bytes) {
  return std::make_unique<field_mime_data>(
      [kept = std::make_shared<const std::string>(std::move(bytes))] { return *kept; });
}

std::unique_ptr<QMimeData> mime_data_reading(std::function<std::string()> selected) {
  return std::make_unique<field_mime_data>(std::move(selected));
}

bool can_take(const QMimeData* data) {
  return data != nullptr && data->hasText();
}

typed_bytes bytes_from(const QMimeData* data) {
  // Null data, or data without text, gives a default typed_bytes.
  if (!can_take(data)) return {};
  return bytes_from_text(data->text());
}

}  // namespace mosuo::edit
