/*
 * Checks whether a PictureScale's fields suit its kind, so that NaN, infinite or non-positive
 * values are caught before use.
 */
#include "model/picturescale.h"

#include <cmath>

bool PictureScale::IsValid() const {
    switch (kind) {
    case Kind::Automatic:
        return true;
    case Kind::Fixed:
        return std::isfinite(value) && value > 0;
    case Kind::Region:
        return std::isfinite(regionMin.x) && std::isfinite(regionMin.y) &&
               std::isfinite(regionMax.x) && std::isfinite(regionMax.y) &&
               regionMax.x > regionMin.x && regionMax.y > regionMin.y;
    }
    // Reached only for a kind value outside the three enumerators.
    return false;
}
