#include "app/field/clipboard.hpp"

namespace mosuo::edit {

std::unique_ptr<QMimeData> mime_data_for(std::string_view bytes) {
  auto data = std::make_unique<QMimeData>();
  data->setText(text_from_bytes(bytes));
  return data;
}

bool can_take(const QMimeData* data) {
  return data != nullptr && data->hasText();
}

typed_bytes bytes_from(const QMimeData* data) {
  if (!can_take(data)) return {};
  return bytes_from_text(data->text());
}

}  // namespace mosuo::edit
