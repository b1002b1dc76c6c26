/*
 * Turns a field's typed text into a double, and a double into a byte, then wraps both with the map
 * entry's shownOffset: added when a stored byte is shown, taken off when typed text is stored.
 * textToNumber gathers the sign, the digits and one point into a narrow string for
 * std::from_chars.
 */
#include "numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace Core {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

double textToNumber(QStringView text)
{
    std::string number;   // sign, digits and point, blanks left out
    bool negative = false;
    // Only the first character that is not a blank may be a sign: "-+5" stops at the plus and
    // reads as 0.
    bool signAllowed = true;
    bool seenPoint = false;
    bool seenDigit = false;
    bool nonZeroBeforePoint = false;

    for (QChar c : text) {
        if (isBlank(c))
            continue;
        if (signAllowed && (c == u'+' || c == u'-')) {
            negative = c == u'-';
            signAllowed = false;
            continue;
        }
        signAllowed = false;
        if (isDigit(c)) {
            seenDigit = true;
            // Tells an overflow from an underflow after from_chars: "0.000…1" leaves this false,
            // so it reads as 0, not infinity.
            if (!seenPoint && c != u'0')
                nonZeroBeforePoint = true;
            number.push_back(char(c.unicode()));
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
            number.push_back('.');
        } else {
            // A second point also ends the number, so "1.2.3" reads as 1.2.
            break;
        }
    }
    if (!seenDigit)
        return 0.0;

    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value,
                                              std::chars_format::fixed);
    Q_UNUSED(end);
    if (error == std::errc::result_out_of_range) {
        // Hundreds of digits: either far too large for a double, or a
        // fraction too small to tell from zero.
        value = nonZeroBeforePoint ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

QString decimalText(qint64 value)
{
    return QString::number(value);
}

std::optional<quint8> byteFromNumber(double number)
{
    if (!std::isfinite(number))
        return std::nullopt;
    const double rounded = std::nearbyint(number); // the default mode rounds halves to even
    if (rounded < 0.0 || rounded > 255.0)
        return std::nullopt;
    return static_cast<quint8>(rounded);
}

QString shownText(const FieldMapEntry &entry, quint8 stored)
{
    return decimalText(qint64(stored) + entry.shownOffset);
}

std::optional<quint8> storedByte(const FieldMapEntry &entry, QStringView text)
{
    // With shownOffset 1, "3" gives 2.0 and so byte 2, while "0" gives -1.0 and so no byte.
    return byteFromNumber(textToNumber(text) - entry.shownOffset);
}

} // namespace Core
