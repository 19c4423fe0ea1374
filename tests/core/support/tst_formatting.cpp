/*
 * Checks the helpers that turn values, numbers, long texts and dates into display text, using
 * tables of input and expected output. JSON rows go through json_io::parse first, so value_text
 * and truthy see the same value types a file would give. The expected value texts are spelled as
 * Python prints them, such as True, None and 1e-05. Rounding works on the exact binary value of a
 * double, with ties going to the even digit. The tests share no state and can run in any order.
 */
#include "core/support/formatting.h"
#include "support/test_env.h"

#include <cmath>
#include <limits>

using namespace divuzez;

class TestFormatting : public QObject {
    Q_OBJECT
private slots:
    // A text on its own comes back bare, with & and < unescaped, while a text inside a list or map
    // is put in quotes.
    void value_text_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("text");
        QTest::newRow("text") << QByteArray("\"Caf\xc3\xa9 & <Bar>\"") << "Caf\u00e9 & <Bar>";
        QTest::newRow("empty text") << QByteArray("\"\"") << "";
        QTest::newRow("whole") << QByteArray("15") << "15";
        QTest::newRow("negative whole") << QByteArray("-3") << "-3";
        // This is 2^64 - 1, which fits neither a signed 64-bit integer nor exactly a double, so
        // the unsigned type has to be kept.
        QTest::newRow("huge whole") << QByteArray("18446744073709551615") << "18446744073709551615";
        // The ".0" stays, so a real number can be told from the whole number 9.
        QTest::newRow("real whole") << QByteArray("9.0") << "9.0";
        QTest::newRow("real") << QByteArray("1234.5") << "1234.5";
        // Reals below 0.0001 and from 1e16 upwards switch to exponent form, with at least two
        // exponent digits.
        QTest::newRow("tiny") << QByteArray("0.00001") << "1e-05";
        QTest::newRow("big real") << QByteArray("1e16") << "1e+16";
        QTest::newRow("true") << QByteArray("true") << "True";
        QTest::newRow("false") << QByteArray("false") << "False";
        QTest::newRow("null") << QByteArray("null") << "None";
        QTest::newRow("nan") << QByteArray("NaN") << "nan";
        QTest::newRow("infinity") << QByteArray("-Infinity") << "-inf";
        QTest::newRow("list") << QByteArray("[\"a\", 1, 2.5, null, true]")
                              << "['a', 1, 2.5, None, True]";
        // Single quotes are the rule; a text that holds an apostrophe gets double quotes instead
        // of an escape.
        QTest::newRow("map") << QByteArray("{\"k\": \"it's\", \"n\": {}}")
                             << "{'k': \"it's\", 'n': {}}";
    }
    void value_text() {
        QFETCH(QByteArray, json);
        QFETCH(QString, text);
        const auto value = json_io::parse(json.toStdString());
        QVERIFY(value.has_value());
        QCOMPARE(format::value_text(*value), text);
    }

    void truthy_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("set");
        QTest::newRow("null") << QByteArray("null") << false;
        QTest::newRow("zero") << QByteArray("0") << false;
        QTest::newRow("zero real") << QByteArray("0.0") << false;
        QTest::newRow("empty text") << QByteArray("\"\"") << false;
        QTest::newRow("empty list") << QByteArray("[]") << false;
        QTest::newRow("empty map") << QByteArray("{}") << false;
        QTest::newRow("false") << QByteArray("false") << false;
        QTest::newRow("number") << QByteArray("85") << true;
        // NaN is not equal to zero, so it counts as set.
        QTest::newRow("nan") << QByteArray("NaN") << true;
        // Only the length of a text counts, not its content; the list below is likewise set
        // although its one item is zero.
        QTest::newRow("text") << QByteArray("\"0\"") << true;
        QTest::newRow("list") << QByteArray("[0]") << true;
    }
    void truthy() {
        QFETCH(QByteArray, json);
        QFETCH(bool, set);
        QCOMPARE(format::truthy(*json_io::parse(json.toStdString())), set);
    }

    // Ties go to the even neighbour: 0.5 gives 0, 1.5 gives 2 and 2.5 gives 2, while 2.5000001 is
    // no tie and gives 3.
    void whole_number_rounds_half_to_even_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("540") << 450.0 * 1.2 << "540";
        QTest::newRow("half down") << 0.5 << "0";
        QTest::newRow("half up") << 1.5 << "2";
        QTest::newRow("two and a half") << 2.5 << "2";
        QTest::newRow("negative half") << -2.5 << "-2";
        // The sign of a result that rounds to zero is dropped here, whereas fixed keeps it.
        QTest::newRow("negative small") << -0.4 << "0";
        QTest::newRow("above half") << 121.2 << "121";
        QTest::newRow("just above half") << 2.5000001 << "3";
        // Larger than any 64-bit integer, so the digits cannot come from a conversion to one.
        QTest::newRow("huge") << 1e20 << "100000000000000000000";
        QTest::newRow("nan") << std::nan("") << "nan";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "inf";
    }
    void whole_number_rounds_half_to_even() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(format::whole_number(value), text);
    }

    void fixed_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("ten") << 10.0 << 1 << "10.0";
        QTest::newRow("twelve and a half") << 12.5 << 1 << "12.5";
        // 10.25 is exact in binary, so this is a true tie and goes to the even digit 2.
        QTest::newRow("binary below half") << 10.25 << 1 << "10.2";
        // The double nearest to 0.35 is slightly smaller than 0.35, so it rounds down to 0.3.
        QTest::newRow("binary above half") << 0.35 << 1 << "0.3";
        QTest::newRow("round up") << 4.96 << 1 << "5.0";
        QTest::newRow("two decimals") << 1234.567 << 2 << "1234.57";
        // The value rounds to zero but keeps its minus sign.
        QTest::newRow("negative zero") << -0.01 << 1 << "-0.0";
        QTest::newRow("nan") << std::nan("") << 1 << "nan";
    }
    void fixed() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(format::fixed(value, decimals), text);
    }

    void round_decimals_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("rounded");
        QTest::newRow("area") << 1234.5678 << 2 << 1234.57;
        // 2.675 is stored as 2.67499999..., so it rounds down. The same happens to -1.005, which
        // is stored a little closer to zero and gives -1.0.
        QTest::newRow("binary below half") << 2.675 << 2 << 2.67;
        // 0.125 is exact in binary, so the tie goes to the even digit: 0.12, not 0.13.
        QTest::newRow("exact half to even") << 0.125 << 2 << 0.12;
        QTest::newRow("whole") << 200.0 << 2 << 200.0;
        QTest::newRow("negative") << -1.005 << 2 << -1.0;
        QTest::newRow("no decimals") << 2.5 << 0 << 2.0;
    }
    void round_decimals() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(double, rounded);
        // QCOMPARE allows a tiny relative difference between doubles, far smaller than the last
        // decimal tested here.
        QCOMPARE(format::round_decimals(value, decimals), rounded);
    }

    // The width includes the indent of two spaces. "aaaa bbbb" has 9 characters and fills a width
    // of 11 exactly; one more letter makes 12 and moves the second word to a new line.
    void wrap_words_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("short") << "Hello world" << 76 << QStringList{"  Hello world"};
        QTest::newRow("greedy") << "aaa bbb ccc ddd" << 9 << QStringList{"  aaa bbb", "  ccc ddd"};
        QTest::newRow("exact fit") << "aaaa bbbb" << 11 << QStringList{"  aaaa bbbb"};
        QTest::newRow("one over") << "aaaa bbbbb" << 11 << QStringList{"  aaaa", "  bbbbb"};
        // A word longer than the width is not split; it gets a line of its own that runs over.
        QTest::newRow("long word alone") << "ab " + QString(20, 'x') + " cd" << 10
                                         << QStringList{"  ab", "  " + QString(20, 'x'), "  cd"};
        QTest::newRow("hyphens kept")
            << "well-known long-winded" << 14 << QStringList{"  well-known", "  long-winded"};
        // Each line break character becomes one space, so "\r\n" leaves two.
        QTest::newRow("line breaks become spaces")
            << "one\ntwo\r\nthree" << 76 << QStringList{"  one two  three"};
        QTest::newRow("inner spaces kept") << "a   b" << 76 << QStringList{"  a   b"};
        QTest::newRow("edges dropped")
            << "   lead and trail   " << 76 << QStringList{"  lead and trail"};
        // Tab stops lie at multiples of 8, counted from the start of the text without the indent:
        // after "a" the tab fills 7 columns.
        QTest::newRow("tab stops") << "a\tb" << 76 << QStringList{"  a       b"};
        QTest::newRow("blank") << " \n\t " << 76 << QStringList{};
        QTest::newRow("empty") << "" << 76 << QStringList{};
        // Characters count as code points, although each of these takes two UTF-16 units. Indent,
        // two symbols, a space and a third symbol make 6, one more than the width of 5.
        QTest::newRow("wide characters count once")
            << QString::fromUcs4(U"\U0001F3B5\U0001F3B5 \U0001F3B5") << 5
            << QStringList{QString::fromUcs4(U"  \U0001F3B5\U0001F3B5"),
                           QString::fromUcs4(U"  \U0001F3B5")};
    }
    void wrap_words() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QStringList, lines);
        QCOMPARE(format::wrap_words(text, width, "  "), lines);
    }

    // Checks the wrapping rules on a longer text, without a fixed expected result.
    void wrap_words_fills_lines_to_width() {
        QString text;
        for (int i = 0; i < 60; ++i)
            text += QStringLiteral("word%1 ").arg(i);
        const QStringList lines = format::wrap_words(text, 76, "  ");
        // Makes sure that the text wraps often enough for the loop to prove something.
        QVERIFY(lines.size() > 3);
        for (int i = 0; i < lines.size(); ++i) {
            QVERIFY(lines[i].size() <= 76);
            // Exactly two leading spaces: the space at which a line was broken must not move to
            // the next line.
            QVERIFY(lines[i].startsWith("  ") && !lines[i].startsWith("   "));
            if (i + 1 < lines.size()) // the next word would not have fitted
                QVERIFY(lines[i].size() + 1 + lines[i + 1].trimmed().section(' ', 0, 0).size() >
                        76);
        }
        // With all runs of white space collapsed, the lines must give back the source, so no word
        // is lost, split or moved.
        QCOMPARE(lines.join(' ').simplified(), text.simplified());
    }

    // An empty expected date stands for a refused text. Month and day may come without a leading
    // zero and are padded in the result, but a two-digit year, another separator or a trailing
    // character refuses the whole text.
    void month_name_date_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("date");
        QTest::newRow("padded") << "2026-03-05"
                                << "March 05, 2026";
        QTest::newRow("short parts") << "2026-3-5"
                                     << "March 05, 2026";
        QTest::newRow("january") << "2026-01-07"
                                 << "January 07, 2026";
        QTest::newRow("december") << "1999-12-31"
                                  << "December 31, 1999";
        QTest::newRow("leap day") << "2024-02-29"
                                  << "February 29, 2024";
        // 2026 is not a leap year, so the day is checked against the calendar and not just against
        // 31.
        QTest::newRow("not leap") << "2026-02-29"
                                  << "";
        QTest::newRow("bad month") << "2026-13-45"
                                   << "";
        QTest::newRow("short year") << "26-03-05"
                                    << "";
        QTest::newRow("slashes") << "2026/03/05"
                                 << "";
        QTest::newRow("word") << "yesterday"
                              << "";
        QTest::newRow("trailing") << "2026-03-05x"
                                  << "";
    }
    void month_name_date() {
        QFETCH(QString, text);
        QFETCH(QString, date);
        QCOMPARE(format::month_name_date(text).value_or(QString()), date);
    }
};

DZ_TEST_MAIN(TestFormatting)
#include "tst_formatting.moc"
