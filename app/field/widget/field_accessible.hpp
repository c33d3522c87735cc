// The field to screen readers and automation: Qt's accessible text and
// editable-text interfaces, answering for a range of characters without
// converting the whole text.
#pragma once

#include <QAccessibleWidget>

namespace mosuo {

// The factory Qt asks for a field's accessible interface.
QAccessibleInterface* field_accessible_factory(const QString& class_name, QObject* object);

}  // namespace mosuo
