#pragma once
// The "C" locale, whatever the process locale says: numbers are always written and read with a
// decimal point. Made once for the whole program; null if the system cannot make it (then the
// current locale is used).

#include <locale.h>

namespace kw {

inline locale_t ClassicLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace kw
