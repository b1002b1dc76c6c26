// The number rules: how field texts read as numbers, how numbers become
// bytes, and how every byte value shows and stores back for each counter.
#include "countertexts.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace CounterTexts;
using Core::Counter;

class TestNumbers : public QObject
{
    Q_OBJECT

private slots:
    void textToNumber_data();
    void textToNumber();
    void byteFromNumber_data();
    void byteFromNumber();
    void decimalText_data();
    void decimalText();
    void everyByteRoundTrips_data();
    void everyByteRoundTrips();
    void storedByte_data();
    void storedByte();
};

void TestNumbers::textToNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    // Text reads leniently: spaces, tabs and newlines are skipped anywhere, and one sign, ASCII
    // digits and one point are taken. Reading stops at the first other character, and nothing read
    // gives 0.
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("lone minus") << "-" << 0.0;
    QTest::newRow("lone point") << "." << 0.0;
    QTest::newRow("letter") << "a" << 0.0;
    QTest::newRow("digit then letter") << "7a" << 7.0;
    QTest::newRow("point five") << ".5" << 0.5;
    QTest::newRow("minus five") << "-5" << -5.0;
    QTest::newRow("plus five") << "+5" << 5.0;
    QTest::newRow("trailing point") << "1." << 1.0;
    QTest::newRow("leading zero") << "07" << 7.0;
    QTest::newRow("blanks around") << " \t12\n " << 12.0;
    QTest::newRow("blanks inside digits") << "1 2" << 12.0;
    QTest::newRow("blanks after sign") << " - 5" << -5.0;
    QTest::newRow("second point ends") << "1.2.3" << 1.2;
    // A second sign ends reading before any digit, so the value is 0.
    QTest::newRow("double sign") << "--5" << 0.0;
    QTest::newRow("sign after digit ends") << "5-3" << 5.0;
    // No exponent, hex prefix or word such as nan or inf is read; reading stops at the e, the x or
    // the first letter.
    QTest::newRow("exponent is not read") << "1e999" << 1.0;
    QTest::newRow("hex is not read") << "0x10" << 0.0;
    QTest::newRow("nan is a word") << "nan" << 0.0;
    QTest::newRow("inf is a word") << "inf" << 0.0;
    // Unlike tab and newline, a carriage return is not skipped and ends reading.
    QTest::newRow("carriage return ends") << "1\r2" << 1.0;
    // Only ASCII digits count: an Arabic-Indic four ends reading after 3, and a lone fullwidth
    // five gives 0.
    QTest::newRow("arabic-indic digit ends") << QString::fromUtf8("3\u0664") << 3.0;
    QTest::newRow("fullwidth digit is no digit") << QString::fromUtf8("\uFF15") << 0.0;
    QTest::newRow("decimal comma ends") << "2,5" << 2.0;
    // 400 zeros before the 1 underflow to 0, and 400 nines overflow to infinity with the sign
    // read.
    QTest::newRow("tiny fraction") << "0." + QString(400, u'0') + "1" << 0.0;
    QTest::newRow("huge") << QString(400, u'9') << std::numeric_limits<double>::infinity();
    QTest::newRow("huge negative") << "-" + QString(400, u'9') << -std::numeric_limits<double>::infinity();
}

void TestNumbers::textToNumber()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(CounterTexts::textToNumber(text), expected);
}

void TestNumbers::byteFromNumber_data()
{
    QTest::addColumn<double>("number");
    QTest::addColumn<int>("expected"); // -1: no byte

    QTest::newRow("zero") << 0.0 << 0;
    // Rounding goes half to even: 0.5 to 0, 1.5 and 2.5 to 2, and 254.5 to 254.
    QTest::newRow("half to even 0") << 0.5 << 0;
    QTest::newRow("one and a half to even 2") << 1.5 << 2;
    QTest::newRow("two and a half to even 2") << 2.5 << 2;
    // -0.5 rounds to zero and becomes byte 0, while anything below it rounds to -1 and has no
    // byte.
    QTest::newRow("minus half to zero") << -0.5 << 0;
    QTest::newRow("just under minus half") << -0.5000001 << -1;
    QTest::newRow("minus one") << -1.0 << -1;
    QTest::newRow("254.5 to even 254") << 254.5 << 254;
    QTest::newRow("255") << 255.0 << 255;
    // 255.5 rounds up to 256, past a byte; infinities and NaN have no byte either.
    QTest::newRow("255.5 to even 256") << 255.5 << -1;
    QTest::newRow("256") << 256.0 << -1;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << -1;
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << -1;
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << -1;
}

void TestNumbers::byteFromNumber()
{
    QFETCH(double, number);
    QFETCH(int, expected);
    const std::optional<quint8> byte = CounterTexts::byteFromNumber(number);
    QCOMPARE(byte.has_value(), expected >= 0);
    if (byte)
        QCOMPARE(int(*byte), expected);
}

void TestNumbers::decimalText_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("expected");
    // Values come out as plain decimals, with no grouping or padding.
    QTest::newRow("0") << qint64(0) << "0";
    QTest::newRow("7") << qint64(7) << "7";
    QTest::newRow("99") << qint64(99) << "99";
    QTest::newRow("256") << qint64(256) << "256";
}

void TestNumbers::decimalText()
{
    QFETCH(qint64, value);
    QFETCH(QString, expected);
    QCOMPARE(CounterTexts::decimalText(value), expected);
}

// Every byte, at every position of the map, shows as a number that stores
// back as the same byte.
void TestNumbers::everyByteRoundTrips_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("byte");
    // One row per map entry and byte value, 256 rows per entry, each named by the entry's WRAM
    // address in hex.
    for (std::size_t e = 0; e < Core::CounterBytes.size(); ++e) {
        for (int byte = 0; byte < 256; ++byte) {
            QTest::addRow("WRAM 0x%04llx byte %d", Core::CounterBytes[e].wramAddress, byte) << int(e) << byte;
        }
    }
}

void TestNumbers::everyByteRoundTrips()
{
    QFETCH(int, entry);
    QFETCH(int, byte);
    // The entry's counter picks its row, which supplies shownOffset. With an offset of 1, byte 255
    // shows "256" and stores back as 255.
    const Core::CounterRow &where = Core::rowOf(Core::CounterBytes[std::size_t(entry)].counter);
    const QString shown = shownText(where, quint8(byte));
    QCOMPARE(shown, QString::number(byte + where.shownOffset));
    QCOMPARE(CounterTexts::storedByte(where, shown), std::optional<quint8>(quint8(byte)));
}

void TestNumbers::storedByte_data()
{
    QTest::addColumn<int>("counter");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected"); // -1: no stored form

    // Lives subtract one before rounding: "0.5" gives -0.5, which rounds to 0, and "0.4" gives
    // -0.6, which rounds to -1 and has no byte. Empty text or a letter reads as 0 and so also
    // needs -1.
    const int lives = int(Counter::Lives);
    const int coins = int(Counter::Coins);
    QTest::newRow("lives 1 stores 0") << lives << "1" << 0;
    QTest::newRow("lives 1. stores 0") << lives << "1." << 0;
    QTest::newRow("lives 99 stores 98") << lives << "99" << 98;
    QTest::newRow("lives 0.5 stores 0") << lives << "0.5" << 0;
    QTest::newRow("lives 0 has none") << lives << "0" << -1;
    QTest::newRow("lives 0.4 has none") << lives << "0.4" << -1;
    QTest::newRow("lives empty has none") << lives << "" << -1;
    QTest::newRow("lives letter has none") << lives << "a" << -1;
    // Coins round the text as read: ".5" and "2.5" round half to even, to 0 and 2. Empty text
    // gives 0, and "7a" stops at the letter.
    QTest::newRow("coins .5 stores 0") << coins << ".5" << 0;
    QTest::newRow("coins 1. stores 1") << coins << "1." << 1;
    QTest::newRow("coins 2.5 stores 2") << coins << "2.5" << 2;
    QTest::newRow("coins empty stores 0") << coins << "" << 0;
    QTest::newRow("coins 7a stores 7") << coins << "7a" << 7;
}

void TestNumbers::storedByte()
{
    QFETCH(int, counter);
    QFETCH(QString, text);
    QFETCH(int, expected);
    const std::optional<quint8> byte = CounterTexts::storedByte(Core::rowOf(Counter(counter)), text);
    QCOMPARE(byte.has_value(), expected >= 0);
    if (byte)
        QCOMPARE(int(*byte), expected);
}

QTEST_GUILESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
