#pragma once
// The run's result as its concepts: the run's parameters (RunParameters), the solutions that
// construction fills, then the immutable field they make (WaveField, shared as const) and the
// picture that draws it (FieldPicture, owning the caches). What the objects advance while they
// write their scripts is the ScriptContext of construction (model/scriptcontext.h).

#include "base/result.h"
#include "field/fieldpicture.h"
#include "field/runparameters.h"
#include "field/solution.h"
#include "field/wavefield.h"
#include "model/canvas.h"
#include "model/geometry.h"
#include "model/picturescale.h"

#include <memory>
#include <string>
#include <vector>

class CViewCore;

/// A run's parameters and result. Made at the start of a run, filled by construction
/// (AddSolution, then FinishConstruct), read every frame, deleted at the end of the run.
class CWaveExperiment {
public:
    using DisplayMode = RunParameters::DisplayMode;
    static constexpr DisplayMode kGreyness = RunParameters::kGreyness;
    static constexpr DisplayMode kCophaseline = RunParameters::kCophaseline;
    static constexpr DisplayMode kContour = RunParameters::kContour;
    static constexpr DisplayMode kColour = RunParameters::kColour;
    static constexpr DisplayMode kIntensity = RunParameters::kIntensity;
    static constexpr DisplayMode kPhase = RunParameters::kPhase;
    static constexpr int kDisplayModeCount = RunParameters::kDisplayModeCount;
    /// Does the mode draw on a colour scale (with a colour bar beside the field)?
    static bool HasColourScale(int mode) { return RunParameters::HasColourScale(mode); }
    /// See RunParameters::CheckMemory.
    static kw::Result<void> CheckMemory(int nWidth, int nHeight, int nSources,
                                        int nDisplayMode = kGreyness) {
        return RunParameters::CheckMemory(nWidth, nHeight, nSources, nDisplayMode);
    }

    /// nWidth, nHeight: the zoomed Workbench size in pixels at the start of the run.
    CWaveExperiment(int nWidth, int nHeight, double dWaveSpeed, int nDisplayMode,
                    double dPhaseLevel, int nContourNumber);
    ~CWaveExperiment();
    CWaveExperiment(const CWaveExperiment&) = delete;
    CWaveExperiment& operator=(const CWaveExperiment&) = delete;

    /// The parameters' Setup (RunParameters::Setup), before construction.
    void Setup(int nAccuracy, CVector2 vMin, CVector2 vMax, double dZoom);
    const RunParameters& Parameters() const { return m_parameters; }
    /// How the colour modes' scale is set (the document's), before construction.
    void SetPictureScale(const PictureScale& scale) { m_parameters.m_pictureScale = scale; }

    /// A new solution of nx by ny zeros for a source (frequency in Hz, amplitude, wave colour
    /// index), appended in source order; the experiment owns it, the solver fills its grid.
    /// Only before FinishConstruct.
    Solution* AddSolution(double dFrequency, double dAmplitude, int nColor);
    /// After every source was solved: the field of the solutions (WaveField: merging, maxima,
    /// contour lines, colour scales) and its picture. key: what the field was built from
    /// (LiveFieldKey), empty when unknown.
    void FinishConstruct(std::string key = {});
    /// Has FinishConstruct made the field?
    bool IsConstructed() const { return m_pField != nullptr; }

    /// The number of solutions, merged ones included.
    int GetSize() const;
    /// Solution i in source order.
    const Solution* GetAt(int i) const;

    /// The run's field, or null before FinishConstruct.
    const WaveField* Field() const { return m_pField.get(); }
    /// The same, for a reader that keeps it beyond the experiment.
    std::shared_ptr<const WaveField> SharedField() const { return m_pField; }
    /// The field's key (empty before FinishConstruct or when unknown).
    const std::string& FieldKey() const;
    /// The picture of the field, or null before FinishConstruct.
    FieldPicture* Picture() { return m_pPicture.get(); }
    const FieldPicture* Picture() const { return m_pPicture.get(); }

    /// The picture's Compute, Draw and Render (nothing before FinishConstruct).
    void Compute(double t, int x0, int y0, int cx, int cy);
    void Draw(Canvas* pDC, int left, int top, int right, int bottom);
    void Render(Canvas* pDC, double t) const;
    /// The picture's CanResizePicture and ResizePicture (false before FinishConstruct).
    bool CanResizePicture() const;
    bool ResizePicture(int width, int height);
    /// The field's ValueAt (0 before FinishConstruct): the superposed real field at world point
    /// (x, y) metres at time t; pView (not owned) converts metres to field pixels when the run
    /// has no corners.
    double ValueAt(double x, double y, const CViewCore* pView, double t) const;
    /// The superposed real field at field pixel (px, py) at time t from the grids, before or
    /// after FinishConstruct.
    double PixelValueAt(int px, int py, double t) const;

private:
    RunParameters m_parameters;
    // The solutions while construction fills them; moved into the field by FinishConstruct.
    std::vector<std::unique_ptr<Solution>> m_solutions;
    std::shared_ptr<const WaveField> m_pField;
    std::unique_ptr<FieldPicture> m_pPicture;
};
