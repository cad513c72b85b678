#include "model/units.h"

#include "model/classiclocale.h"
#include "model/geometry.h"

#include <charconv>
#include <cstdlib>
#include <locale.h>
#include <string_view>

namespace {

constexpr int kBaseQuantities = 4;
constexpr int kUnitsPerQuantity = 4;

// Display factor of each unit: displayed = internal * factor. Cells without a unit hold 0.
constexpr double kUnitFactors[kBaseQuantities][kUnitsPerQuantity] = {
    {1.0, 3.2808398950131235, 100.0, 0.001},               // m, ft, cm, km
    {1.0, 0.001, 1e-06, 0},                                // Hz, KHz, MHz
    {1.0, 0.016666666666666666, 0.0002777777777777778, 0}, // s, minute, hour
    {1.0, kw::kDegreesPerRadian, 0, 0},                    // rad, deg
};

constexpr const char* kUnitLabels[kBaseQuantities][kUnitsPerQuantity] = {
    {"m", "ft", "cm", "km"},
    {"Hz", "KHz", "MHz", ""},
    {"s", "m", "h", ""},
    {"rad", "deg", "", ""},
};

// A composite quantity: the number of numerator quantities and up to four of them, then the
// number of denominator quantities and up to four of them.
constexpr int kCompositeCount = 2;
constexpr int kComposites[kCompositeCount][10] = {
    {1, kQuantityDistance, 0, 0, 0, 1, kQuantityTime, 0, 0, 0},     // speed: distance / time
    {2, kQuantityDistance, kQuantityDistance, 0, 0, 0, 0, 0, 0, 0}, // area: distance^2
};

// The unit index chosen for base quantity q, or -1 when q or the stored choice names no unit
// (a damaged file can carry any number there).
int ChosenUnit(const CUnitSystem& units, int q) {
    if (q < 0 || q >= kBaseQuantities)
        return -1;
    const int unit = units.m_nUnit[q];
    if (unit < 0 || unit >= kUnitsPerQuantity || kUnitFactors[q][unit] == 0)
        return -1;
    return unit;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// White space as the "C" locale knows it.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

std::size_t DecimalPrefixLength(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

double CUnitSystem::GetUnitFactor(int q) const {
    const int unit = ChosenUnit(*this, q);
    return unit < 0 ? 1.0 : kUnitFactors[q][unit];
}

std::string CUnitSystem::GetUnitLabel(int q) const {
    if (q < 0 || q >= kBaseQuantities)
        return {};
    const int unit = ChosenUnit(*this, q);
    return kUnitLabels[q][unit < 0 ? 0 : unit];
}

double CUnitSystem::GetFactor(int q) const {
    double factor = 1.0;
    if (q == kQuantityDistance || q == kQuantitySpeed)
        factor = m_dScale;
    else if (q == kQuantityArea)
        factor = m_dScale * m_dScale;

    if (q >= 0 && q < kBaseQuantities) {
        factor *= GetUnitFactor(q);
    } else if (q >= kBaseQuantities && q < kBaseQuantities + kCompositeCount) {
        const int* description = kComposites[q - kBaseQuantities];
        for (int i = 0; i < description[0]; ++i)
            factor *= GetUnitFactor(description[1 + i]);
        for (int i = 0; i < description[5]; ++i)
            factor /= GetUnitFactor(description[6 + i]);
    }
    return factor;
}

std::string CUnitSystem::GetLabel(int q) const {
    if (q == kQuantitySpeed)
        return GetUnitLabel(kQuantityDistance) + "/" + GetUnitLabel(kQuantityTime);
    if (q == kQuantityArea)
        return GetUnitLabel(kQuantityDistance) + "^2";
    return GetUnitLabel(q);
}

std::string CUnitSystem::FormatValue(int q, double v, std::string& label) const {
    label = GetLabel(q);
    return FormatNumber(ToDisplay(q, v));
}

double CUnitSystem::ParseValue(int q, const std::string& text) const {
    std::size_t start = 0;
    while (start < text.size() && IsBlank(text[start]))
        ++start;
    const std::string_view rest = std::string_view(text).substr(start);
    const std::size_t length = DecimalPrefixLength(rest);
    if (length == 0)
        return 0;
    // The prefix is a plain decimal number; strtod converts it (with overflow to infinity and
    // underflow towards 0) in the "C" locale.
    const std::string number(rest.substr(0, length));
    return FromDisplay(q, strtod_l(number.c_str(), nullptr, kw::ClassicLocale()));
}

std::string CUnitSystem::FormatNumber(double v) {
    // std::to_chars with a precision formats exactly as printf("%.4g") in the "C" locale.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 4);
    return std::string(buffer, result.ptr);
}

std::string CUnitSystem::FormatInt(int n) {
    return std::to_string(n);
}

bool operator==(const CUnitSystem& a, const CUnitSystem& b) {
    return a.m_nSystem == b.m_nSystem && a.m_dScale == b.m_dScale && a.m_nUnit[0] == b.m_nUnit[0] &&
           a.m_nUnit[1] == b.m_nUnit[1] && a.m_nUnit[2] == b.m_nUnit[2] &&
           a.m_nUnit[3] == b.m_nUnit[3];
}
