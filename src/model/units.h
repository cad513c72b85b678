#pragma once
// The display unit system of a document: every number shown to or typed by the user passes
// through it. Values inside the system are metres, hertz, seconds, radians and m/s.

#include <cstddef>
#include <string>
#include <string_view>

/// Quantity indices: 0 distance, 1 frequency, 2 time, 3 rotation (base quantities with a
/// unit choice each); 4 speed (distance / time) and 5 area (distance squared).
enum UnitQuantity {
    kQuantityDistance = 0,
    kQuantityFrequency = 1,
    kQuantityTime = 2,
    kQuantityRotation = 3,
    kQuantitySpeed = 4,
    kQuantityArea = 5,
};

/// The length of the decimal number at the start of text: an optional sign, digits with at
/// most one decimal point (at least one digit), then an optional exponent that is taken only
/// when it has digits. 0 when text does not start with such a number.
std::size_t DecimalPrefixLength(std::string_view text);

class CUnitSystem {
public:
    int m_nSystem = 0;             ///< 0 SI, 1 English, 2 CGS
    int m_nUnit[4] = {0, 0, 0, 1}; ///< unit index per base quantity (default: m, Hz, s, deg)
    double m_dScale = 1.0;         ///< coordinate scale, applied to distances

    /// Factor of the chosen unit of base quantity q (0..3).
    double GetUnitFactor(int q) const;
    /// Label of the chosen unit of base quantity q (0..3).
    std::string GetUnitLabel(int q) const;
    /// Full display factor: displayed = internal * factor.
    double GetFactor(int q) const;
    /// "m", "m/s", "m^2", ...
    std::string GetLabel(int q) const;
    double ToDisplay(int q, double v) const { return GetFactor(q) * v; }
    double FromDisplay(int q, double v) const { return v / GetFactor(q); }
    /// "%.4g" of the displayed value; label receives GetLabel(q).
    std::string FormatValue(int q, double v, std::string& label) const;
    /// The leading decimal number of text (0 when there is none) in internal units.
    double ParseValue(int q, const std::string& text) const;
    static std::string FormatNumber(double v);
    static std::string FormatInt(int n);

    friend bool operator==(const CUnitSystem& a, const CUnitSystem& b);
};
