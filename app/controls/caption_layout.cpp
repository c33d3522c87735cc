#include "controls/caption_layout.hpp"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QTextBoundaryFinder>
#include <QtMath>  // qCeil
#include <compare>
#include <optional>
#include <vector>

namespace mosuo {
namespace {

// A line may end after a space, punctuation or a symbol ("→"), but never
// after an opening bracket; and before an opening bracket.
bool is_natural_break(const QString& caption, qsizetype position) {
  const QChar before = caption[position - 1];
  if (caption[position].category() == QChar::Punctuation_Open) return true;
  if (before.category() == QChar::Punctuation_Open) return false;
  return before.isSpace() || before.isPunct() || before.isSymbol();
}

// Where a piece of the caption starts or ends: its two ends and every place
// between where a line may break.
struct break_place {
  qsizetype position;
  bool natural;
};

std::vector<break_place> break_places(const QString& caption,
                                      QTextBoundaryFinder::BoundaryType type) {
  std::vector<break_place> places{{0, true}};
  QTextBoundaryFinder finder(type, caption);
  for (qsizetype at = finder.toNextBoundary(); at > 0 && at < caption.size();
       at = finder.toNextBoundary())
    places.push_back({at, is_natural_break(caption, at)});
  places.push_back({caption.size(), true});
  return places;
}

// Compared as a pair: breaks at no natural place first, the widest line next.
struct split_cost {
  int unnatural_breaks = 0;
  qreal widest = 0;
  auto operator<=>(const split_cost&) const = default;
};

// The caption split into the fewest lines that fit, at `places`, at the least
// cost; nothing when no split fits. A line's width and naturalness depend only
// on its own two ends, so the best split into k lines ending at a place
// extends the best split into k - 1 lines ending at an earlier one.
std::optional<QStringList> fewest_fitting_lines(const QString& caption,
                                                const std::vector<break_place>& places, qreal width,
                                                const caption_advance& advance) {
  const std::size_t count = places.size();
  const auto line = [&](std::size_t from, std::size_t to) {
    return caption.mid(places[from].position, places[to].position - places[from].position)
        .trimmed();  // a space at a break belongs to neither line
  };
  std::vector<std::vector<qreal>> widths(count, std::vector<qreal>(count));
  for (std::size_t from = 0; from < count; ++from)
    for (std::size_t to = from + 1; to < count; ++to) widths[from][to] = advance(line(from, to));

  // best[to]: the best split into the current number of fitting lines of the
  // caption up to place `to`; starts[k - 1][to]: where its k-th line starts.
  std::vector<std::optional<split_cost>> best(count);
  std::vector<std::vector<std::size_t>> starts(1, std::vector<std::size_t>(count, 0));
  for (std::size_t to = 1; to < count; ++to)
    if (widths[0][to] <= width) best[to] = split_cost{0, widths[0][to]};
  for (std::size_t lines = 2; lines < count; ++lines) {
    std::vector<std::optional<split_cost>> next(count);
    std::vector<std::size_t> start(count, 0);
    for (std::size_t to = lines; to < count; ++to) {
      for (std::size_t from = lines - 1; from < to; ++from) {
        if (!best[from] || widths[from][to] > width) continue;
        const split_cost cost{best[from]->unnatural_breaks + (places[from].natural ? 0 : 1),
                              std::max(best[from]->widest, widths[from][to])};
        if (!next[to] || cost < *next[to]) {
          next[to] = cost;
          start[to] = from;
        }
      }
    }
    best = std::move(next);
    starts.push_back(std::move(start));
    if (best[count - 1]) {
      QStringList result;
      std::size_t to = count - 1;
      for (std::size_t k = lines; k > 0; --k) {
        const std::size_t from = starts[k - 1][to];
        result.prepend(line(from, to));
        to = from;
      }
      return result;
    }
  }
  return std::nullopt;
}

}  // namespace

QStringList break_caption(const QString& caption, qreal width, const caption_advance& advance) {
  if (advance(caption) <= width) return {caption};
  for (const auto type : {QTextBoundaryFinder::Line, QTextBoundaryFinder::Grapheme})
    if (auto lines = fewest_fitting_lines(caption, break_places(caption, type), width, advance))
      return *lines;
  // Nothing fits: one grapheme a line shows the most of each.
  QStringList lines;
  const std::vector<break_place> places = break_places(caption, QTextBoundaryFinder::Grapheme);
  for (std::size_t i = 1; i < places.size(); ++i)
    lines << caption.mid(places[i - 1].position, places[i].position - places[i - 1].position);
  return lines;
}

int caption_em(const QFont& font) {
  return QFontInfo(font).pixelSize();
}

placed_caption_line place_caption_line(const QFont& font, const QString& text, QPoint top_left) {
  const int em = caption_em(font);
  // An ideograph's em box reaches 0.88 em above the baseline and 0.12 em below.
  const int baseline = top_left.y() + qRound(em * 0.88);
  const int advance = qCeil(QFontMetricsF(font).horizontalAdvance(text));
  return {text, QPoint(top_left.x(), baseline), QRect(top_left, QSize(advance, em))};
}

}  // namespace mosuo
