// The window laid out in the fonts people have, in each language: every
// caption whole, nothing over anything else, and with a font that has
// Arial's metrics (Liberation Sans) every control exactly where the drawing
// puts it. So with no save state open, with the one whose format has the
// longest name in the status bar, with one whose picture the window grows
// to show, and with an archive of states, whose row it adds.
//
// Fontconfig reads its configuration once per process, so each row runs the
// window in a process of its own (this program again, told so by the
// environment), with a private configuration that holds one font alone.
#include "translations.h"
#include "windowundertest.h"

#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const char AsWindow[] = "TST_LAYOUT_LANGUAGE";
const char OpenState[] = "TST_LAYOUT_STATE";

// The window in the language the environment names, with the save state it
// names open, described one control a line: "name x y width height
// hint-width text-width", after the font's family and the client area's
// size; then the status bar's text, placed in the window, and the window's size.
int describeWindow(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir settings;
    keepSettingsIn(settings.path());
    loadTranslations({qEnvironmentVariable(AsWindow)});
    FakePrompts prompts;
    EditorWindow window(prompts);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    window.openFile(qEnvironmentVariable(OpenState));
    if (!prompts.warnings.isEmpty())
        return 1;
    // The layouts settle as they would before a person sees the window.
    QTest::qWait(100);

    QStringList lines;
    const QWidget *client = window.centralWidget();
    lines << u"family "_s + QFontInfo(client->font()).family();
    lines << u"client %1 %2"_s.arg(client->width()).arg(client->height());
    for (const QWidget *widget : client->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (widget->isHidden())
            continue;
        const QRect r = widget->geometry();
        const auto *label = qobject_cast<const QLabel *>(widget);
        // A caption's mnemonic marker is not drawn: it underlines the next letter.
        const int textWidth
            = label ? label->fontMetrics().horizontalAdvance(QString(label->text()).remove(u'&')) : 0;
        lines << u"%1 %2 %3 %4 %5 %6 %7"_s.arg(widget->objectName())
                     .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                     .arg(widget->sizeHint().width()).arg(textWidth);
    }
    const auto *status = window.findChild<QLabel *>(u"documentStatus"_s);
    int widest = 0;
    for (const QString &line : status->text().split(u'\n'))
        widest = std::max(widest, status->fontMetrics().horizontalAdvance(line));
    const QRect r(status->mapTo(&window, QPoint()), status->size());
    lines << u"status %1 %2 %3 %4 %5 %6"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                 .arg(status->sizeHint().width()).arg(widest);
    lines << u"window %1 %2"_s.arg(window.width()).arg(window.height());
    std::fputs(qPrintable(lines.join(u'\n') + u'\n'), stdout);
    return 0;
}

// The font file of a family, wherever Debian's packages put it.
QString fontFile(const QString &fileName)
{
    QDirIterator it(u"/usr/share/fonts"_s, {fileName}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

struct Control {
    QRect geometry;
    int hintWidth = 0;
    int textWidth = 0;
};

} // namespace

class TestLayout : public QObject
{
    Q_OBJECT

private slots:
    void fits_data();
    void fits();
};

void TestLayout::fits_data()
{
    QTest::addColumn<QString>("fontFile");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("asDrawn");
    QTest::addColumn<QString>("state"); // open in the window; none when empty

    const struct {
        const char *file;
        const char *family;
        bool arialMetrics;
    } fonts[]{{"LiberationSans-Regular.ttf", "Liberation Sans", true},
              {"DejaVuSans.ttf", "DejaVu Sans", false},
              {"NotoSans-Regular.ttf", "Noto Sans", false}};
    // The longest format's name; a picture larger than the drawing's; an
    // archive of states, which adds a row (and has a picture too).
    const char *states[]{"", "retroarch-bsnes-performance-rzip.state", "mesen2.mss", "bsnes.bsz"};
    for (const auto &font : fonts) {
        for (const char *language : {"en", "de"}) {
            for (const char *state : states) {
                QTest::addRow("%s, %s%s%s", font.family, language, *state ? ", " : "", state)
                    << QString::fromLatin1(font.file) << QString::fromLatin1(font.family)
                    << QString::fromLatin1(language) << font.arialMetrics << QString::fromLatin1(state);
            }
        }
    }
}

void TestLayout::fits()
{
    QFETCH(QString, fontFile);
    QFETCH(QString, family);
    QFETCH(QString, language);
    QFETCH(bool, asDrawn);
    QFETCH(QString, state);
    const bool archive = state.endsWith(u".bsz"_s);

    const QString file = ::fontFile(fontFile);
    QVERIFY2(!file.isEmpty(), qPrintable(fontFile + u" is not installed (tools/common.sh installs it)"_s));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(u"fonts"_s));
    QVERIFY(QFile::link(file, dir.filePath(u"fonts/"_s + fontFile)));
    QFile config(dir.filePath(u"fonts.conf"_s));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(u"<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                 "<fontconfig><dir>%1</dir><cachedir>%2</cachedir></fontconfig>\n"_s
                     .arg(dir.filePath(u"fonts"_s), dir.filePath(u"cache"_s))
                     .toUtf8());
    config.close();

    QProcess window;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(AsWindow), language);
    if (!state.isEmpty()) {
        QFile sample(u":/emulator-states/"_s + state);
        QVERIFY(sample.open(QIODevice::ReadOnly));
        QFile copy(dir.filePath(state));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        QVERIFY(copy.write(sample.readAll()) == sample.size());
        copy.close();
        environment.insert(QString::fromLatin1(OpenState), copy.fileName());
    }
    environment.insert(u"FONTCONFIG_FILE"_s, config.fileName());
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    window.setProcessEnvironment(environment);
    window.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(window.waitForFinished(60000));
    const QString printed = QString::fromUtf8(window.readAllStandardOutput());
    QVERIFY2(window.exitCode() == 0, window.readAllStandardError().constData());

    QString shownFamily;
    QSize client;
    QSize windowSize;
    Control status;
    QMap<QString, Control> controls;
    for (const QString &line : printed.split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(u"family "_s)) {
            shownFamily = line.mid(7);
            continue;
        }
        const QStringList parts = line.split(u' ');
        if (parts.first() == u"client" || parts.first() == u"window") {
            (parts.first() == u"client" ? client : windowSize) = QSize(parts[1].toInt(), parts[2].toInt());
            continue;
        }
        if (parts.first() == u"status") {
            QCOMPARE(parts.size(), 7);
            status = {QRect(parts[1].toInt(), parts[2].toInt(), parts[3].toInt(), parts[4].toInt()), parts[5].toInt(),
                      parts[6].toInt()};
            continue;
        }
        QCOMPARE(parts.size(), 7);
        controls[parts[0]] = {QRect(parts[1].toInt(), parts[2].toInt(), parts[3].toInt(), parts[4].toInt()),
                              parts[5].toInt(), parts[6].toInt()};
    }
    // Else the row would prove nothing about the font it names.
    QCOMPARE(shownFamily, family);

    QStringList names{u"livesLabel"_s, u"coinsLabel"_s, u"dragonCoinsLabel"_s, u"starsLabel"_s,
                      u"livesField"_s, u"coinsField"_s, u"dragonCoinsField"_s, u"starsField"_s,
                      u"picture"_s};
    if (archive)
        names << u"stateLabel"_s << u"stateChooser"_s;
    QCOMPARE(QStringList(controls.keys()).size(), names.size());
    for (const QString &name : names) {
        QVERIFY2(controls.contains(name), qPrintable(name));
        const Control &control = controls[name];
        QVERIFY2(QRect(QPoint(), client).contains(control.geometry), qPrintable(name + u" leaves the window"_s));
        if (name.endsWith(u"Label"_s)) {
            QVERIFY2(control.geometry.width() >= control.textWidth && control.geometry.width() >= control.hintWidth,
                     qPrintable(u"%1 is cut: %2 px for %3"_s.arg(name).arg(control.geometry.width())
                                    .arg(std::max(control.textWidth, control.hintWidth))));
        }
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
        for (qsizetype j = i + 1; j < names.size(); ++j) {
            QVERIFY2(!controls[names[i]].geometry.intersects(controls[names[j]].geometry),
                     qPrintable(names[i] + u" overlaps "_s + names[j]));
        }
    }

    // What the status bar names, whole and inside the window.
    QVERIFY2(QRect(QPoint(), windowSize).contains(status.geometry), "the status bar's text leaves the window");
    QVERIFY2(status.geometry.width() >= status.textWidth && status.geometry.width() >= status.hintWidth,
             qPrintable(u"the status bar's text is cut: %1 px for %2"_s.arg(status.geometry.width())
                            .arg(std::max(status.textWidth, status.hintWidth))));
    QCOMPARE(status.textWidth > 0, !state.isEmpty());

    if (!asDrawn || archive)
        return;
    // The drawing, in pixels at 96 dpi; the window grows to the right and
    // down for Mesen 2's picture of 256 by 239 pixels, at the drawing's margins.
    const bool picture = state.endsWith(u".mss"_s);
    QCOMPARE(client, picture ? QSize(412, 263) : QSize(268, 176));
    QCOMPARE(controls[u"picture"_s].geometry, picture ? QRect(144, 8, 256, 239) : QRect(144, 8, 112, 152));
    const int labelTops[]{11, 52, 92, 132};
    for (int row = 0; row < 4; ++row) {
        const QString field = names[4 + row];
        const QString label = names[row];
        QCOMPARE(controls[field].geometry, QRect(96, 8 + 40 * row, 33, 21));
        QCOMPARE(controls[label].geometry.topLeft(), QPoint(8, labelTops[row]));
    }
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(AsWindow))
        return describeWindow(argc, argv);
    QCoreApplication app(argc, argv);
    TestLayout test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_layout.moc"
