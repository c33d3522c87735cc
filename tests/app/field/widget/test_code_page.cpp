// The code page at the field's edges: the text a field's bytes read as (for
// the clipboard, input methods and screen readers) and the bytes of what is
// typed or pasted; and the map the field steps and draws by.
#include <QTest>

#include "field_test_support.hpp"
#include "widget/code_page.hpp"
#include "widget/drawn_text.hpp"

using namespace mosuo::field;
using mosuo::field_test::hex;

// Each slot ending in _data fills rows that QtTest runs one at a time through the slot of the same
// name without that suffix.
class CodePageTest : public QObject {
  Q_OBJECT

 private slots:
  // The rows show the reading rules. A lead byte that starts no pair reads as U+DC00 plus the
  // byte, so 81 reads as U+DC81. A lone CR reads as U+240D, and FF reads as U+F8F5.
  void each_value_reads_as_expected_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("ASCII") << QByteArray("Hi 1") << u"Hi 1"_qs;
    QTest::newRow("中 D6 D0") << QByteArray("\xD6\xD0") << u"中"_qs;
    QTest::newRow("full-width brace A3 FB") << QByteArray("\xA3\xFB") << u"｛"_qs;
    QTest::newRow("euro 80") << QByteArray("\x80") << u"€"_qs;
    QTest::newRow("FF as U+F8F5") << QByteArray("\xFF") << QString(QChar(0xF8F5));
    QTest::newRow("CR LF is a line break") << QByteArray("a\r\nb") << u"a\nb"_qs;
    QTest::newRow("lone LF is a line break") << QByteArray("a\nb") << u"a\nb"_qs;
    QTest::newRow("lone CR") << QByteArray("a\rb") << u"a\u240Db"_qs;
    QTest::newRow("CR CR LF LF") << QByteArray("\r\r\n\n") << u"\u240D\n\n"_qs;
    QTest::newRow("lone lead byte at the end") << QByteArray("a\x81") << u"a"_qs + QChar(0xDC81);
    QTest::newRow("lead byte before CR LF") << QByteArray("\xB0\r\n") << QChar(0xDCB0) + u"\n"_qs;
    QTest::newRow("lead byte before a digit") << QByteArray("\x81\x30") << QChar(0xDC81) + u"0"_qs;
    QTest::newRow("lead byte before 7F")
        << QByteArray("\x81\x7F") << QChar(0xDC81) + QString(QChar(0x7F));
    QTest::newRow("tab stays") << QByteArray("a\tb") << u"a\tb"_qs;
  }
  void each_value_reads_as_expected() {
    QFETCH(QByteArray, value);
    QFETCH(QString, text);
    QCOMPARE(text_from_bytes(value.toStdString()), text);
  }

  // The clipboard's text for other programs: what they can show.
  void each_value_reads_for_other_programs_as_expected_data() {
    // Unlike text_from_bytes, this keeps a lone CR as CR and turns a lone lead byte into U+FFFD
    // instead of a lone surrogate placeholder.
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("中 D6 D0") << QByteArray("\xD6\xD0") << u"中"_qs;
    QTest::newRow("euro 80") << QByteArray("\x80") << u"€"_qs;
    QTest::newRow("FF as U+F8F5") << QByteArray("\xFF") << QString(QChar(0xF8F5));
    QTest::newRow("CR LF and a lone LF are line breaks")
        << QByteArray("a\r\nb\nc") << u"a\nb\nc"_qs;
    QTest::newRow("a lone CR is itself") << QByteArray("a\rb") << u"a\rb"_qs;
    QTest::newRow("a lone lead byte is U+FFFD") << QByteArray("a\xD6") << u"a\uFFFD"_qs;
    QTest::newRow("a lead byte before a digit") << QByteArray("\x81\x30") << u"\uFFFD"_qs + u"0"_qs;
    QTest::newRow("a control byte is itself") << QByteArray("\x1B") << QString(QChar(0x1B));
  }
  void each_value_reads_for_other_programs_as_expected() {
    QFETCH(QByteArray, value);
    QFETCH(QString, text);
    QCOMPARE(text_for_other_programs(value.toStdString()), text);
  }

  // What a user types or pastes, and what the code page cannot hold.
  void typed_text_becomes_these_bytes_data() {
    // unmappable counts the characters the code page lacks; each of them is written as one '?'
    // byte.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("unmappable");
    QTest::newRow("GBK") << u"中文"_qs << QByteArray("\xD6\xD0\xCE\xC4") << 0;
    // The emoji is two UTF-16 units but one character, so it gives one '?' and a count of 1.
    QTest::newRow("emoji") << u"a\U0001F600b"_qs << QByteArray("a?b") << 1;
    QTest::newRow("Hangul") << u"한"_qs << QByteArray("?") << 1;
    // U+0000 is dropped without counting as unmappable.
    QTest::newRow("U+0000 dropped")
        << QString(QChar(u'a')) + QChar(0) + QChar(u'b') << QByteArray("ab") << 0;
    QTest::newRow("lone high surrogate") << QString(QChar(0xD800)) << QByteArray("?") << 1;
    QTest::newRow("no-break space") << u"\u00A0"_qs << QByteArray("?") << 1;
    // LF, CR LF, CR and U+2029 all become CR LF. That leaves U+2028 and ␍ as the only ways to get
    // the lone LF and lone CR bytes.
    QTest::newRow("line breaks of every kind")
        << u"a\nb\r\nc\rd\u2029e"_qs << QByteArray("a\r\nb\r\nc\r\nd\r\ne") << 0;
    QTest::newRow("U+2028 is a lone LF") << u"a\u2028b"_qs << QByteArray("a\nb") << 0;
    QTest::newRow("␍ is a lone CR") << u"a\u240Db"_qs << QByteArray("a\rb") << 0;
    // This is the inverse of the reading rows: placeholder U+DC81 gives back byte 81.
    QTest::newRow("a placeholder is its byte") << QString(QChar(0xDC81)) << QByteArray("\x81") << 0;
    QTest::newRow("a supplementary character is one") << u"\U00020000"_qs << QByteArray("?") << 1;
    // A variation selector goes with the character before it. The heart plus FE0F and the emoji
    // plus E0100 count two in all, and after a mapped character the selector is dropped.
    QTest::newRow("a variation selector goes with its emoji")
        << u"\u2764\uFE0F\U0001F600\U000E0100"_qs << QByteArray("??") << 2;
    QTest::newRow("a variation selector after a GBK character goes")
        << u"\u4E2D\uFE0E"_qs << QByteArray("\xD6\xD0") << 0;
  }
  void typed_text_becomes_these_bytes() {
    QFETCH(QString, typed);
    QFETCH(QByteArray, value);
    QFETCH(int, unmappable);
    const typed_bytes bytes = bytes_from_text(typed);
    // The bytes are compared as hex so a mismatch shows their values.
    QCOMPARE(hex(bytes.bytes), value.toHex(' '));
    QCOMPARE(bytes.unmappable, unmappable);
  }

  // Reading a value's text back gives the value, but for a lone LF, which
  // reads as a line break, as in today's field.
  void random_values_read_back_as_themselves() {
    // This builds 3 MB of bytes from 1 to 255 with a linear congruential generator and a fixed
    // seed. It has no zero, which typing would drop, and no LF, which reads as a line break and
    // would come back as CR LF.
    std::string large(3'000'000, ' ');
    std::uint32_t state = 20261211;
    for (char& byte : large) {
      state = state * 1664525 + 1013904223;
      byte = static_cast<char>(1 + (state >> 24) % 255);
      if (byte == '\n') byte = 'n';
    }
    QVERIFY(bytes_from_text(text_from_bytes(large)).bytes == large);
  }

  void the_map_knows_the_code_pages_characters() {
    // pair_index(lead, trail) indexes the per-pair tables; the single tables are indexed by the
    // byte itself.
    const code_page_map& map = gbk_map();
    QCOMPARE(map.pair_unit[code_page_map::pair_index(0xD6, 0xD0)], u'中');
    // These match the reading rows: 81 before 7F or 30 is no pair, so 81 reads alone.
    QVERIFY(map.is_pair(0x81, 0x40));
    QVERIFY(!map.is_pair(0x81, 0x7F));
    QVERIFY(!map.is_pair(0x81, 0x30));
    QVERIFY(!map.is_pair(0x81, 0xFF));
    // A zero unit marks a byte that is no character on its own.
    QCOMPARE(map.single_unit[0x81], u'\0');  // a lead byte alone is no character
    // pair_kind and single_kind give each character a break_kind in the map the field steps and
    // draws by.
    QCOMPARE(map.pair_kind[code_page_map::pair_index(0xD6, 0xD0)], break_kind::ideographic);
    QCOMPARE(map.pair_kind[code_page_map::pair_index(0xA1, 0xA1)], break_kind::space);
    QCOMPARE(map.pair_kind[code_page_map::pair_index(0xA3, 0xAC)], break_kind::closing);  // ，
    QCOMPARE(map.single_kind[static_cast<unsigned char>('(')], break_kind::opening);
    QCOMPARE(map.single_kind[static_cast<unsigned char>('\n')], break_kind::line_feed);
    // Only GBK's lead bytes start pairs.
    for (unsigned lead = 0; lead < 256; ++lead)
      if (!may_lead(static_cast<unsigned char>(lead)))
        for (unsigned trail = 0; trail < 256; ++trail)
          QVERIFY(
              !map.is_pair(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)));
    // A lead byte alone and a lone CR are no font's to draw: the field marks them.
    QCOMPARE(drawn_single(0x81), u'\0');
    // mark_label names what drawn_single cannot draw: the byte in hex, or CR.
    QCOMPARE(mark_label("\x81"), u"81"_qs);
    QCOMPARE(drawn_single('\r'), u'\0');
    QCOMPARE(mark_label("\r"), u"CR"_qs);
  }
};

// QTEST_MAIN builds the application and runs every private slot. The moc include is needed because
// Q_OBJECT is declared in this .cpp.
QTEST_MAIN(CodePageTest)
#include "test_code_page.moc"
