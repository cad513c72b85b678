#pragma once
// How fine the mesh is: the accuracy level, handed to the solver beside the script by field
// construction (or, for a script that comes alone, read from its buildmesh budget and the
// spacing of the outer border's points), turned into elements per local wavelength. Quadratic
// elements lose phase in proportion to k L (k h)^4 over a domain L long; the assembly cancels most
// of that lag, and what is left is met by slightly finer meshes on domains that span more
// wavelengths (the eighth root of the span, measured at 0.5 and 0.2 m).

namespace fem {

/// The chosen density.
struct MeshDensity {
    int level = 2;                    ///< 1 fastest, 2 moderate, 3 slowest
    double elementsPerWavelength = 6; ///< longest triangle edges per local wavelength
};

/// The accuracy level of a script that comes without one: 1 for budgets up to 4500, else 3 when the
/// outer border's points are closer than 0.115 m (0.08 m at the slowest level, 0.16 m otherwise, at
/// the usual scale of 100 pixels per metre), else 2.
int AccuracyLevel(int budget, double outerBorderSpacing);

/// The density for a level and a domain whose diagonal spans wavelengthsAcross wavelengths.
MeshDensity ChooseMeshDensity(int level, double wavelengthsAcross);

} // namespace fem
