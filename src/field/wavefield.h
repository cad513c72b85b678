#pragma once
// The solved field of a run: one Solution per source, merged where sources share a frequency,
// with the maxima, contour lines and colour scales that construction's post-processing computes
// once. Immutable once made and shared as const by everything that reads the field: the
// picture, the Measure panels, Listen, printing and owave.

#include "field/amplitudecache.h"
#include "field/runparameters.h"
#include "field/solution.h"
#include "model/geometry.h"

#include <complex>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CViewCore;

/// The field of a run (CWaveExperiment::FinishConstruct makes it).
class WaveField {
public:
    /// The field of the solved sources of a run with parameters, in source order: solutions
    /// of exactly equal frequency are merged, the maxima summed into TotalMax, the contour lines
    /// traced in Contour mode and the colour scales computed. key: what the field was built
    /// from (LiveFieldKey) when its sources went through a solution cache; empty otherwise.
    WaveField(const RunParameters& parameters, std::vector<std::unique_ptr<Solution>> solutions,
              std::string key = {});
    WaveField(const WaveField&) = delete;
    WaveField& operator=(const WaveField&) = delete;

    const RunParameters& Parameters() const { return m_parameters; }
    /// The number of solutions, merged ones included.
    int GetSize() const { return static_cast<int>(m_solutions.size()); }
    /// Solution i in source order.
    const Solution* GetAt(int i) const { return m_solutions[static_cast<std::size_t>(i)].get(); }
    /// Equal keys mean equal fields; empty when unknown.
    const std::string& Key() const { return m_strKey; }

    /// The sum of the maxima of the unmerged solutions (the Greyness scale).
    double TotalMax() const { return m_dTotalMax; }
    /// The scales of the colour modes, from the grids as the parameters' picture scale asks
    /// (ComputeColourScales, field/colourscales.h): by default the 99th percentile of the
    /// summed moduli (Colour, Phase) and of the intensity (Intensity), so that the few pixels
    /// next to a source do not make the rest of the picture dark.
    double AmplitudeScale() const { return m_dAmplitudeScale; }
    double IntensityScale() const { return m_dIntensityScale; }
    /// Were the scales taken over the user's region?
    bool ScaleFromRegion() const { return m_bScaleFromRegion; }
    /// The smallest modulus on solution i's grid (the bottom of its contour levels).
    double ContourBottom(int i) const { return m_contourBottom[static_cast<std::size_t>(i)]; }

    /// Are the pictures drawn from the finite-element solutions (every solution holds its
    /// field)? Otherwise they are interpolated from the grids.
    bool DrawsFromFields() const;
    /// The unmerged solutions with a grid, in source order: one per frequency group.
    std::vector<const Solution*> GroupHeads() const;
    /// The amplitude fillers of the groups, in the order of GroupHeads, for a picture of
    /// width x height pixels over the run's Workbench corners (the run's size unless the view
    /// zoomed since): from the finite-element fields, or else from the grids.
    std::vector<AmplitudeFiller> GroupFillers(int width, int height) const;

    /// The superposed real field at world point (x, y) metres at time t: each solution's
    /// finite-element field evaluated at that very point, or, for a solution without one, its
    /// grid interpolated at the point's place between the grid points (pView, not owned,
    /// converts metres to field pixels when the run has no corners). 0 outside the field.
    double ValueAt(double x, double y, const CViewCore* pView, double t) const;
    /// The complex amplitude of each unmerged solution at world point (x, y), in solution
    /// order, with its frequency: the field there is the sum of Re(a e^(-2 pi i f t)).
    std::vector<std::pair<double, std::complex<double>>> AmplitudesAt(double x, double y,
                                                                      const CViewCore* pView) const;

private:
    // The colour scales and contour bottoms from the grids.
    void ComputeColourScales();

    RunParameters m_parameters;
    std::vector<std::unique_ptr<Solution>> m_solutions; // immutable once made
    std::string m_strKey;
    double m_dTotalMax = 0;
    double m_dAmplitudeScale = 0;
    double m_dIntensityScale = 0;
    bool m_bScaleFromRegion = false;
    std::vector<double> m_contourBottom;
};
