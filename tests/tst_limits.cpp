// limitField on a field that, like a text box, raises its change
// notification from inside setText and so calls limitField again.
#include "fieldlimits.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace CounterTexts;

namespace {

struct ReenteringField {
    QString value;
    qint16 maximum = 99;
    int sets = 0;
    int depth = 0;
    int deepest = 0;

    QString text() const { return value; }
    void setText(const QString &text)
    {
        ++sets;
        if (text == value)
            return; // a text box raises no change for the same text
        value = text;
        changed();
    }
    void changed()
    {
        ++depth;
        deepest = std::max(deepest, depth);
        limitField(*this, maximum);
        --depth;
    }
};

} // namespace

class TestLimits : public QObject
{
    Q_OBJECT

private slots:
    void limit_data();
    void limit();
};

void TestLimits::limit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("expected");

    QTest::newRow("minus five becomes 0") << "-5" << 99 << "0";
    QTest::newRow("lone minus stays") << "-" << 99 << "-";
    QTest::newRow("9 in dragon coins becomes 4") << "9" << 4 << "4";
    QTest::newRow("4 in dragon coins stays") << "4" << 4 << "4";
    QTest::newRow("loaded 150 coins becomes 99") << "150" << 99 << "99";
    QTest::newRow("loaded 201 lives becomes 99") << "201" << 99 << "99";
    QTest::newRow("99 stays") << "99" << 99 << "99";
    QTest::newRow("0 stays") << "0" << 99 << "0";
    QTest::newRow("7a stays") << "7a" << 99 << "7a";
    QTest::newRow("fraction stays") << ".5" << 99 << ".5";
    QTest::newRow("trailing point stays") << "1." << 99 << "1.";
    QTest::newRow("leading zero stays") << "07" << 99 << "07";
    QTest::newRow("blanks stay") << " 5 " << 99 << " 5 ";
    QTest::newRow("empty stays") << "" << 99 << "";
    QTest::newRow("just above maximum") << "99.1" << 99 << "99";
    QTest::newRow("just below zero") << "-0.1" << 99 << "0";
    QTest::newRow("minus zero stays") << "-0" << 99 << "-0";
    QTest::newRow("huge becomes maximum") << QString(400, u'9') << 4 << "4";
    QTest::newRow("huge negative becomes 0") << "-" + QString(400, u'9') << 99 << "0";
}

void TestLimits::limit()
{
    QFETCH(QString, text);
    QFETCH(int, maximum);
    QFETCH(QString, expected);

    ReenteringField field{u"1"_s, qint16(maximum)};
    field.setText(text);
    QCOMPARE(field.value, expected);
    // One set for the change itself; a replacement adds one, and the
    // re-entered call it raises stops without setting anything.
    QCOMPARE(field.sets, expected == text ? 1 : 2);
    QCOMPARE(field.deepest, expected == text ? 1 : 2);
}

QTEST_GUILESS_MAIN(TestLimits)
#include "tst_limits.moc"
