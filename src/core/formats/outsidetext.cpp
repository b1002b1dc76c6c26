#include "core/formats/outsidetext.h"

#include <algorithm>

namespace Core {

namespace {

constexpr char16_t Replacement = 0xfffd;
constexpr char16_t ControlPictures = 0x2400; // U+2400 to U+241F: NUL to US
constexpr char16_t DeletePicture = 0x2421;

// The marks of the bidirectional algorithm: they change the order of the
// text after them, far past the name that holds them.
bool reordersText(char16_t c)
{
    return c == 0x061c || c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString visibleText(const QString &text)
{
    QString shown = text;
    for (QChar &c : shown) {
        const char16_t u = c.unicode();
        if (u < 0x20)
            c = QChar(char16_t(ControlPictures + u));
        else if (u == 0x7f)
            c = QChar(DeletePicture);
        else if ((u >= 0x80 && u < 0xa0) || u == 0x2028 || u == 0x2029 || reordersText(u))
            c = QChar(Replacement);
    }
    return shown;
}

QString shownText(const QString &text, qsizetype most)
{
    const QString shown = visibleText(text);
    if (shown.size() <= most)
        return shown;
    const qsizetype kept = std::max<qsizetype>(most - 1, 0);
    qsizetype head = kept - kept / 2;
    qsizetype tailFrom = shown.size() - kept / 2;
    // A pair of surrogates stays whole, or goes whole.
    if (head > 0 && shown.at(head - 1).isHighSurrogate())
        --head;
    if (tailFrom < shown.size() && shown.at(tailFrom).isLowSurrogate())
        ++tailFrom;
    return shown.first(head) + u'…' + shown.sliced(tailFrom);
}

} // namespace Core
