/*
 * Offers a field's selection as the X11 primary selection and starts drags of its bytes, with data
 * built by mime_data_reading and mime_data_for. The range on offer lives in a state that the field
 * and the clipboard's data share. The data reads the document when asked until keep copies the
 * bytes into that state.
 */
#include "widget/byte_transfer.hpp"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <optional>

#include "widget/clipboard.hpp"

namespace mosuo::field {

struct primary_selection::offer_state {
  selection range;
  std::optional<std::string> kept;
};

void primary_selection::offer(selection range, const field_document& document) {
  QClipboard* clipboard = QApplication::clipboard();
  if (!clipboard->supportsSelection() || (offered_ && offered_->range == range)) return;
  if (range.empty()) {
    keep(document);
    return;
  }
  // A new state for each offer, so data still held for an earlier offer keeps its own range and
  // copy.
  offered_ = std::make_shared<offer_state>(offer_state{range, std::nullopt});
  clipboard->setMimeData(
      mime_data_reading([offer = offered_, owner = owner_, read = &document] {
        if (offer->kept) return *offer->kept;
        return owner ? read->bytes().copy(offer->range.start(), offer->range.end()) : std::string();
      }).release(),
      QClipboard::Selection);
}

void primary_selection::keep(const field_document& document) {
  // Only the clipboard and the field hold an offer while it is on offer.
  if (offered_ && offered_.use_count() > 1)
    offered_->kept = document.bytes().copy(offered_->range.start(), offered_->range.end());
  offered_.reset();
}

bool dragged_away(QAbstractScrollArea* field, std::string bytes) {
  auto* drag = new QDrag(field);
  drag->setMimeData(mime_data_for(std::move(bytes)).release());
  const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
  // Only a move into another widget counts. A drop on the field or its viewport is left to the
  // field's own drop.
  return action == Qt::MoveAction && drag->target() != field->viewport() && drag->target() != field;
}

}  // namespace mosuo::field
