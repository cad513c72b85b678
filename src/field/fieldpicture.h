#pragma once
// The picture of a run's field in its display mode: the area on screen prepared for a time t
// (Compute) and drawn (Draw), the whole field for printing (Render) and the colour bar. It owns
// everything a frame reuses: the amplitudes of the area on screen, the pixels, the contour tile
// and each solution's frame state; the field itself is shared and never changed.

#include "field/amplitudecache.h"
#include "field/colourmaps.h"
#include "field/solution.h"
#include "field/wavefield.h"
#include "model/canvas.h"
#include "model/geometry.h"

#include <memory>
#include <utility>
#include <vector>

/// The picture of one field (shared, const).
class FieldPicture {
public:
    /// Printing renders the field with at most this many picture pixels, stretched to size.
    static constexpr long long kRenderPixelLimit = 4096LL * 4096;

    /// The picture of field (not null), nothing computed yet.
    explicit FieldPicture(std::shared_ptr<const WaveField> field);
    FieldPicture(const FieldPicture&) = delete;
    FieldPicture& operator=(const FieldPicture&) = delete;

    const WaveField& Field() const { return *m_pField; }

    /// Prepares the field pixels x0 .. x0 + cx - 1, rows y0 .. y0 + cy - 1 (from the lower-left
    /// corner, clipped to the field's right and top edges) at time t (seconds) for Draw.
    void Compute(double t, int x0, int y0, int cx, int cy);
    /// Draws the area last prepared by Compute with its lower-left pixel at (left, bottom),
    /// rows going up; top and right are not used.
    void Draw(Canvas* pDC, int left, int top, int right, int bottom);
    /// Draws the whole field at time t with its lower-left pixel at (0, 0) and rows at y = 0,
    /// -1, -2, ... (for printing), leaving the frame that Compute prepared as it was. A field of
    /// more than kRenderPixelLimit pixels is computed at every s-th pixel and stretched to full
    /// size.
    void Render(Canvas* pDC, double t) const;

    /// The size and lower-left pixel of the area last computed.
    CSize AreaSize() const { return m_sizeArea; }
    CPoint AreaOrigin() const { return m_ptOrigin; }
    /// The frame state of solution i (the cophase target of the last Compute).
    const SolutionFrame& Frame(int i) const { return m_frames[static_cast<std::size_t>(i)]; }

    /// Device pixels per field pixel of the screen the pictures go to (1 .. 4): the colour
    /// pictures are computed at that density, sharp on a High-DPI screen.
    void SetPixelRatio(int ratio);
    int PixelRatio() const { return m_nPixelRatio; }
    /// The display mode the picture draws: the run's unless set (the contour lines of the grids
    /// are traced only for a run in Contour mode).
    void SetDisplayMode(int mode);
    int DisplayMode() const { return m_nDisplayMode; }
    /// The diverging scale of the Colour mode (the user's choice).
    void SetColourScale(DivergingScale scale) { m_colourScale = scale; }
    DivergingScale ColourScale() const { return m_colourScale; }
    /// Forgets the amplitudes of the area on screen: the next Compute evaluates them all again
    /// (as after a zoom).
    void ForgetPictureCache() { m_cache.Clear(); }
    /// The picture's size in pixels: the run's, until ResizePicture.
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    /// Can the picture take another size while the run is shown? It can where it is evaluated
    /// from the finite-element fields (or, in the colour modes, interpolated from the grids by
    /// the world's proportions); the grids' own pictures hold the pixels of the run's start.
    bool CanResizePicture() const;
    /// The view's zoom changed while the run is shown: from now on the picture is width x
    /// height pixels over the same world corners. The field stays as it is; only the picture's
    /// amplitudes are evaluated anew. False, with nothing changed, where CanResizePicture is
    /// false or the size is empty.
    bool ResizePicture(int width, int height);
    /// The number of pixels whose amplitudes the last Compute evaluated (0 when it could use
    /// what it had).
    long long LastEvaluatedPixels() const { return m_cache.LastEvaluated(); }

    /// Draws the colour bar of the colour modes (nothing in the others) inside rect (device
    /// pixels, the visible part of the field) at its right edge: the scale with its values.
    void DrawColourBar(Canvas* pDC, const CRect& rect) const;
    /// The values at the ends of the colour bar: -scale .. scale for Colour, 0 .. scale for
    /// Intensity, and for Phase -pi .. pi.
    std::pair<double, double> ColourBarRange() const;
    /// The grey of a field value: 128 for 0, up to 255 for the sum of the maxima.
    Colour GreyOf(double value) const;

private:
    // Printing computes the field in strips of at most this many pixels.
    static constexpr long long kStripPixels = 1 << 22;

    const RunParameters& Parameters() const { return m_pField->Parameters(); }
    PixelArea ComputedArea() const;
    // The frame state of every solution, fresh (for a picture drawn at another time).
    std::vector<SolutionFrame> FreshFrames() const;
    // The picture of the cached area at time t for the modes drawn from the amplitude cache
    // into pixels; cophase marks in black when printing.
    void PaintFromCache(const AmplitudeCache& cache, double t, bool printing,
                        std::vector<Colour>& pixels) const;
    // Render for the modes drawn from the amplitude cache.
    void RenderFromCache(Canvas* pDC, double t, int step) const;
    // The pixel stride of Render: 1, or more for a field beyond kRenderPixelLimit.
    int RenderStep() const;
    void FillGreyRows(const PixelArea& area, int rowBegin, int rowEnd, const double* values,
                      Colour* pixels) const;
    // The superposed field of area at time t into values and its greys into greys, through
    // frames (one per solution).
    void ComputeGreys(const PixelArea& area, double t, std::vector<SolutionFrame>& frames,
                      std::vector<double>& values, std::vector<Colour>& greys) const;
    // Sets the cophase marks of every solution in layer (kNoPixel elsewhere) at the target
    // phases of frames: each in its wave colour, or all black when printing.
    void MarkCophase(const PixelArea& area, bool black, std::vector<SolutionFrame>& frames,
                     std::vector<Colour>& layer) const;
    void DrawContourLines(const PixelArea& area, int step, Image& picture) const;
    void RenderGreyness(Canvas* pDC, double t, int step) const;
    void RenderCophase(Canvas* pDC, double t, int step) const;
    void RenderContour(Canvas* pDC, int step) const;

    std::shared_ptr<const WaveField> m_pField;
    int m_nDisplayMode;
    int m_nWidth; ///< the picture's size in pixels
    int m_nHeight;
    DivergingScale m_colourScale = DivergingScale::BlueWhiteRed;
    int m_nPixelRatio = 1;

    CSize m_sizeArea;              ///< size of the pixel area last computed
    CPoint m_ptOrigin;             ///< its lower-left pixel
    std::vector<double> m_pValues; ///< Greyness: its field values, row by row from the bottom
    // The amplitudes of the area on screen.
    AmplitudeCache m_cache;
    std::vector<SolutionFrame> m_frames; // one per solution of the field

    // Per-frame scratch, reused while the area keeps its size.
    std::vector<Colour> m_pixels;
    Image m_contourTile;
    PixelArea m_contourTileArea;
    bool m_bContourTileValid = false;
};
