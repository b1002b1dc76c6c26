// The list of formats against everything outside the program that names the
// emulators or their files: the desktop's file types, the metainfo, the
// Windows installer's extensions and the Debian package's description, so
// that an emulator added to the list is not missing from any of them, nor a
// removed one left behind. And the entries themselves: what the Open dialog
// and the loading code take from them.
#include "core/formats/formats.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace Core;

namespace {

QString projectFile(const QString &name)
{
    QFile file(u":/project/"_s + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("%s is not built in", qPrintable(name));
    return QString::fromUtf8(file.readAll());
}

QSet<QString> matches(const QString &text, const QString &pattern)
{
    QSet<QString> found;
    for (const QRegularExpressionMatch &match : QRegularExpression(pattern).globalMatch(text))
        found << match.captured(1);
    return found;
}

QSet<QString> mimeTypes()
{
    QSet<QString> types;
    for (const SaveStateFormat *format : saveStateFormats()) {
        if (format->mimeType)
            types << QString::fromLatin1(format->mimeType);
    }
    return types;
}

} // namespace

class TestFormatList : public QObject
{
    Q_OBJECT

private slots:
    void entries();
    void fileTypes_data();
    void fileTypes();
    void windowsExtensions();
    void packageTexts_data();
    void packageTexts();
    void notASaveState();
};

// Each emulator's first entry says how its files are named; a second entry
// of the same emulator names none of its own. A signature fits the bytes a
// load reads first, and a format written in place says where and how long.
void TestFormatList::entries()
{
    QStringList seen;
    qsizetype longest = 0;
    for (const SaveStateFormat *format : saveStateFormats()) {
        const QString name = QString::fromLatin1(format->emulator);
        const bool first = !seen.contains(name);
        seen << name;
        QVERIFY2(bool(format->fileTypes) == first && bool(format->mimeType) == first
                     && bool(format->extensions) == first,
                 qPrintable(name));
        if (format->fileTypes) {
            static const QRegularExpression filter(uR"(^[^()]+ \((\*[*?.\w]*)( \*[*?.\w]*)*\)$)"_s);
            QVERIFY2(filter.match(QString::fromLatin1(format->fileTypes)).hasMatch(), format->fileTypes);
        }
        QVERIFY2(!format->signature.isEmpty() && format->signature.size() <= SignatureRoom, qPrintable(name));
        longest = std::max(longest, format->signature.size());
        QVERIFY2(format->locate, qPrintable(name));
        QCOMPARE(bool(format->unpack), bool(format->pack));
        if (format->writing == Writing::InPlace)
            QVERIFY2(format->fixedWram > 0 && format->minimumSize > format->fixedWram, qPrintable(name));
        else
            QVERIFY2(format->fixedWram < 0, qPrintable(name));
    }
    QCOMPARE(longest, SignatureRoom);
    // Every signature is told apart by its first bytes: none begins another.
    for (const SaveStateFormat *a : saveStateFormats()) {
        for (const SaveStateFormat *b : saveStateFormats())
            QVERIFY(a == b || !a->signature.startsWith(b->signature));
    }
}

// The types a desktop knows the files by: declared in the MIME package,
// claimed by the desktop entry and named by the metainfo, each exactly the
// list's.
void TestFormatList::fileTypes_data()
{
    QTest::addColumn<QStringList>("named");

    const auto sorted = [](const QSet<QString> &types) {
        QStringList list(types.begin(), types.end());
        list.sort();
        return list;
    };
    QTest::newRow("mime package") << sorted(matches(projectFile(u"data/org.example.OrbandelEditor.mime.xml"_s),
                                                    uR"re(<mime-type type="([^"]+)")re"_s));
    const QString line
        = projectFile(u"data/org.example.OrbandelEditor.desktop"_s).section(u"\nMimeType="_s, 1).section(u'\n', 0, 0);
    const QStringList claimed = line.split(u';', Qt::SkipEmptyParts);
    QTest::newRow("desktop entry") << sorted(QSet<QString>(claimed.begin(), claimed.end()));
    QTest::newRow("metainfo") << sorted(matches(projectFile(u"data/org.example.OrbandelEditor.metainfo.xml"_s),
                                                uR"(<mediatype>([^<]+)</mediatype>)"_s));
}

void TestFormatList::fileTypes()
{
    QFETCH(QStringList, named);

    QStringList types(mimeTypes().begin(), mimeTypes().end());
    types.sort();
    QCOMPARE(named, types);
}

// Windows picks a program by the extension alone: the installer offers the
// editor for each extension of the list's, and for no other.
void TestFormatList::windowsExtensions()
{
    QSet<QString> extensions;
    for (const SaveStateFormat *format : saveStateFormats()) {
        if (format->extensions) {
            for (const QString &extension : QString::fromLatin1(format->extensions).split(u' '))
                extensions << extension;
        }
    }
    const QSet<QString> offered = matches(projectFile(u"packaging/windows/orbandel-editor.wxs"_s),
                                          uR"re(Key="Software\\Classes\\\.([^\\"]+)\\OpenWithProgids")re"_s);
    QCOMPARE(offered, extensions);
}

// What the package says the editor knows names every emulator of the list.
void TestFormatList::packageTexts_data()
{
    QTest::addColumn<QString>("text");

    const QString control = projectFile(u"debian/control"_s);
    QTest::newRow("Debian description") << control.section(u"\nDescription:"_s, 1);
    const QString metainfo = projectFile(u"data/org.example.OrbandelEditor.metainfo.xml"_s);
    QTest::newRow("metainfo description")
        << metainfo.section(u"<description>"_s, 1, 1).section(u"</description>"_s, 0, 0);
    // The newest release's notes, as this release adds every format.
    QTest::newRow("metainfo release notes")
        << metainfo.section(u"<release "_s, 1, 1).section(u"</release>"_s, 0, 0);
    QTest::newRow("changelog") << projectFile(u"debian/changelog"_s).section(u"\n -- "_s, 0, 0);
    QTest::newRow("manual page") << projectFile(u"data/orbandel-editor.1.in"_s);
}

void TestFormatList::packageTexts()
{
    QFETCH(QString, text);

    // An emulator is named in its own right, not as a word inside another's
    // name ("bsnes" in "bsnes-mercury") nor as one of RetroArch's cores in
    // brackets: those are not its own save states.
    QString flowing = text.simplified();
    flowing.remove(QRegularExpression(u"\\([^)]*\\)"_s));
    for (const QString &emulator : Core::emulators()) {
        const QRegularExpression named(u"(^|[^\\w-])"_s + QRegularExpression::escape(emulator) + u"($|[^\\w-])"_s);
        QVERIFY2(flowing.contains(named), qPrintable(emulator + u" is not named"_s));
    }
}

// Content that is no state of any format names every emulator of the list.
void TestFormatList::notASaveState()
{
    QCOMPARE(locateWram("hello, world\n").error, Core::notASaveState());
    QCOMPARE(Core::notASaveState(), u"It is not a save state of ZSNES, Snes9x, RetroArch, Mednafen, Mesen 2 or bsnes."_s);
}

QTEST_GUILESS_MAIN(TestFormatList)

#include "tst_formatlist.moc"
