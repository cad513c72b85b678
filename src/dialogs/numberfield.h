#pragma once
// The checks and number formats of the dialogs' data exchange: how an edit's text becomes a
// double or an integer, the messages a refused text brings, and how values are written back.
// A field accepts blanks around its number and nothing else.

#include <optional>
#include <string>
#include <string_view>

/// "Please enter a number.": a double field whose text is not a number.
inline constexpr char kMsgEnterNumber[] = "Please enter a number.";
/// "Please enter a number between %1 and %2.": a double outside its bounds.
inline constexpr char kMsgNumberRange[] = "Please enter a number between %1 and %2.";
/// "Please enter a positive integer.": an unsigned field whose text is not a whole number.
inline constexpr char kMsgPositiveInteger[] = "Please enter a positive integer.";
/// "Please enter an integer.": a signed integer field whose text is not a whole number.
inline constexpr char kMsgInteger[] = "Please enter an integer.";
/// "Please enter no more than %1 characters.": a text longer than its field allows.
inline constexpr char kMsgMaxChars[] = "Please enter no more than %1 characters.";

/// A refused field: which field (the dialog's own field number) and the message to show.
struct FieldError {
    int field = 0;
    std::string message;
};

/// Replaces %1 and %2 in pattern by first and second.
std::string FormatMessage(std::string_view pattern, std::string_view first,
                          std::string_view second = {});

/// The double of a field: one decimal number with blanks around it; nullopt otherwise.
std::optional<double> ReadDoubleField(std::string_view text);
/// The int of a field: an optional sign and decimal digits with blanks around them, within
/// the range of int; nullopt otherwise.
std::optional<int> ReadIntField(std::string_view text);
/// The unsigned of a field: as ReadIntField, but without a minus sign, up to 4294967295.
std::optional<unsigned> ReadUnsignedField(std::string_view text);

/// A double as a field shows it: up to 15 significant digits ("%.15g").
std::string FormatDoubleField(double v);
/// A whole number as a field shows it, in decimal.
std::string FormatIntField(long long v);

/// The range message of a double field, each bound with 15 significant digits.
std::string NumberRangeMessage(double low, double high);
/// The length message of a text field of at most maxChars characters.
std::string MaxCharsMessage(int maxChars);

/// The leading decimal integer of text, as the C library's atoi reads it (leading blanks,
/// an optional sign, digits; 0 when there are none), kept within the range of int.
int LeadingInt(std::string_view text);
