/*
 * Builds the data a field puts on the clipboard or in a drag, and reads back what a paste or drop
 * carries. field_mime_data holds a function that gives the bytes. It calls that function on each
 * request and turns the bytes into text only when text/plain is asked for. When taking data, the
 * exact-bytes type comes before plain text, and plain text comes before HTML.
 */
#include "widget/clipboard.hpp"

#include <QTextDocumentFragment>  // the plain text of HTML
#include <QUrl>
#include <algorithm>

namespace mosuo::field {
namespace {

const QString plain_text = QStringLiteral("text/plain");

// The bytes and the text made from them when they are first asked for.
class field_mime_data final : public QMimeData {
 public:
  explicit field_mime_data(std::function<std::string()> bytes) : bytes_(std::move(bytes)) {}

  QStringList formats() const override { return {field_bytes_type, plain_text}; }
  bool hasFormat(const QString& type) const override {
    return type == field_bytes_type || type == plain_text;
  }

 protected:
  // Each request calls the function again, so data from mime_data_reading gives the bytes as they
  // stand when asked.
  QVariant retrieveData(const QString& type, QMetaType) const override {
    if (type == field_bytes_type) {
      const std::string bytes = bytes_();
      return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    if (type == plain_text) return text_for_other_programs(bytes_());
    return {};
  }

 private:
  std::function<std::string()> bytes_;
};

}  // namespace

std::unique_ptr<QMimeData> mime_data_for(std::string bytes) {
  // The bytes sit in a shared const string, so every copy of the function returns the same kept
  // bytes.
  return std::make_unique<field_mime_data>(
      [kept = std::make_shared<const std::string>(std::move(bytes))] { return *kept; });
}

std::unique_ptr<QMimeData> mime_data_reading(std::function<std::string()> selected) {
  return std::make_unique<field_mime_data>(std::move(selected));
}

bool can_take(const QMimeData* data) {
  return data != nullptr &&
         (data->hasFormat(field_bytes_type) || data->hasText() || data->hasHtml());
}

std::optional<QString> dropped_file(const QMimeData* data) {
  // Only the first URL is looked at, and only when it names a local file.
  if (!data->hasUrls() || data->urls().isEmpty() || !data->urls().front().isLocalFile())
    return std::nullopt;
  return data->urls().front().toLocalFile();
}

typed_bytes bytes_from(const QMimeData* data) {
  if (!can_take(data)) return {};
  if (data->hasFormat(field_bytes_type)) {
    const QByteArray exact = data->data(field_bytes_type);
    std::string bytes(exact.constData(), static_cast<std::size_t>(exact.size()));
    std::erase(bytes, '\0');  // as from text, U+0000 goes: a field never holds one
    return {std::move(bytes), 0};
  }
  if (data->hasText()) return bytes_from_text(data->text());
  // HTML is reduced to its plain text, then converted like any typed text.
  return bytes_from_text(QTextDocumentFragment::fromHtml(data->html()).toPlainText());
}

}  // namespace mosuo::field
