/*
 * Turns the fields' texts into stored counter bytes and back, and wraps Core::SaveState's load and
 * store in outcomes the window can show. textToNumber reads a text, storedByte subtracts the row's
 * shownOffset, and byteFromNumber rounds the result into a byte. storedCounters settles all four
 * counters before store hands them to the state. shownTexts turns the counters a load or store
 * returns into field texts by adding each offset back.
 */
#include "countertexts.h"

#include <QCoreApplication>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace CounterTexts {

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
    // A sign counts only before any other character that is not blank: "-5" is -5, but in "5-" the
    // '-' ends the number at 5, and "--5" stops at the second '-' with no digit, reading 0.
    bool signAllowed = true;
    bool seenPoint = false;
    bool seenDigit = false;
    // Decides between infinity and zero when from_chars reports the value out of range.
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
            if (!seenPoint && c != u'0')
                nonZeroBeforePoint = true;
            number.push_back(char(c.unicode()));
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
            number.push_back('.');
        } else {
            break;
        }
    }
    // Covers "", "+" and "." alike: with no digit, the result is 0.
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
    // Examples: 255.4 rounds to 255 and is kept, while 255.5 rounds to 256 and has no byte. -0.4
    // rounds to -0.0, which is not below 0.0, so it becomes byte 0.
    if (rounded < 0.0 || rounded > 255.0)
        return std::nullopt;
    return static_cast<quint8>(rounded);
}

QString shownText(const Core::CounterRow &row, quint8 stored)
{
    // With a shownOffset of 1, stored byte 4 shows as "5".
    return decimalText(qint64(stored) + row.shownOffset);
}

std::optional<quint8> storedByte(const Core::CounterRow &row, QStringView text)
{
    // The inverse of shownText: with an offset of 1, "5" gives 4.0 and byte 4, while "0" gives -1
    // and no byte.
    return byteFromNumber(textToNumber(text) - row.shownOffset);
}

Texts shownTexts(const Core::StoredCounters &counters)
{
    Texts texts;
    for (const Core::CounterRow &row : Core::Counters)
        texts[std::size_t(row.counter)] = shownText(row, counters[std::size_t(row.counter)]);
    return texts;
}

namespace {

QString noStoredForm(const Core::CounterRow &row, const QString &text)
{
    const QString name = QCoreApplication::translate("Counters", row.name);
    const QString range = QCoreApplication::translate("CounterTexts", "a number from %1 to %2")
                              .arg(row.shownOffset)
                              .arg(row.maximum);
    // A field of only blanks that has no stored form gets the empty-field sentence instead of
    // quoting its blanks.
    if (text.trimmed().isEmpty())
        return QCoreApplication::translate("CounterTexts", "The %1 field is empty; it must hold %2.").arg(name, range);
    return QCoreApplication::translate("CounterTexts",
                                       "The %1 field holds “%2”, which cannot be stored; it must hold %3.")
        .arg(name, text, range);
}

} // namespace

std::optional<Core::StoredCounters> storedCounters(const Texts &typed, QString *why)
{
    Core::StoredCounters counters{};
    for (const Core::CounterRow &row : Core::Counters) {
        const QString &text = typed[std::size_t(row.counter)];
        const std::optional<quint8> stored = storedByte(row, text);
        // The first text without a stored form ends the loop, so why names only that field and no
        // counters are returned.
        if (!stored) {
            *why = noStoredForm(row, text);
            return std::nullopt;
        }
        counters[std::size_t(row.counter)] = *stored;
    }
    return counters;
}

Outcome load(const QString &path, Core::SaveState &state, const QString &key)
{
    // An empty path gives a default Outcome, whose ok() is true although nothing was loaded and
    // shown stays unset.
    if (path.isEmpty())
        return {};
    const Core::Loaded loaded = state.load(path, key);
    if (!loaded.ok())
        return {loaded.error};
    // The braces follow Outcome's order: error, changedInFile, shown, picture, notice.
    return {{}, {}, shownTexts(loaded.counters), loaded.picture, loaded.notice};
}

Outcome store(const QString &path, Core::SaveState &state, const Texts &typed)
{
    if (path.isEmpty())
        return {};
    // Every byte is settled before the file is opened, so a refusal writes none.
    QString why;
    const std::optional<Core::StoredCounters> counters = storedCounters(typed, &why);
    if (!counters)
        return {Core::cannotSave(path, why)};
    const Core::Stored stored = state.store(path, *counters);
    // A conflict is returned before any error is looked at, so the caller asks about the change
    // rather than warning.
    if (stored.conflict)
        return {{}, stored.conflict};
    if (!stored.ok())
        return {stored.error};
    // The texts come from the counters state.store returned, not from the typed texts.
    return {{}, {}, shownTexts(stored.counters)};
}

} // namespace CounterTexts
