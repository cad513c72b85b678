/*
 * Maps a Substance combo index to its name and refractive index from one table, so a name and an
 * index share a position.
 */
#include "dialogs/substance.h"

namespace {

struct Substance {
    const char* name;
    double refraction;
};

constexpr Substance kSubstances[] = {{"Glass", 1.5}, {"Water", 1.33}};

} // namespace

const std::vector<std::string>& SubstanceNames() {
    // Built once on the first call, in table order.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> result;
        for (const Substance& s : kSubstances)
            result.emplace_back(s.name);
        return result;
    }();
    return names;
}

double SubstanceRefraction(int substance) {
    // An index outside the table, such as -1 or 2, gives 1.0 instead of reading past its end.
    if (substance < 0 || substance >= static_cast<int>(std::size(kSubstances)))
        return 1.0;
    return kSubstances[substance].refraction;
}
