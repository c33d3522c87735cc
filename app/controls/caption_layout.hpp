// How the window sets its captions: where a button's caption breaks into
// lines, and the band of pixels a line of caption covers.
#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

namespace mosuo {

// The width of a line of caption in pixels, as the font sets it.
using caption_advance = std::function<qreal(const QString&)>;

// The lines a caption takes in `width` pixels: the whole caption when it fits
// on one line; otherwise as few lines as fit, broken at natural places (after
// a space, punctuation or a symbol such as "→", before an opening bracket)
// where they serve, else wherever a line may break (between two ideographs),
// and among those the most balanced: the widest line as narrow as it can be.
// A caption that fits in no number of lines is broken at every place it can.
QStringList break_caption(const QString& caption, qreal width, const caption_advance& advance);

// A line of caption in place: `band` is its advance across and one em down
// from its top, where the font's ideographs draw; `origin` the start of its
// baseline.
struct placed_caption_line {
  QString text;
  QPoint origin;
  QRect band;
};

// One em of the font in whole pixels: the height of a line of caption.
int caption_em(const QFont& font);

// The line `text` with the top left of its band at `top_left`.
placed_caption_line place_caption_line(const QFont& font, const QString& text, QPoint top_left);

}  // namespace mosuo
