// The list of formats against everything outside the program that names the
// emulators or their files: the desktop's file types, the metainfo, the
// Windows installer's extensions and the Debian package's description, so
// that an emulator added to the list is not missing from any of them, nor a
// removed one left behind. And the entries themselves: what the Open dialog
// and the loading code take from them.
#include "core/formats/formats.h"
#include "core/live/retroarchcores.h"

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
    for (const Emulator *emulator : emulatorList())
        types << QString::fromLatin1(emulator->mimeType);
    return types;
}

} // namespace

class TestFormatList : public QObject
{
    Q_OBJECT

private slots:
    void entries();
    void fileNames();
    void fileTypes_data();
    void fileTypes();
    void windowsExtensions();
    void packageTexts_data();
    void packageTexts();
    void notASaveState();
    void retroArchCoresAgree();
};

// Each emulator says how its files are named, and has at least one
// layout. A signature fits the bytes a load reads first, and an emulator
// whose states are changed in place says where and how long.
void TestFormatList::entries()
{
    qsizetype longest = 0;
    QList<const Variant *> variants;
    for (const Emulator *emulator : emulatorList()) {
        const QString name = QString::fromLatin1(emulator->name);
        QVERIFY2(emulator->description && emulator->patterns && emulator->mimeType && emulator->extensions,
                 qPrintable(name));
        static const QRegularExpression patterns(uR"(^\*[*?.\w]*( \*[*?.\w]*)*$)"_s);
        QVERIFY2(patterns.match(QString::fromLatin1(emulator->patterns)).hasMatch(), emulator->patterns);
        QVERIFY2(!QString::fromLatin1(emulator->description).contains(u'('), emulator->description);
        QVERIFY2(!emulator->variants.empty(), qPrintable(name));
        for (const Variant &variant : emulator->variants) {
            QVERIFY2(!variant.signature.isEmpty() && variant.signature.size() <= SignatureRoom, qPrintable(name));
            longest = std::max(longest, variant.signature.size());
            QVERIFY2(variant.locate, qPrintable(name));
            QCOMPARE(bool(variant.unpack), bool(variant.pack));
            variants << &variant;
        }
        if (emulator->inPlace)
            QVERIFY2(emulator->inPlace->wram > 0 && emulator->inPlace->leastFile > emulator->inPlace->wram,
                     qPrintable(name));
    }
    QCOMPARE(longest, SignatureRoom);
    // Every signature is told apart by its first bytes: none begins another.
    for (const Variant *a : variants) {
        for (const Variant *b : variants)
            QVERIFY(a == b || !a->signature.startsWith(b->signature));
    }
}

// An emulator's file names are written three ways: the Open dialog's
// patterns, the extensions Windows offers the editor for, and the globs of
// the desktop's file type. They agree: each extension is one the patterns
// end with and each pattern ends with one of the extensions; each glob
// names files the patterns take.
void TestFormatList::fileNames()
{
    const QString mime = projectFile(u"data/org.example.OrbandelEditor.mime.xml"_s);
    for (const Emulator *emulator : emulatorList()) {
        const QString name = QString::fromLatin1(emulator->name);
        const QStringList patterns = QString::fromLatin1(emulator->patterns).split(u' ');
        const QStringList extensions = QString::fromLatin1(emulator->extensions).split(u' ');
        const auto matchesAny = [](const QStringList &wildcards, const QString &text) {
            return std::any_of(wildcards.begin(), wildcards.end(), [&](const QString &wildcard) {
                return QRegularExpression(QRegularExpression::wildcardToRegularExpression(wildcard)).match(text).hasMatch();
            });
        };
        QStringList endings; // what follows each pattern's last dot
        for (const QString &pattern : patterns)
            endings << pattern.section(u'.', -1);
        for (const QString &extension : extensions)
            QVERIFY2(matchesAny(endings, extension), qPrintable(name + u": "_s + extension));
        for (const QString &ending : endings)
            QVERIFY2(std::any_of(extensions.begin(), extensions.end(),
                                 [&](const QString &extension) { return matchesAny({ending}, extension); }),
                     qPrintable(name + u": "_s + ending));
        const QString type = mime.section(u"<mime-type type=\""_s + QString::fromLatin1(emulator->mimeType), 1, 1)
                                 .section(u"</mime-type>"_s, 0, 0);
        QVERIFY2(!type.isEmpty(), emulator->mimeType);
        for (const QString &glob : matches(type, uR"re(<glob pattern="([^"]+)")re"_s)) {
            QString example = glob;
            example.replace(u'*', u"game"_s).replace(u'?', u'1');
            QVERIFY2(matchesAny(patterns, example), qPrintable(name + u": "_s + glob));
        }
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
    for (const Emulator *emulator : emulatorList()) {
        for (const QString &extension : QString::fromLatin1(emulator->extensions).split(u' '))
            extensions << extension;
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

    // Each of RetroArch's cores is named, as a word of its own, and so is
    // the running game RetroArch's network commands reach.
    const QString whole = text.simplified().remove(u'\\');
    for (const QString &name : Core::retroArchStateCores()) {
        const QRegularExpression named(u"(^|[^\\w-])"_s + QRegularExpression::escape(name) + u"($|[^\\w-])"_s);
        QVERIFY2(whole.contains(named), qPrintable(u"RetroArch's core "_s + name + u" is not named"_s));
    }
    QVERIFY2(whole.contains(u"network commands"_s), "the running game is not named");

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

// The cores whose states the editor reads are those a running game is
// reached through, by the same names, in the same order.
void TestFormatList::retroArchCoresAgree()
{
    QStringList live;
    for (const Core::RetroArchCommands::RetroArchCore &core : Core::RetroArchCommands::retroArchCores())
        live << QLatin1String(core.name);
    QCOMPARE(live, Core::retroArchStateCores());
}

QTEST_GUILESS_MAIN(TestFormatList)

#include "tst_formatlist.moc"
