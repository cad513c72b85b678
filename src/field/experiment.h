#pragma once
// The result of a run: the numerical parameters of field construction, the counters that the
// objects advance while they write their script pieces, and (once solved) one Solution per
// source with the superposed field and the display settings of the run.

#include "base/result.h"
#include "field/amplitudecache.h"
#include "field/colourmaps.h"
#include "field/solution.h"
#include "model/canvas.h"
#include "model/geometry.h"
#include "model/picturescale.h"

#include <complex>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CViewCore;

/// A run's parameters and result. Made at the start of a run, filled by construction, read
/// every frame, deleted at the end of the run.
class CWaveExperiment {
public:
    /// The display modes of a run: the three classic pictures, then the signed wave on a
    /// colour scale, the time-averaged intensity (standing still while time runs) and the
    /// phase as hue with the amplitude as brightness.
    enum DisplayMode {
        kGreyness = 0,
        kCophaseline = 1,
        kContour = 2,
        kColour = 3,
        kIntensity = 4,
        kPhase = 5
    };
    static constexpr int kDisplayModeCount = 6;
    /// Does the mode draw on a colour scale (with a colour bar beside the field)?
    static bool HasColourScale(int mode) { return mode >= kColour && mode <= kPhase; }
    /// All solution grids of a run together may take at most this many bytes.
    static constexpr long long kGridMemoryBudget = 512LL << 20;
    /// Printing renders the field with at most this many picture pixels, stretched to size.
    static constexpr long long kRenderPixelLimit = 4096LL * 4096;

    /// nWidth, nHeight: the zoomed Workbench size in pixels at the start of the run.
    CWaveExperiment(int nWidth, int nHeight, double dWaveSpeed, int nDisplayMode,
                    double dPhaseLevel, int nContourNumber);
    ~CWaveExperiment();
    CWaveExperiment(const CWaveExperiment&) = delete;
    CWaveExperiment& operator=(const CWaveExperiment&) = delete;

    /// Mesh size and steps for accuracy 1, 2 or 3 (h = 0.08 m at the default 100 px/m for
    /// accuracy 1 and 2, half of it for 3, whatever the zoom); remembers the Workbench corners
    /// vMin, vMax (metres) that the field's pixels span.
    void Setup(int nAccuracy, CVector2 vMin, CVector2 vMax, double dZoom);

    /// The world point (metres) of field pixel (px, py) (fractions allowed), from the corners
    /// of Setup: pixel (0, 0) is the Workbench's lower-left corner.
    CVector2 PixelToWorld(double px, double py) const;
    /// Has Setup given the field its place in the world?
    bool HasWorld() const { return m_bHasWorld; }
    /// Are the pictures drawn from the finite-element solutions (every solution holds its
    /// field)? Otherwise they are interpolated from the grids.
    bool DrawsFromFields() const;

    /// The folder where objects write solver input files (the point files of full spherical
    /// sources); the script names them relative to it.
    void SetWorkFolder(const std::filesystem::path& folder) { m_workFolder = folder; }
    const std::filesystem::path& GetWorkFolder() const { return m_workFolder; }

    /// Whether a run of nSources sources on a field of nWidth by nHeight pixels can be held:
    /// fails with a message for the user when the field is smaller than one grid step (8
    /// pixels) or its solution grids (with the contour tracer's working grids in Contour mode)
    /// would exceed kGridMemoryBudget. Construction calls it first.
    static kw::Result<void> CheckMemory(int nWidth, int nHeight, int nSources,
                                        int nDisplayMode = kGreyness);

    /// A new solution of nx by ny zeros for a source (frequency in Hz, amplitude, wave colour
    /// index), appended in source order; the experiment owns it, the solver fills its grid.
    Solution* AddSolution(double dFrequency, double dAmplitude, int nColor);
    /// The number of solutions, merged ones included.
    int GetSize() const { return static_cast<int>(m_solutions.size()); }
    /// Solution i in source order (owned by the experiment).
    Solution* GetAt(int i) const { return m_solutions[static_cast<std::size_t>(i)].get(); }

    /// After every source was solved: merges solutions of exactly equal frequency, sums the
    /// maxima into m_dTotalMax and traces the contour lines in Contour mode.
    void FinishConstruct();

    /// Prepares the field pixels x0 .. x0 + cx - 1, rows y0 .. y0 + cy - 1 (from the lower-left
    /// corner, clipped to the field's right and top edges) at time t (seconds) for Draw.
    void Compute(double t, int x0, int y0, int cx, int cy);
    /// Draws the area last prepared by Compute with its lower-left pixel at (left, bottom),
    /// rows going up; top and right are not used.
    void Draw(Canvas* pDC, int left, int top, int right, int bottom);
    /// Draws the whole field at time t with its lower-left pixel at (0, 0) and rows at y = 0,
    /// -1, -2, ... (for printing). A field of more than kRenderPixelLimit pixels is computed at
    /// every s-th pixel and stretched to full size.
    void Render(Canvas* pDC, double t);

    /// The superposed real field at world point (x, y) metres at time t: each solution's
    /// finite-element field evaluated at that very point, or, for a solution without one, its
    /// grid interpolated at the point's place between the grid points (pView, not owned,
    /// converts metres to field pixels when Setup gave no corners). 0 outside the field.
    double ValueAt(double x, double y, const CViewCore* pView, double t) const;
    /// The complex amplitude of each unmerged solution at world point (x, y), in solution
    /// order, with its frequency: the field there is the sum of Re(a e^(-2 pi i f t)).
    std::vector<std::pair<double, std::complex<double>>> AmplitudesAt(double x, double y,
                                                                      const CViewCore* pView) const;

    /// Device pixels per field pixel of the screen the pictures go to (1 .. 4): the colour
    /// pictures are computed at that density, sharp on a High-DPI screen.
    void SetPixelRatio(int ratio);
    int PixelRatio() const { return m_nPixelRatio; }
    /// Forgets the amplitudes of the area on screen: the next Compute evaluates them all again
    /// (as after a zoom).
    void ForgetPictureCache() { m_cache.Clear(); }
    /// Can the picture take another size while the run is shown? It can where it is evaluated
    /// from the finite-element fields (or, in the colour modes, interpolated from the grids by
    /// the world's proportions); the grids' own pictures hold the pixels of the run's start.
    bool CanResizePicture() const;
    /// The view's zoom changed while the run is shown: from now on the picture is nWidth x
    /// nHeight pixels over the same world corners. The field stays as it is; only the picture's
    /// amplitudes are evaluated anew. False, with nothing changed, where CanResizePicture is
    /// false or the size is empty.
    bool ResizePicture(int nWidth, int nHeight);
    /// The number of pixels whose amplitudes the last Compute evaluated (0 when it could use
    /// what it had).
    long long LastEvaluatedPixels() const { return m_cache.LastEvaluated(); }

    /// Draws the colour bar of the colour modes (nothing in the others) inside rect (device
    /// pixels, the visible part of the field) at its right edge: the scale with its values.
    void DrawColourBar(Canvas* pDC, const CRect& rect) const;
    /// The values at the ends of the colour bar: -scale .. scale for Colour, 0 .. scale for
    /// Intensity, and for Phase -pi .. pi.
    std::pair<double, double> ColourBarRange() const;
    /// The superposed real field at field pixel (px, py) at time t.
    double PixelValueAt(int px, int py, double t) const;

    /// The grey of a field value: 128 for 0, up to 255 for the sum of the maxima.
    Colour GreyOf(double value) const;

    int m_nWidth;
    int m_nHeight;
    double m_dWaveSpeed;
    int m_nDisplayMode;
    double m_dPhaseLevel;
    int m_nContourNumber;

    int m_nSphereFileCount = 1;
    int m_nNextBorderLabel = 3;
    int m_nSourceCount = 0;
    double m_dMeshStep = 0;   ///< h, metres
    double m_dBorderStep = 0; ///< 2h, the step of the outer border
    double m_dGridStep = 0;   ///< plane-source box depth and slit wall thickness, metres
    int m_nMeshSize = 0;      ///< the buildmesh argument
    int m_nAccuracy = 2;      ///< the accuracy level of Setup, handed to the solver

    CSize m_sizeArea;              ///< size of the pixel area last computed
    CPoint m_ptOrigin;             ///< its lower-left pixel
    std::vector<double> m_pValues; ///< Greyness: its field values, row by row from the bottom
    double m_dTotalMax = 0;        ///< the sum of the maxima of the unmerged solutions
    /// The scale of the colour modes, from the grids after construction: the 99th percentile
    /// of the summed moduli (Colour, Phase) and of the intensity (Intensity), so that the few
    /// pixels next to a source do not make the rest of the picture dark.
    double m_dAmplitudeScale = 0;
    double m_dIntensityScale = 0;
    DivergingScale m_colourScale = DivergingScale::BlueWhiteRed; ///< of the Colour mode
    /// How the user asked the colour modes' scale to be set (the document's, copied at the
    /// start of the run).
    PictureScale m_pictureScale;
    /// Were the scales taken over the user's region?
    bool m_bScaleFromRegion = false;
    /// What the field was built from (LiveFieldKey) when its sources went through a solution
    /// cache; empty otherwise. Equal keys mean equal fields.
    std::string m_strFieldKey;

private:
    PixelArea ComputedArea() const;
    // The amplitude fillers of the unmerged solutions, one per group (a solution with those
    // folded into it), from the finite-element fields or else from the grids.
    std::vector<AmplitudeFiller> GroupFillers() const;
    // The unmerged solutions, in the order of GroupFillers.
    std::vector<const Solution*> GroupHeads() const;
    // The picture of the cached area at time t (step: the picture's field pixels per pixel)
    // for the modes drawn from the cache into pixels.
    void PaintFromCache(const AmplitudeCache& cache, double t, std::vector<Colour>& pixels) const;
    // The colour scales from the grids (after construction), as m_pictureScale asks.
    void ComputeColourScales();
    // Render for the modes drawn from the amplitude cache.
    void RenderFromCache(Canvas* pDC, double t, int step);
    // The pixel stride of Render: 1, or more for a field beyond kRenderPixelLimit.
    int RenderStep() const;
    void FillGreyRows(const PixelArea& area, int rowBegin, int rowEnd, const double* values,
                      Colour* pixels) const;
    // The superposed field of area at time t into values and its greys into greys.
    void ComputeGreys(const PixelArea& area, double t, std::vector<double>& values,
                      std::vector<Colour>& greys);
    // Sets the cophase marks of every solution in layer (kNoPixel elsewhere): each in its wave
    // colour, or all black when printing.
    void MarkCophase(const PixelArea& area, bool black, std::vector<Colour>& layer);
    void DrawContourLines(const PixelArea& area, int step, Image& picture) const;
    void RenderGreyness(Canvas* pDC, double t, int step);
    void RenderCophase(Canvas* pDC, double t, int step);
    void RenderContour(Canvas* pDC, int step) const;

    std::filesystem::path m_workFolder;
    std::vector<std::unique_ptr<Solution>> m_solutions;
    CVector2 m_vWorldMin;
    CVector2 m_vWorldMax;
    bool m_bHasWorld = false;
    // The amplitudes of the area on screen, and the generation of the solutions they came
    // from (it changes when the solutions do).
    AmplitudeCache m_cache;
    int m_nGeneration = 0;
    bool m_bPrintMarks = false; // cophase marks in black, while rendering for print
    int m_nPixelRatio = 1;
    // Per-solution contour bottoms (the smallest modulus on its grid).
    std::vector<double> m_contourBottom;

    // Per-frame scratch, reused while the area keeps its size.
    std::vector<Colour> m_pixels;
    Image m_contourTile;
    PixelArea m_contourTileArea;
    bool m_bContourTileValid = false;
};
