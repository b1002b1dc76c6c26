// RetroArch's network commands as the editor writes them, and its answers
// read strictly: the answers the real RetroArch 1.14 gave to the test
// cartridge (snes9x2010's memory map, Snes9x's system RAM, bsnes 115.1's
// core, which shows none), and answers made to mislead.
#include "core/live/retroarchcommands.h"

#include <QTest>

using namespace Core::RetroArchCommands;
using namespace Qt::StringLiterals;

// Registering these enums lets them serve as QTest data columns and be fetched with QFETCH.
Q_DECLARE_METATYPE(Core::RetroArchCommands::Access)
Q_DECLARE_METATYPE(Core::RetroArchCommands::ReadAnswer::Kind)
Q_DECLARE_METATYPE(Core::RetroArchCommands::WriteAnswer::Kind)
Q_DECLARE_METATYPE(Core::RetroArchCommands::Status::State)

class TestRetroArchCommands : public QObject
{
    Q_OBJECT

private slots:
    void commands();
    void reads_data();
    void reads();
    void writes_data();
    void writes();
    void statuses_data();
    void statuses();
    void anyBytes();
};

// A memory-map address gets the bank prefix 7e and six hex digits: 0x0dbe becomes 7e0dbe and 0
// becomes 7e0000. A system RAM offset is lowercase hex with no leading zeros ("dbe"). Written
// bytes are two lowercase hex digits each, 0x2a as "2a", and every command ends in a newline.
void TestRetroArchCommands::commands()
{
    QCOMPARE(status(), "GET_STATUS\n"_ba);
    QCOMPARE(read(Access::MemoryMap, 0x0dbe, 2), "READ_CORE_MEMORY 7e0dbe 2\n"_ba);
    QCOMPARE(read(Access::SystemRam, 0x0dbe, 2), "READ_CORE_RAM dbe 2\n"_ba);
    QCOMPARE(write(Access::MemoryMap, 0x1422, QByteArray("\x04", 1)), "WRITE_CORE_MEMORY 7e1422 04\n"_ba);
    QCOMPARE(write(Access::SystemRam, 0x0dbe, QByteArray("\x08\x2a", 2)), "WRITE_CORE_RAM dbe 08 2a\n"_ba);
    QCOMPARE(write(Access::MemoryMap, 0, QByteArray("\x00\xff", 2)), "WRITE_CORE_MEMORY 7e0000 00 ff\n"_ba);
    // Only memory-map writes get an answer to wait for; system RAM writes do not.
    QVERIFY(writeIsAnswered(Access::MemoryMap));
    QVERIFY(!writeIsAnswered(Access::SystemRam));
}

// Every row reads at 0x0dbe. A fitting answer repeats the command for its access and the same
// address, then exactly count bytes of two hex digits in either case, single spaces between and at
// most one final newline. A lone -1, or -1 followed by text, is NoMemory, and every other answer
// is Unfit with no bytes.
void TestRetroArchCommands::reads_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<Access>("access");
    QTest::addColumn<int>("count");
    QTest::addColumn<ReadAnswer::Kind>("kind");
    QTest::addColumn<QByteArray>("bytes");

    using K = ReadAnswer::Kind;
    const auto map = Access::MemoryMap;
    const auto ram = Access::SystemRam;
    // As RetroArch 1.14 answered.
    QTest::newRow("memory map, two bytes") << "READ_CORE_MEMORY 7e0dbe 02 07\n"_ba << map << 2 << K::Bytes << "\x02\x07"_ba;
    QTest::newRow("memory map, five bytes")
        << "READ_CORE_MEMORY 7e0dbe 02 07 5C 2E 17\n"_ba << map << 5 << K::Bytes << "\x02\x07\x5c\x2e\x17"_ba;
    QTest::newRow("system RAM") << "READ_CORE_RAM dbe 02 07 5C 2E 17\n"_ba << ram << 5 << K::Bytes
                                << "\x02\x07\x5c\x2e\x17"_ba;
    QTest::newRow("no memory map") << "READ_CORE_MEMORY 7e0dbe -1 no memory map defined\n"_ba << map << 2
                                   << K::NoMemory << QByteArray();
    QTest::newRow("no system RAM") << "READ_CORE_RAM dbe -1\n"_ba << ram << 2 << K::NoMemory << QByteArray();
    QTest::newRow("without its newline") << "READ_CORE_MEMORY 7e0dbe 02 07"_ba << map << 2 << K::Bytes << "\x02\x07"_ba;
    // The address may come in capitals and with leading zeros; "0DBE" still matches offset 0x0dbe.
    QTest::newRow("address in capitals, with zeros") << "READ_CORE_RAM 0DBE 09"_ba << ram << 1 << K::Bytes << "\x09"_ba;
    // Made to mislead: each is taken for no answer.
    QTest::newRow("another address") << "READ_CORE_MEMORY 7e0dbf 02 07\n"_ba << map << 2 << K::Unfit << QByteArray();
    QTest::newRow("another address refused") << "READ_CORE_MEMORY 7e0dbf -1\n"_ba << map << 2 << K::Unfit << QByteArray();
    QTest::newRow("the other command") << "READ_CORE_RAM dbe 02 07\n"_ba << map << 2 << K::Unfit << QByteArray();
    QTest::newRow("the console's address as an offset")
        << "READ_CORE_RAM 7e0dbe 02 07\n"_ba << ram << 2 << K::Unfit << QByteArray();
    QTest::newRow("a byte fewer") << "READ_CORE_MEMORY 7e0dbe 02\n"_ba << map << 2 << K::Unfit << QByteArray();
    QTest::newRow("a byte more") << "READ_CORE_MEMORY 7e0dbe 02 07 08\n"_ba << map << 2 << K::Unfit << QByteArray();
    QTest::newRow("no bytes") << "READ_CORE_MEMORY 7e0dbe\n"_ba << map << 2 << K::Unfit << QByteArray();
    QTest::newRow("a byte of three digits") << "READ_CORE_MEMORY 7e0dbe 002 07\n"_ba << map << 2 << K::Unfit << QByteArray();
    QTest::newRow("a byte of one digit") << "READ_CORE_MEMORY 7e0dbe 2 07\n"_ba << map << 2 << K::Unfit << QByteArray();
    QTest::newRow("not hexadecimal") << "READ_CORE_MEMORY 7e0dbe 0g 07\n"_ba << map << 2 << K::Unfit << QByteArray();
    QTest::newRow("a sign") << "READ_CORE_MEMORY 7e0dbe +2 07\n"_ba << map << 2 << K::Unfit << QByteArray();
    QTest::newRow("two spaces") << "READ_CORE_MEMORY 7e0dbe  02 07\n"_ba << map << 2 << K::Unfit << QByteArray();
    QTest::newRow("a space at the end") << "READ_CORE_MEMORY 7e0dbe 02 07 \n"_ba << map << 2 << K::Unfit << QByteArray();
    QTest::newRow("two lines") << "READ_CORE_MEMORY 7e0dbe 02 07\nREAD_CORE_MEMORY 7e0dbe 02 07\n"_ba << map << 2
                               << K::Unfit << QByteArray();
    QTest::newRow("a carriage return") << "READ_CORE_MEMORY 7e0dbe 02 07\r\n"_ba << map << 2 << K::Unfit << QByteArray();
    QTest::newRow("a zero byte") << "READ_CORE_MEMORY 7e0dbe 02 07\0"_ba << map << 2 << K::Unfit << QByteArray();
    // The low 32 bits match the address asked for, but an address that does not fit in 32 bits is
    // still refused.
    QTest::newRow("an address past 32 bits")
        << "READ_CORE_MEMORY 1007e0dbe 02 07\n"_ba << map << 2 << K::Unfit << QByteArray();
    // Only -1 as a word of its own is a refusal; "-12" is neither a refusal nor a byte.
    QTest::newRow("-1 as part of a word") << "READ_CORE_MEMORY 7e0dbe -12\n"_ba << map << 2 << K::Unfit << QByteArray();
    QTest::newRow("empty") << QByteArray() << map << 2 << K::Unfit << QByteArray();
    // LongestAnswer spaces after a fitting start make the answer longer than LongestAnswer bytes.
    QTest::newRow("too long")
        << "READ_CORE_MEMORY 7e0dbe 02 07"_ba + QByteArray(LongestAnswer, ' ') << map << 2 << K::Unfit << QByteArray();
}

void TestRetroArchCommands::reads()
{
    QFETCH(QByteArray, answer);
    QFETCH(Access, access);
    QFETCH(int, count);
    QFETCH(ReadAnswer::Kind, kind);
    QFETCH(QByteArray, bytes);

    const ReadAnswer read = readAnswer(answer, access, 0x0dbe, count);
    QCOMPARE(read.kind, kind);
    QCOMPARE(read.bytes, bytes);
}

// A write's answer repeats command and address and gives the count written in decimal without
// leading zeros; it must equal the count sent. A -1 with text after it is NoMemory, and any word
// after a count is Unfit.
void TestRetroArchCommands::writes_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("count");
    QTest::addColumn<WriteAnswer::Kind>("kind");

    using K = WriteAnswer::Kind;
    QTest::newRow("written") << "WRITE_CORE_MEMORY 7e0dbe 2\n"_ba << 2 << K::Written;
    QTest::newRow("written, no newline") << "WRITE_CORE_MEMORY 7e0dbe 1"_ba << 1 << K::Written;
    QTest::newRow("no memory map") << "WRITE_CORE_MEMORY 7e0dbe -1 no memory map defined\n"_ba << 2 << K::NoMemory;
    QTest::newRow("fewer written") << "WRITE_CORE_MEMORY 7e0dbe 1\n"_ba << 2 << K::Unfit;
    QTest::newRow("more written") << "WRITE_CORE_MEMORY 7e0dbe 3\n"_ba << 2 << K::Unfit;
    QTest::newRow("another address") << "WRITE_CORE_MEMORY 7e0dbf 2\n"_ba << 2 << K::Unfit;
    QTest::newRow("a read's answer") << "READ_CORE_MEMORY 7e0dbe 2\n"_ba << 2 << K::Unfit;
    QTest::newRow("words after the count") << "WRITE_CORE_MEMORY 7e0dbe 2 more\n"_ba << 2 << K::Unfit;
    QTest::newRow("a count with zeros") << "WRITE_CORE_MEMORY 7e0dbe 02\n"_ba << 2 << K::Unfit;
}

void TestRetroArchCommands::writes()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, count);
    QFETCH(WriteAnswer::Kind, kind);
    // Every row answers a memory-map write at 0x0dbe.
    QCOMPARE(writeAnswer(answer, Access::MemoryMap, 0x0dbe, count).kind, kind);
}

// An answer is "GET_STATUS STATE system,content,crc32=hex". Content may hold commas and spaces, so
// "super_nes,my game, v1.1,crc32=0" gives content "my game, v1.1". The checksum comes out
// lowercase and is empty when missing, and UTF-8 names are decoded. An empty system, an unknown
// state, another command or a control character makes it Unfit.
void TestRetroArchCommands::statuses_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<Status::State>("state");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("crc");

    using S = Status::State;
    // As RetroArch 1.14 answered.
    QTest::newRow("playing") << "GET_STATUS PLAYING super_nes,cartridge,crc32=abce0cf6\n"_ba << S::Playing
                             << u"super_nes"_s << u"cartridge"_s << u"abce0cf6"_s;
    QTest::newRow("contentless") << "GET_STATUS CONTENTLESS"_ba << S::Contentless << QString() << QString()
                                 << QString();
    QTest::newRow("paused") << "GET_STATUS PAUSED super_nes,cartridge,crc32=abce0cf6"_ba << S::Paused << u"super_nes"_s
                            << u"cartridge"_s << u"abce0cf6"_s;
    QTest::newRow("a name with commas and spaces")
        << "GET_STATUS PLAYING super_nes,my game, v1.1,crc32=0"_ba << S::Playing << u"super_nes"_s
        << u"my game, v1.1"_s << u"0"_s;
    QTest::newRow("a name in UTF-8") << "GET_STATUS PLAYING super_nes,Spiel \xc3\xa4,crc32=1\n"_ba << S::Playing
                                     << u"super_nes"_s << u"Spiel \u00e4"_s << u"1"_s;
    QTest::newRow("a checksum in capitals") << "GET_STATUS PLAYING super_nes,cartridge,crc32=ABCE0CF6"_ba
                                            << S::Playing << u"super_nes"_s << u"cartridge"_s << u"abce0cf6"_s;
    QTest::newRow("no checksum") << "GET_STATUS PLAYING super_nes,cartridge"_ba << S::Playing << u"super_nes"_s
                                 << u"cartridge"_s << QString();
    QTest::newRow("no console") << "GET_STATUS PLAYING ,cartridge"_ba << S::Unfit << QString() << QString()
                                << QString();
    QTest::newRow("another state") << "GET_STATUS RUNNING super_nes,cartridge"_ba << S::Unfit << QString()
                                   << QString() << QString();
    QTest::newRow("another command") << "READ_CORE_RAM dbe 02"_ba << S::Unfit << QString() << QString() << QString();
    QTest::newRow("a control character")
        << "GET_STATUS PLAYING super_nes,cart\x1bridge"_ba << S::Unfit << QString() << QString() << QString();
}

void TestRetroArchCommands::statuses()
{
    QFETCH(QByteArray, answer);
    QFETCH(Status::State, state);
    QFETCH(QString, system);
    QFETCH(QString, content);
    QFETCH(QString, crc);

    const Status status = statusAnswer(answer);
    QCOMPARE(status.state, state);
    // An Unfit status carries nothing to check, so its other fields are not compared.
    if (state == Status::State::Unfit)
        return;
    QCOMPARE(status.system, system);
    QCOMPARE(status.content, content);
    QCOMPARE(status.crc, crc);
}

// Whatever bytes come, a read is the bytes asked for, RetroArch's refusal,
// or nothing: never another number of bytes. Generated: every answer of a
// real one cut, every byte of it replaced.
void TestRetroArchCommands::anyBytes()
{
    const QByteArray real = "READ_CORE_MEMORY 7e0dbe 02 07 5C 2E 17\n"_ba;
    QList<QByteArray> answers;
    for (qsizetype length = 0; length <= real.size(); ++length)
        answers << real.first(length);
    for (qsizetype at = 0; at < real.size(); ++at) {
        for (const char byte : {'\0', ' ', '-', '1', 'f', 'G', '\n', '\xff'}) {
            QByteArray changed = real;
            changed[at] = byte;
            answers << changed;
        }
    }
    for (const QByteArray &answer : answers) {
        const ReadAnswer read = readAnswer(answer, Access::MemoryMap, 0x0dbe, 5);
        // A Bytes answer must hold exactly the five bytes asked for; any other kind must hold
        // none, and the failing answer is printed.
        if (read.kind == ReadAnswer::Kind::Bytes)
            QCOMPARE(read.bytes.size(), 5);
        else
            QVERIFY2(read.bytes.isEmpty(), answer.constData());
    }
}

QTEST_GUILESS_MAIN(TestRetroArchCommands)
#include "tst_retroarchcommands.moc"
