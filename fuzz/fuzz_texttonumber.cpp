// textToNumber against a second reading of the same rule, written here from
// the rule's words rather than from the program's code:
//
//   blanks (space, tab, line feed) are skipped wherever they stand; a sign
//   may come first; then ASCII digits with at most one decimal point; the
//   first other character ends the number; no digit at all reads as 0; too
//   many digits read as +-inf, a fraction too small to tell from 0 as 0.
//
// The digits kept are handed to strtod in the "C" locale, which rounds
// correctly and overflows to HUGE_VAL; the program uses std::from_chars.
// Any difference aborts, and libFuzzer keeps the input that showed it.
#include "countertexts.h"

#include <QString>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {

// Bytes below 0x80 stand for themselves; the others for characters that
// look like parts of a number, or like blanks, and are neither here.
constexpr char16_t Lookalikes[] = {
    u'\u0660', u'\u0661', u'\u0664', u'\u0669', // Arabic-Indic digits
    u'\u06F0', u'\u06F5', u'\u0966', u'\u096F', // Extended Arabic-Indic, Devanagari
    u'\uFF10', u'\uFF11', u'\uFF15', u'\uFF19', // fullwidth digits
    u'\u00B2', u'\u00B9', u'\u2155', u'\u2468', // superscripts, fractions, circled
    u'\u00A0', u'\u2009', u'\u3000', u'\u0085', // no-break, thin, ideographic space, next line
    u'\u2028', u'\r',     u'\v',     u'\f',     // line separator, other ASCII blanks
    u'\u2212', u'\uFE63', u'\uFF0B', u'\uFF0D', // minus sign, small and fullwidth signs
    u'\uFF0E', u'\u066B', u'\u00B7', u'\u2024', // points that are not '.'
    char16_t(0xD835), char16_t(0xDFCE), u'\uFFFD', u'\0', // lone surrogates, replacement, NUL
};

QString textFrom(const std::uint8_t *data, std::size_t size)
{
    QString text;
    text.reserve(qsizetype(size));
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t byte = data[i];
        text.append(byte < 0x80 ? QChar(byte) : QChar(Lookalikes[(byte - 0x80) % std::size(Lookalikes)]));
    }
    return text;
}

double reference(const QString &text)
{
    std::string kept;
    bool first = true;
    bool negative = false;
    bool point = false;
    bool digit = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u' ' || u == u'\t' || u == u'\n')
            continue;
        const bool sign = first && (u == u'+' || u == u'-');
        first = false;
        if (sign) {
            negative = u == u'-';
        } else if (u >= u'0' && u <= u'9') {
            kept.push_back(char(u));
            digit = true;
        } else if (u == u'.' && !point) {
            kept.push_back('.');
            point = true;
        } else {
            break;
        }
    }
    if (!digit)
        return 0.0;
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    if (!cLocale)
        std::abort();
    char *end = nullptr;
    const double magnitude = strtod_l(kept.c_str(), &end, cLocale);
    if (end != kept.c_str() + kept.size()) {
        std::fprintf(stderr, "reference: strtod stopped early in \"%s\"\n", kept.c_str());
        std::abort();
    }
    return negative ? -magnitude : magnitude;
}

bool same(double got, double want)
{
    if (std::signbit(got) != std::signbit(want))
        return false;
    if (got == want)
        return true;
    // Below the smallest normal double strtod may give a subnormal where the
    // program reads 0: both are "too small to tell from zero".
    return std::fabs(want) < DBL_MIN && std::fabs(got) < DBL_MIN && (got == 0.0 || want == 0.0);
}

// The text with everything but printable ASCII written as \uXXXX, so a
// report shows exactly which characters the input held.
std::string escaped(const QString &text)
{
    std::string out;
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F && c != u'\\') {
            out.push_back(char(c.unicode()));
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04X", unsigned(c.unicode()));
            out += code;
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = textFrom(data, size);
    const double got = CounterTexts::textToNumber(text);
    const double want = reference(text);
    if (!same(got, want)) {
        std::fprintf(stderr, "textToNumber(\"%s\") = %.17g, the rule says %.17g\n",
                     escaped(text).c_str(), got, want);
        std::abort();
    }
    return 0;
}
