#pragma once
// The result of a run: the numerical parameters of field construction, the counters that the
// objects advance while they write their script pieces, and (once solved) one Solution per
// source with the superposed field and the display settings of the run.

#include "field/solution.h"
#include "model/canvas.h"
#include "model/geometry.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CViewCore;

/// A run's parameters and result. Made at the start of a run, filled by construction, read
/// every frame, deleted at the end of the run.
class CWaveExperiment {
public:
    /// The display modes of a run.
    enum DisplayMode { kGreyness = 0, kCophaseline = 1, kContour = 2 };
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
    /// accuracy 1 and 2, half of it for 3, whatever the zoom).
    void Setup(int nAccuracy, CVector2 vMin, CVector2 vMax, double dZoom);

    /// The folder where objects write solver input files (the point files of full spherical
    /// sources); the script names them relative to it.
    void SetWorkFolder(const std::filesystem::path& folder) { m_workFolder = folder; }
    const std::filesystem::path& GetWorkFolder() const { return m_workFolder; }

    /// Whether a run of nSources sources on a field of nWidth by nHeight pixels can be held:
    /// a message for the user when the field is smaller than one grid step (8 pixels) or its
    /// solution grids (with the contour tracer's working grids in Contour mode) would exceed
    /// kGridMemoryBudget; nothing when the run may go ahead. Construction calls it first.
    static std::optional<std::string> CheckMemory(int nWidth, int nHeight, int nSources,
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

    /// The superposed real field at world point (x, y) metres at time t; pView (not owned)
    /// converts metres to field pixels. 0 without a view or outside the field.
    double ValueAt(double x, double y, const CViewCore* pView, double t) const;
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

private:
    PixelArea ComputedArea() const;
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

    // Per-frame scratch, reused while the area keeps its size.
    std::vector<Colour> m_pixels;
    Image m_contourTile;
    PixelArea m_contourTileArea;
    bool m_bContourTileValid = false;
};
