// Group boxes drawn the way the window's layout was drawn for: the frame from
// the top of the box with its top line at half the caption's height, and the
// caption set into that line at the left on the face colour. Everything else
// is the platform's own style.
#pragma once

#include <QProxyStyle>

namespace mosuo {

class GroupFrameStyle : public QProxyStyle {
  Q_OBJECT

 public:
  GroupFrameStyle();  // over a copy of the application's style

  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                       const QWidget* widget) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget) const override;
};

// The one instance the window's group boxes share; the application owns it,
// so it outlives every widget that uses it.
QStyle* group_frame_style();

}  // namespace mosuo
