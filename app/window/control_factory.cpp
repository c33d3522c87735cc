#include "window/control_factory.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>

#include "controls/group_frame_style.hpp"
#include "controls/transparent_label.hpp"
#include "controls/wrapping_button.hpp"
#include "widget/text_field.hpp"

namespace mosuo {
namespace {}  // namespace

QWidget* create_control(const control_def& def, QWidget* parent) {
  const QString caption = QString::fromUtf8(def.caption);
  switch (def.kind) {
    case control_kind::transparent_label:
      return new TransparentLabel(parent);
    case control_kind::combo_box: {
      auto* combo = new QComboBox(parent);
      combo->setEditable(true);
      combo->setInsertPolicy(QComboBox::NoInsert);  // Enter adds nothing to the list
      for (const std::string_view item : def.items) combo->addItem(QString::fromUtf8(item));
      combo->setCurrentIndex(-1);
      combo->setEditText(caption);  // shown, but not one of the entries
      return combo;
    }
    case control_kind::button:
      return new WrappingButton(caption, parent);
    case control_kind::check_box:
      return new QCheckBox(caption, parent);
    case control_kind::progress_bar: {
      auto* bar = new QProgressBar(parent);
      bar->setRange(0, 1000);
      bar->setValue(0);
      bar->setTextVisible(false);
      return bar;
    }
    case control_kind::label: {
      auto* label = new QLabel(caption, parent);
      label->setTextFormat(Qt::PlainText);  // an ampersand is drawn as it is
      label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      return label;
    }
    case control_kind::edit_field:
      return new TextField(parent);
    case control_kind::group_box: {
      auto* group = new QGroupBox(caption, parent);
      // An ordinary group frame: it draws its frame and its caption, not its
      // background, so a parent's frame line runs on where it lies over it.
      group->setStyle(group_frame_style());
      return group;
    }
    case control_kind::dialog_component:
      break;
  }
  return nullptr;
}

}  // namespace mosuo
