// How the fields' texts become numbers and bytes, and back.
//
// A field's text is read leniently, the way a person types: blanks are
// skipped anywhere, and the number ends at the first character that cannot
// continue it ("7a" is 7, "" is 0). A number becomes a byte by rounding to
// the nearest integer with halves to even; outside 0..255 there is no byte.
#pragma once

#include "fieldmap.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace Core {

// The number at the start of `text`: blanks (space, tab, line feed) skipped
// wherever they stand, an optional sign, ASCII digits with at most one
// decimal point. No digit at all reads as 0. Too many digits read as ±inf.
double textToNumber(QStringView text);

// A non-negative integer as plain decimal digits: "0", "7", "256".
QString decimalText(qint64 value);

// The byte that holds `number`, or nothing when it rounds outside 0..255
// (or is not a finite number).
std::optional<quint8> byteFromNumber(double number);

// The text a field shows for the byte stored at `entry`.
QString shownText(const FieldMapEntry &entry, quint8 stored);

// The byte to store at `entry` for a field showing `text`, or nothing when
// the text's number has no stored form.
std::optional<quint8> storedByte(const FieldMapEntry &entry, QStringView text);

} // namespace Core
