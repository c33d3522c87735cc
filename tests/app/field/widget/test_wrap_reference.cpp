// The wrap index against the text layout of Qt, the field's old engine: for
// random texts of letters, digits, spaces and Chinese characters and random
// widths, both start the visual lines at the same characters when both use
// the field's font and its advances.
#include <QTest>
#include <QTextLayout>
#include <random>

#include "model/wrap_index.hpp"
#include "widget/code_page.hpp"
#include "widget/drawn_text.hpp"

using namespace mosuo::field;

class WrapReferenceTest : public QObject {
  Q_OBJECT

 private slots:
  void wrap_index_agrees_with_the_text_layout() {
    const QFont font = field_font(QApplication::font());
    const std::unique_ptr<advance_table> advances = measure_advances(font);
    const char* pieces[] = {"a",  "b",        "W",        "i",        "1",     "0",       " ",
                            "  ", "\xD6\xD0", "\xCE\xC4", "\xD7\xD6", "hello", "\xB5\xC4"};
    std::mt19937 random(23);
    const auto number = [&](int low, int high) {
      return std::uniform_int_distribution<int>(low, high)(random);
    };
    for (int round = 0; round < 2000; ++round) {
      std::string bytes;
      for (int i = number(1, 60); i > 0; --i) bytes += pieces[random() % std::size(pieces)];
      const int width = number(20, 320);
      piece_buffer buffer;
      buffer.assign(std::string(bytes));
      wrap_index lines(gbk_map(), *advances);
      lines.set_width(width * pixel);
      lines.rebuild(buffer);

      const QString shown = text_from_bytes(bytes);
      QTextLayout layout(shown, font);
      QTextOption option;
      option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
      layout.setTextOption(option);
      layout.beginLayout();
      std::vector<std::int64_t> expected;
      for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // Characters to bytes: a Chinese character is two.
        std::int64_t place = 0;
        for (int i = 0; i < line.textStart(); ++i) place += shown[i].unicode() < 0x80 ? 1 : 2;
        expected.push_back(place);
      }
      layout.endLayout();
      std::vector<std::int64_t> starts;
      for (std::int64_t k = 0; k < lines.line_count(); ++k) starts.push_back(lines.line_start(k));
      if (starts != expected) {
        QString message = u"width %1, \"%2\":"_qs.arg(width).arg(shown);
        for (const std::int64_t s : starts) message += u" %1"_qs.arg(s);
        message += u" against"_qs;
        for (const std::int64_t s : expected) message += u" %1"_qs.arg(s);
        QFAIL(qPrintable(message));
      }
    }
  }
};

QTEST_MAIN(WrapReferenceTest)
#include "test_wrap_reference.moc"
