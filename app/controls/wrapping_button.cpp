#include "controls/wrapping_button.hpp"

#include <QFontMetricsF>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QtMath>  // qCeil
#include <algorithm>

namespace mosuo {

WrappingButton::WrappingButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {
  setAutoDefault(false);  // no button of the window is pressed by Enter
}

// The lines stand at the font's line spacing, or closer where the button is
// too low for that (a CJK font's lines are tall for a 32-pixel button), the
// block centred in the contents with a pixel of face colour all round.
std::vector<placed_caption_line> WrappingButton::caption_lines() const {
  QStyleOptionButton option;
  initStyleOption(&option);
  const QRect area =
      style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).adjusted(1, 1, -1, -1);
  const QFontMetricsF metrics(font());
  const QStringList texts = break_caption(
      text(), area.width(), [&](const QString& line) { return metrics.horizontalAdvance(line); });
  const int em = caption_em(font());
  const auto gaps = static_cast<int>(texts.size()) - 1;
  const int pitch =
      gaps == 0 ? 0
                : std::max(em, std::min(qCeil(metrics.lineSpacing()), (area.height() - em) / gaps));
  int top = area.top() + (area.height() - em - pitch * gaps) / 2;
  std::vector<placed_caption_line> lines;
  for (const QString& line : texts) {
    const int advance = qCeil(metrics.horizontalAdvance(line));
    lines.push_back(
        place_caption_line(font(), line, QPoint(area.left() + (area.width() - advance) / 2, top)));
    top += pitch;
  }
  return lines;
}

void WrappingButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  option.text.clear();
  painter.drawControl(QStyle::CE_PushButton, option);  // bevel and focus frame
  painter.setPen(palette().color(QPalette::ButtonText));
  for (const placed_caption_line& line : caption_lines()) painter.drawText(line.origin, line.text);
}

}  // namespace mosuo
