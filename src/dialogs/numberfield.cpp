/*
 * Turns dialog field texts into numbers and numbers back into field texts, and builds the messages
 * for refused texts. Every reader first strips blanks with Trimmed. Whole numbers go through
 * ReadWhole, which checks the range while it adds up digits. Doubles are parsed in the classic C
 * locale, so the decimal point is always '.'. FormatMessage fills the %1 and %2 slots of the
 * message patterns, and LeadingInt reads text loosely, as atoi does, saturating at the int bounds.
 */
#include "dialogs/numberfield.h"

#include "model/classiclocale.h"
#include "model/units.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace {

// These are the six characters isspace accepts in the C locale, tested directly so the current
// locale cannot change the result.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// text without its leading and trailing blanks.
std::string_view Trimmed(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size() && IsBlank(text[begin]))
        ++begin;
    std::size_t end = text.size();
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Is text exactly one decimal number: an optional sign, digits with at most one decimal point
// (at least one digit), and an optional exponent with digits?
bool IsDecimalNumber(std::string_view text) {
    const std::size_t length = DecimalPrefixLength(text);
    return length > 0 && length == text.size();
}

// A whole number: an optional sign (a minus only when allowed) and digits, nothing else.
std::optional<long long> ReadWhole(std::string_view text, bool allowMinus, long long low,
                                   long long high) {
    text = Trimmed(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        // A minus refuses an unsigned field outright; a plus is dropped for both kinds, so "+7"
        // reads as 7.
        if (negative && !allowMinus)
            return std::nullopt;
        text.remove_prefix(1);
    }
    // A lone sign, or text of blanks only, has no digits and is refused.
    if (text.empty())
        return std::nullopt;
    long long magnitude = 0;
    for (char c : text) {
        if (!IsDigit(c))
            return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        // Beyond every accepted range: stop before the accumulator could overflow.
        if (magnitude > high + 1 && magnitude > -low + 1)
            return std::nullopt;
    }
    // For int the loop stops only past 2147483649, more than either bound needs; here
    // "-2147483648" becomes INT_MIN and passes, while "2147483648" fails the check below.
    const long long value = negative ? -magnitude : magnitude;
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

std::string Format(double v, int precision) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, precision);
    return std::string(buffer, result.ptr);
}

} // namespace

std::string FormatMessage(std::string_view pattern, std::string_view first,
                          std::string_view second) {
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Only %1 and %2 are slots; any other % (such as %3, or a % at the end) is copied as it
        // stands. Example: "between %1 and %2" with "0" and "100" gives "between 0 and 100".
        if (pattern[i] == '%' && i + 1 < pattern.size() &&
            (pattern[i + 1] == '1' || pattern[i + 1] == '2')) {
            text += pattern[i + 1] == '1' ? first : second;
            // Skips the slot's digit so it is not copied after the replacement.
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

std::optional<double> ReadDoubleField(std::string_view text) {
    text = Trimmed(text);
    if (!IsDecimalNumber(text))
        return std::nullopt;
    // strtod_l needs a null-terminated string, which a string_view does not guarantee.
    const std::string number(text);
    return strtod_l(number.c_str(), nullptr, kw::ClassicLocale());
}

std::optional<int> ReadIntField(std::string_view text) {
    const auto value =
        ReadWhole(text, true, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (!value)
        return std::nullopt;
    return static_cast<int>(*value);
}

std::optional<unsigned> ReadUnsignedField(std::string_view text) {
    const auto value = ReadWhole(text, false, 0, std::numeric_limits<unsigned>::max());
    if (!value)
        return std::nullopt;
    return static_cast<unsigned>(*value);
}

std::string FormatDoubleField(double v) {
    return Format(v, 15);
}

std::string FormatIntField(long long v) {
    return std::to_string(v);
}

std::string NumberRangeMessage(double low, double high) {
    return FormatMessage(kMsgNumberRange, FormatDoubleField(low), FormatDoubleField(high));
}

std::string MaxCharsMessage(int maxChars) {
    return FormatMessage(kMsgMaxChars, FormatIntField(maxChars));
}

int LeadingInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long magnitude = 0;
    // The magnitude saturates at INT_MAX + 1, so a long run of digits cannot overflow and
    // "-2147483648" still reaches INT_MIN. The clamp then maps "99999999999" to INT_MAX.
    constexpr long long kLimit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    // Reading stops at the first non-digit: "50%" gives 50, and text with no leading digits gives
    // 0.
    while (i < text.size() && IsDigit(text[i])) {
        magnitude = std::min(magnitude * 10 + (text[i] - '0'), kLimit);
        ++i;
    }
    const long long value = negative ? -magnitude : magnitude;
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}
