/*
 * Draws group boxes by its own geometry over a copy of the application's style: subControlRect
 * derives the caption band, frame and contents from the caption's em, and drawComplexControl asks
 * subControlRect for the frame and caption band before painting, so drawing and layout agree. Any
 * other control, or an option that is not a group box, passes to the base style. group_frame_style
 * hands out one shared instance, parented to the application.
 */
#include "controls/group_frame_style.hpp"

#include <qdrawutil.h>  // qDrawShadeRect

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>

#include "controls/caption_layout.hpp"

namespace mosuo {
namespace {

constexpr int caption_indent = 8;  // from the box's left edge to the caption
constexpr int caption_margin = 2;  // face colour between the caption and the line
constexpr int frame_line = 2;      // an etched line: a shadow and a light line

QFont font_of(const QWidget* widget) {
  return widget != nullptr ? widget->font() : QApplication::font();
}

placed_caption_line caption_of(const QStyleOptionGroupBox& box, const QWidget* widget) {
  return place_caption_line(font_of(widget), box.text,
                            box.rect.topLeft() + QPoint(caption_indent, 0));
}

}  // namespace

GroupFrameStyle::GroupFrameStyle()
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

QRect GroupFrameStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                      SubControl part, const QWidget* widget) const {
  const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
  if (control != CC_GroupBox || box == nullptr)
    return QProxyStyle::subControlRect(control, option, part, widget);
  // Without a caption there is no caption height, so the frame starts at the box's top and the
  // contents clear only the frame line.
  const int caption_height = box->text.isEmpty() ? 0 : caption_em(font_of(widget));
  switch (part) {
    case SC_GroupBoxLabel:
      if (box->text.isEmpty()) return {};
      // The band widened by the margin on each side, so the face colour filled there leaves a gap
      // between the caption and the top line.
      return caption_of(*box, widget).band.adjusted(-caption_margin, 0, caption_margin, 0);
    case SC_GroupBoxFrame:
      // The top line runs through the caption's middle: an em of 16 puts it 8 pixels down.
      return box->rect.adjusted(0, caption_height / 2, 0, 0);
    case SC_GroupBoxContents:
      // Contents start below the whole caption, or below the frame line when there is no caption.
      return box->rect.adjusted(frame_line, std::max(caption_height, frame_line), -frame_line,
                                -frame_line);
    default:  // a check box in the caption: no group box of the window has one
      return QProxyStyle::subControlRect(control, option, part, widget);
  }
}

void GroupFrameStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                         QPainter* painter, const QWidget* widget) const {
  const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
  if (control != CC_GroupBox || box == nullptr) {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    return;
  }
  // Saved and restored so the font and pen set for the caption do not carry over to later drawing.
  painter->save();
  if (box->subControls.testFlag(SC_GroupBoxFrame))
    qDrawShadeRect(painter, subControlRect(control, option, SC_GroupBoxFrame, widget), box->palette,
                   /*sunken=*/true, frame_line / 2, 0);
  if (box->subControls.testFlag(SC_GroupBoxLabel) && !box->text.isEmpty()) {
    // The caption covers the top line where it stands.
    painter->fillRect(subControlRect(control, option, SC_GroupBoxLabel, widget),
                      box->palette.window());
    const placed_caption_line caption = caption_of(*box, widget);
    painter->setFont(font_of(widget));
    painter->setPen(box->palette.color(QPalette::WindowText));
    painter->drawText(caption.origin, caption.text);
  }
  painter->restore();
}

QStyle* group_frame_style() {
  static QPointer<GroupFrameStyle> style;
  if (style.isNull()) {
    style = new GroupFrameStyle;
    style->setParent(QCoreApplication::instance());
  }
  return style;
}

}  // namespace mosuo
