// How a field's bytes leave it other than through the clipboard's keys: the
// X11 primary selection it offers and the drags it starts, in the forms that
// clipboard.hpp decides.
#pragma once

#include <QPointer>
#include <memory>
#include <string>

#include "model/field_document.hpp"

class QAbstractScrollArea;

namespace mosuo::field {

// A field's selection as the X11 primary selection. The last selection
// offered stays on offer until another program or field takes its place:
// read from the text when a program asks, while it stands, and kept once the
// selection moves on or the text changes.
class primary_selection {
 public:
  explicit primary_selection(const QObject* owner) : owner_(owner) {}

  // Offers `range` of the document unless it is on offer already; an empty
  // range keeps the bytes of the last offer.
  void offer(selection range, const field_document& document);
  // Keeps the bytes of the offer, before the text changes or the field goes.
  void keep(const field_document& document);

 private:
  struct offer_state;
  QPointer<const QObject> owner_;  // the document is read only while its field lives
  std::shared_ptr<offer_state> offered_;
};

// Drags `bytes` out of a field; whether they were moved into another widget,
// which takes them away from the field. A move within the field is its own
// drop's to make.
bool dragged_away(QAbstractScrollArea* field, std::string bytes);

}  // namespace mosuo::field
