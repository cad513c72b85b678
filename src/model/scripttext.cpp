/*
 * Formats solver-script text with printf rules in the C locale, switched for the calling thread
 * only and restored afterwards.
 */
#include "model/scripttext.h"

#include "model/classiclocale.h"

#include <cstdarg>
#include <cstdio>
#include <locale.h>

std::string FormatScript(const char* format, ...) {
    const locale_t classic = kw::ClassicLocale();
    // uselocale switches only the calling thread, so concurrent formatting stays independent.
    const locale_t previous = classic ? uselocale(classic) : static_cast<locale_t>(nullptr);

    va_list args;
    va_start(args, format);
    // The sizing pass uses up its va_list, so it measures with a copy and args stays unread for
    // the real write.
    va_list sizing;
    va_copy(sizing, args);
    const int length = std::vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);
    std::string text;
    if (length > 0) {
        text.resize(static_cast<std::size_t>(length));
        // The + 1 lets vsnprintf place its terminating null in the string's own terminator slot.
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    }
    va_end(args);

    if (classic)
        uselocale(previous);
    return text;
}
