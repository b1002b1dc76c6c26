/*
 * Fits names from outside the program into the window's controls, always through Core::visibleText
 * before any measuring. fittedName cuts one name in the middle. fittedSentence fills a format's %N
 * places with such names and, when the sentence is too wide, shares the width its own words leave
 * among the names that need cutting. wholeToolTip breaks each line character by character to three
 * quarters of the screen's width, drops middle lines beyond what the screen holds, and escapes the
 * result.
 */
#include "outsidenames.h"

#include "core/formats/outsidetext.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QToolTip>
#include <QWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

QString fittedName(const QString &text, const QFontMetrics &metrics, int width)
{
    // A negative width is raised to zero before eliding.
    return metrics.elidedText(Core::visibleText(text), Qt::ElideMiddle, std::max(width, 0));
}

QString fittedSentence(const QString &format, const QStringList &names, const QFontMetrics &metrics, int width,
                       bool *cut)
{
    // In one pass, as QString::arg with several arguments: a name that
    // holds "%2" stays as it is.
    const auto filled = [&format](const QStringList &with) {
        QString sentence;
        for (qsizetype i = 0; i < format.size(); ++i) {
            // digitValue gives -1 for a non-digit, so only one digit counts: "%10" with one name
            // "a" fills as "a0".
            const qsizetype number = i + 1 < format.size() ? format.at(i + 1).digitValue() : -1;
            // A "%" with no number in range stays as it is: "%3" with two names is copied whole.
            if (format.at(i) == u'%' && number >= 1 && number <= with.size()) {
                sentence += with.at(number - 1);
                ++i;
            } else {
                sentence += format.at(i);
            }
        }
        return sentence;
    };
    QStringList shown;
    for (const QString &name : names)
        shown << Core::visibleText(name);
    const QString whole = filled(shown);
    const bool fits = metrics.horizontalAdvance(whole) <= width;
    if (cut)
        *cut = !fits;
    if (fits)
        return whole;
    // The room the sentence's own words leave, shared by the names: each
    // narrower than its share keeps its width, and the rest split what is left.
    int room = width - metrics.horizontalAdvance(filled(QStringList(names.size(), QString())));
    QList<int> widths;
    for (const QString &name : shown)
        widths << metrics.horizontalAdvance(name);
    QList<qsizetype> toCut;
    for (qsizetype i = 0; i < shown.size(); ++i)
        toCut << i;
    // Each pass drops one name at or under the even share and takes its width from the room, then
    // shares again. With room 100 and names 10, 80, 60 wide, 10 goes (share 33), then the share is
    // 45 and both others stay to be cut.
    for (bool settled = false; !settled && !toCut.isEmpty();) {
        settled = true;
        const int share = room / int(toCut.size());
        for (qsizetype k = 0; k < toCut.size(); ++k) {
            if (widths[toCut[k]] <= share) {
                room -= widths[toCut[k]];
                toCut.removeAt(k);
                settled = false;
                break;
            }
        }
    }
    for (const qsizetype i : toCut)
        shown[i] = metrics.elidedText(shown[i], Qt::ElideMiddle, std::max(room / int(toCut.size()), 0));
    return filled(shown);
}

QString wholeToolTip(const QStringList &lines, const QWidget *near)
{
    const QScreen *screen = near && near->screen() ? near->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    const QFontMetrics metrics(QToolTip::font());
    // Room for the tip's frame and margins, and for a font that draws a
    // little wider than its metrics say.
    const int width = std::max(area.width() * 3 / 4, 100);
    // At least three lines, and a line spacing of zero is treated as one.
    const qsizetype most = std::max<qsizetype>(area.height() * 3 / 4 / std::max(metrics.lineSpacing(), 1), 3);

    QStringList broken;
    for (const QString &line : lines) {
        const QString shown = Core::visibleText(line);
        QString piece;
        int pieceWidth = 0;
        for (qsizetype i = 0; i < shown.size();) {
            // A surrogate pair is measured and kept as one character, so a break never splits it.
            const qsizetype length = shown.at(i).isHighSurrogate() && i + 1 < shown.size() ? 2 : 1;
            const QString character = shown.sliced(i, length);
            const int advance = metrics.horizontalAdvance(character);
            // A piece always takes its first character, even one wider than the limit, so no empty
            // piece is made.
            if (!piece.isEmpty() && pieceWidth + advance > width) {
                broken << piece;
                piece.clear();
                pieceWidth = 0;
            }
            piece += character;
            pieceWidth += advance;
            i += length;
        }
        broken << piece;
    }
    if (broken.size() > most) {
        // One line is kept for the ellipsis, and the head takes the odd one: with most 6, three
        // lines from the start and two from the end.
        const qsizetype head = (most - 1) - (most - 1) / 2;
        broken = broken.first(head) + QStringList{u"…"_s} + broken.last((most - 1) / 2);
    }
    return u"<p style=\"white-space:pre\">"_s + broken.join(u'\n').toHtmlEscaped() + u"</p>"_s;
}
