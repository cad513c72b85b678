#pragma once
// The substances of the refracting bodies and their refractive indices.

#include <string>
#include <vector>

/// The items of the Substance combo in index order ("Glass", "Water").
const std::vector<std::string>& SubstanceNames();
/// The refractive index of substance index (glass 1.5, water 1.33); 1 for an unknown index.
double SubstanceRefraction(int substance);
