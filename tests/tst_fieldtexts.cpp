// What the fields make of what they are given, through the real window:
// odd texts typed or pasted into every field, and every byte value a save
// state can hold in each counter, loaded and saved back.
#include "windowundertest.h"
#include "fixture.h"
#include "countertexts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using Core::Counter;

namespace {

constexpr std::array<const char *, Core::CounterCount> FieldNames{"livesField", "coinsField", "dragonCoinsField", "starsField"};

// The file every test starts from, as the fields show it.
const Fixture::Stored Loaded{4, 37, 2, 2, 12};
const Texts LoadedShown{"5", "37", "2", "12"};

// One key press for each character, as a keyboard sends them: the whole
// character in one event, a character outside the BMP included.
void typeInto(QLineEdit *box, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80) {
            QTest::keyClick(box, char(c.unicode()));
            continue;
        }
        const qsizetype units = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, text.mid(i, units), Qt::NoModifier);
        i += units - 1;
    }
}

} // namespace

class TestFieldTexts : public QObject, private WindowUnderTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void hostileText_data();
    void hostileText();
    void everyStoredByte_data();
    void everyStoredByte();

private:
    void open();
    void save();

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void TestFieldTexts::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(u"level 1.zst"_s);
    QVERIFY(Fixture::write(m_path, Fixture::saveState(Loaded)));
    openWindow();
}

void TestFieldTexts::cleanup()
{
    closeWindow();
}

void TestFieldTexts::open()
{
    m_prompts->answers << m_path;
    action("openAction")->trigger();
}

void TestFieldTexts::save()
{
    action("saveAction")->trigger();
}

// Each text replaces the whole of each field in turn, typed or pasted. The
// fields hold a person's edits to their input length and keep every number
// between 0 and the maximum. A save then stores the number each text reads
// as; lives below 1 have no stored form, so that save is refused, nothing is
// written, and once lives are typed again the rest is stored.
void TestFieldTexts::hostileText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<Texts>("shown");            // lives, coins, dragon coins, stars
    QTest::addColumn<bool>("livesRefused");
    QTest::addColumn<Fixture::Stored>("stored"); // lives typed again as 5 after a refusal

    const QString arabicIndic = QStringLiteral("\u0664\u0662"); // 42 in Arabic-Indic digits
    const QString face = QStringLiteral("\U0001F600");          // two UTF-16 units
    const QString longDigits = u"987654321987654321"_s;
    const QString farTooLong = QString(5000, u'7');

    // Typed: each key that would make a text longer than the field's input
    // length is dropped, and a number above the maximum becomes the maximum.
    QTest::newRow("typed long digit run") << longDigits << false << Texts{"98", "98", "4", "98"} << false
                                          << Fixture::Stored{97, 98, 4, 4, 98};
    QTest::newRow("typed 1e999") << u"1e999"_s << false << Texts{"1e", "1e", "1", "1e"} << false
                                 << Fixture::Stored{0, 1, 1, 1, 1};
    QTest::newRow("typed nan") << u"nan"_s << false << Texts{"na", "na", "n", "na"} << true
                               << Fixture::Stored{4, 0, 0, 0, 0};
    QTest::newRow("typed inf") << u"inf"_s << false << Texts{"in", "in", "i", "in"} << true
                               << Fixture::Stored{4, 0, 0, 0, 0};
    QTest::newRow("typed 0x10") << u"0x10"_s << false << Texts{"0x", "0x", "0", "0x"} << true
                                << Fixture::Stored{4, 0, 0, 0, 0};
    QTest::newRow("typed --5") << u"--5"_s << false << Texts{"--", "--", "-", "--"} << true
                               << Fixture::Stored{4, 0, 0, 0, 0};
    QTest::newRow("typed blank minus blank 5") << u" - 5"_s << false << Texts{" -", " -", " ", " -"} << true
                                               << Fixture::Stored{4, 0, 0, 0, 0};
    QTest::newRow("typed minus 5 becomes 0 then takes a digit")
        << u"-57"_s << false << Texts{"07", "07", "-", "07"} << false << Fixture::Stored{6, 7, 0, 0, 7};
    QTest::newRow("typed Arabic-Indic digits") << arabicIndic << false
                                               << Texts{arabicIndic, arabicIndic, arabicIndic.left(1), arabicIndic}
                                               << true << Fixture::Stored{4, 0, 0, 0, 0};
    QTest::newRow("typed character outside the BMP")
        << face << false << Texts{face, face, "2", face} << true << Fixture::Stored{4, 0, 2, 2, 0};
    QTest::newRow("typed letters") << u"abc"_s << false << Texts{"ab", "ab", "a", "ab"} << true
                                   << Fixture::Stored{4, 0, 0, 0, 0};
    QTest::newRow("typed blanks only") << u"   "_s << false << Texts{"  ", "  ", " ", "  "} << true
                                       << Fixture::Stored{4, 0, 0, 0, 0};
    QTest::newRow("typed blank before a digit") << u" 7 "_s << false << Texts{" 7", " 7", " ", " 7"} << false
                                                << Fixture::Stored{6, 7, 0, 0, 7};
    QTest::newRow("typed point five") << u".5"_s << false << Texts{".5", ".5", ".", ".5"} << false
                                      << Fixture::Stored{0, 0, 0, 0, 0};

    // Pasted: a paste longer than the field's input length is refused whole,
    // so the loaded counters stay and save unchanged.
    const Texts kept = LoadedShown;
    const std::pair<const char *, QString> tooLong[] = {
        {"long digit run", longDigits}, {"1e999", u"1e999"_s}, {"nan", u"nan"_s},
        {"inf", u"inf"_s},            {"0x10", u"0x10"_s},   {"--5", u"--5"_s},
        {"blank minus blank 5", u" - 5"_s}, {"letters", u"abc"_s}, {"blanks only", u" \t\n"_s},
        {"5000 digits", farTooLong},
    };
    for (const auto &[name, text] : tooLong)
        QTest::addRow("pasted %s", name) << text << true << kept << false << Loaded;
    QTest::newRow("pasted minus 5") << u"-5"_s << true << Texts{"0", "0", "2", "0"} << true
                                    << Fixture::Stored{4, 0, 2, 2, 0};
    QTest::newRow("pasted Arabic-Indic digits") << arabicIndic << true
                                                << Texts{arabicIndic, arabicIndic, "2", arabicIndic} << true
                                                << Fixture::Stored{4, 0, 2, 2, 0};
    QTest::newRow("pasted character outside the BMP")
        << face << true << Texts{face, face, "2", face} << true << Fixture::Stored{4, 0, 2, 2, 0};
    QTest::newRow("pasted two letters") << u"ab"_s << true << Texts{"ab", "ab", "2", "ab"} << true
                                    << Fixture::Stored{4, 0, 2, 2, 0};
    QTest::newRow("pasted tab before a digit") << u"\t7"_s << true << Texts{"\t7", "\t7", "2", "\t7"} << false
                                               << Fixture::Stored{6, 7, 2, 2, 7};
    QTest::newRow("pasted line feed after a digit") << u"3\n"_s << true << Texts{"3\n", "3\n", "2", "3\n"}
                                                    << false << Fixture::Stored{2, 3, 2, 2, 3};
    QTest::newRow("pasted 9 point") << u"9."_s << true << Texts{"9.", "9.", "2", "9."} << false
                                     << Fixture::Stored{8, 9, 2, 2, 9};
    QTest::newRow("pasted 9 into every field") << u"9"_s << true << Texts{"9", "9", "4", "9"} << false
                                               << Fixture::Stored{8, 9, 4, 4, 9};
}

void TestFieldTexts::hostileText()
{
    QFETCH(QString, text);
    QFETCH(bool, pasted);
    QFETCH(Texts, shown);
    QFETCH(bool, livesRefused);
    QFETCH(Fixture::Stored, stored);

    open();
    QCOMPARE(texts(), LoadedShown);
    const QByteArray before = Fixture::read(m_path);

    for (const char *name : FieldNames) {
        QLineEdit *box = field(name);
        box->setFocus();
        box->selectAll();
        if (pasted) {
            QApplication::clipboard()->setText(text);
            box->paste();
        } else {
            typeInto(box, text);
        }
    }
    QCOMPARE(texts(), shown);
    const std::pair<const char *, Core::Counter> shows[]{{"livesField", Core::Counter::Lives},
                                                         {"coinsField", Core::Counter::Coins},
                                                         {"dragonCoinsField", Core::Counter::DragonCoins},
                                                         {"starsField", Core::Counter::Stars}};
    for (const auto &[name, counter] : shows) {
        const double number = CounterTexts::textToNumber(field(name)->text());
        QVERIFY2(number >= 0 && number <= Core::rowOf(counter).maximum,
                 qPrintable(QStringLiteral("%1 reads as %2").arg(QLatin1String(name)).arg(number)));
    }

    save();
    if (livesRefused) {
        QCOMPARE(m_prompts->warnings.size(), 1);
        const QString &warning = m_prompts->warnings.first();
        QVERIFY2(warning.startsWith(u"Cannot save file “"_s + QDir::toNativeSeparators(m_path) + u"”:\nThe lives field"_s),
                 qPrintable(warning));
        QVERIFY2(warning.endsWith(u"it must hold a number from 1 to 99."_s), qPrintable(warning));
        QCOMPARE(Fixture::read(m_path), before);
        QCOMPARE(texts(), shown);
        m_prompts->warnings.clear();
        field("livesField")->selectAll();
        QTest::keyClicks(field("livesField"), u"5"_s);
        save();
    }
    QVERIFY2(m_prompts->warnings.isEmpty(), qPrintable(m_prompts->warnings.join(u'\n')));
    QCOMPARE(Fixture::read(m_path), Fixture::saveState(stored));
    QVERIFY(m_window->isVisible());
}

// Every byte a counter can hold, loaded and saved back at once: a byte in
// range stays as it was; above the range the field shows the maximum and
// the save stores the maximum's byte. The second dragon coin copy, never
// read, takes the first one's value.
void TestFieldTexts::everyStoredByte_data()
{
    QTest::addColumn<int>("counter");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("highest"); // the highest byte that saves unchanged
    QTest::addColumn<qint64>("position");

    QTest::newRow("lives") << int(Counter::Lives) << "lives" << 98 << Fixture::At::Lives;
    QTest::newRow("coins") << int(Counter::Coins) << "coins" << 99 << Fixture::At::Coins;
    QTest::newRow("dragon coins") << int(Counter::DragonCoins) << "dragon coins" << 4 << Fixture::At::DragonCoins;
    QTest::newRow("stars") << int(Counter::Stars) << "stars" << 99 << Fixture::At::Stars;
}

void TestFieldTexts::everyStoredByte()
{
    QFETCH(int, counter);
    QFETCH(QString, name);
    QFETCH(int, highest);
    QFETCH(qint64, position);

    const bool dragonCoins = Counter(counter) == Counter::DragonCoins;
    const QByteArray base = Fixture::saveState(Loaded);
    // Written in place and at once, as another program would, while the
    // window opens and saves the same file.
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::ReadWrite | QIODevice::Unbuffered));
    const auto put = [&file](qint64 at, int byte) {
        const char value = char(byte);
        return file.seek(at - 1) && file.write(&value, 1) == 1;
    };

    for (int byte = 0; byte < 256; ++byte) {
        QVERIFY(put(position, byte));
        if (dragonCoins)
            QVERIFY(put(Fixture::At::DragonCopy, 255 - byte));
        open();
        save();
        const QString what = QStringLiteral("%1 byte %2").arg(name).arg(byte);
        QVERIFY2(m_prompts->warnings.isEmpty(), qPrintable(what + u": "_s + m_prompts->warnings.join(u'\n')));

        QByteArray expected = base;
        const int kept = std::min(byte, highest);
        expected[position - 1] = char(kept);
        if (dragonCoins)
            expected[Fixture::At::DragonCopy - 1] = char(kept);
        const QByteArray saved = Fixture::read(m_path);
        if (saved != expected) {
            qsizetype differs = 0;
            while (differs < saved.size() && differs < expected.size() && saved[differs] == expected[differs])
                ++differs;
            QFAIL(qPrintable(QStringLiteral("%1: byte %2 holds %3 after the save, %4 expected (file %5 bytes)")
                                 .arg(what)
                                 .arg(differs + 1)
                                 .arg(differs < saved.size() ? quint8(saved[differs]) : -1)
                                 .arg(differs < expected.size() ? quint8(expected[differs]) : -1)
                                 .arg(saved.size())));
        }
    }
    file.close();
}

QTEST_MAIN(TestFieldTexts)
#include "tst_fieldtexts.moc"
