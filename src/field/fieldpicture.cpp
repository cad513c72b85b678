// The picture of a run's field drawn from the grids and its frame-by-frame work: the area on
// screen prepared for a time (Compute), drawn (Draw), and the whole field for printing
// (Render). The modes drawn from the amplitude cache are in fieldpicture_cache.cpp.

#include "field/fieldpicture.h"

#include "base/vectorclones.h"
#include "field/raster.h"
#include "field/rowbands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Multiplying by 0x010101 copies the level g into each of the three low bytes, so g = 128 gives
// 0x808080. A g outside 0..255 would carry into the next channel.
inline Colour GreyColour(int g) {
    return static_cast<Colour>(g) * 0x010101u;
}

// Rounds the quotient up for positive a and b. For example, CeilDiv(1001, 2) = 501, so a row of
// 1001 pixels sampled every second pixel still keeps its last sample. It sizes the stepped print
// pictures and the search in RenderStep.
long long CeilDiv(long long a, long long b) {
    return (a + b - 1) / b;
}

} // namespace

// The display mode and the picture size start as the run's parameters; field must not be null,
// because the initialisers already read through it. One SolutionFrame is built per solution in the
// field's order, so m_frames[i] belongs to GetAt(i), as Frame(i) assumes.
FieldPicture::FieldPicture(std::shared_ptr<const WaveField> field)
    : m_pField(std::move(field)), m_nDisplayMode(m_pField->Parameters().m_nDisplayMode),
      m_nWidth(m_pField->Parameters().m_nWidth), m_nHeight(m_pField->Parameters().m_nHeight) {
    m_frames.reserve(static_cast<std::size_t>(m_pField->GetSize()));
    for (int i = 0; i < m_pField->GetSize(); ++i)
        m_frames.emplace_back(*m_pField->GetAt(i));
}

// Builds new frame states from the same solutions without touching m_frames. The Render paths can
// then prepare phases or values for their own time and area while the screen's frames keep what
// Compute set.
std::vector<SolutionFrame> FieldPicture::FreshFrames() const {
    std::vector<SolutionFrame> frames;
    frames.reserve(m_frames.size());
    for (int i = 0; i < m_pField->GetSize(); ++i)
        frames.emplace_back(*m_pField->GetAt(i));
    return frames;
}

// Clearing the tile flag makes the next Compute or Draw repaint the contour picture instead of
// reusing one made for another mode.
void FieldPicture::SetDisplayMode(int mode) {
    m_nDisplayMode = mode;
    m_bContourTileValid = false;
}

// Resizing needs a world, and pictures that come from the amplitude cache (drawn from fields, or a
// colour-scale mode). The grid-based greyness, cophase and contour paths keep the run's own pixel
// size.
bool FieldPicture::CanResizePicture() const {
    return Parameters().HasWorld() &&
           (m_pField->DrawsFromFields() || RunParameters::HasColourScale(m_nDisplayMode));
}

// An unchanged size returns true without clearing anything, so a repeated zoom notice keeps the
// cached amplitudes. A real change clears the cache and the contour tile, so the next Compute
// evaluates every pixel at the new size.
bool FieldPicture::ResizePicture(int width, int height) {
    if (!CanResizePicture() || width <= 0 || height <= 0)
        return false;
    if (width == m_nWidth && height == m_nHeight)
        return true;
    m_nWidth = width;
    m_nHeight = height;
    m_bContourTileValid = false;
    m_cache.Clear();
    return true;
}

void FieldPicture::SetPixelRatio(int ratio) {
    // Values outside 1..4 are clamped, for example 0 becomes 1 and 6 becomes 4. Compute multiplies
    // the area by this ratio on both axes, so the fine lattice holds at most 16 times the area's
    // pixels.
    m_nPixelRatio = std::clamp(ratio, 1, 4);
}

PixelArea FieldPicture::ComputedArea() const {
    return {m_ptOrigin.x, m_ptOrigin.y, m_sizeArea.cx, m_sizeArea.cy};
}

void FieldPicture::ComputeGreys(const PixelArea& area, double t, std::vector<SolutionFrame>& frames,
                                std::vector<double>& values, std::vector<Colour>& greys) const {
    // The product is formed in size_t, so a large area does not overflow int before the buffers
    // are sized.
    const std::size_t count = static_cast<std::size_t>(area.width) * area.height;
    values.resize(count);
    greys.resize(count);
    // Only unmerged solutions with a grid take part. Each is prepared for the area at its own time
    // factor before any band starts, so the band workers only read the frames.
    std::vector<const SolutionFrame*> active; // not owned
    for (SolutionFrame& frame : frames) {
        const Solution& solution = frame.GetSolution();
        if (!solution.m_bMerged && !solution.m_pGrid.empty()) {
            frame.PrepareValues(area, solution.FactorAt(t));
            active.push_back(&frame);
        }
    }
    double* out = values.data();
    Colour* grey = greys.data();
    // The second argument is the work per row: the width times the number of summed solutions, at
    // least one. A 800-pixel row with 3 solutions counts as 2400.
    ForRowBands(
        area.height, static_cast<long long>(area.width) * std::max<std::size_t>(1, active.size()),
        [&](int rowBegin, int rowEnd) {
            // With no solution to sum, the values are set to 0 and the rows get the grey of 0
            // through the same path as real values.
            if (active.empty()) {
                std::fill(out + static_cast<std::size_t>(rowBegin) * area.width,
                          out + static_cast<std::size_t>(rowEnd) * area.width, 0.0);
                FillGreyRows(area, rowBegin, rowEnd, out, grey);
                return;
            }
            // Each row turns grey while its values are still in the cache.
            SolutionFrame::SumValueRows(active, area, rowBegin, rowEnd, out, false, [&](int row) {
                FillGreyRows(area, row, row + 1, out, grey);
            });
        });
}

// An empty field returns at once and leaves the previous area, origin and pixels as they were.
void FieldPicture::Compute(double t, int x0, int y0, int cx, int cy) {
    const RunParameters& parameters = Parameters();
    if (m_pField->GetSize() == 0)
        return;
    // The area ends at the field's right and top edges (computed wide: any origin is safe).
    auto extent = [](int size, int field, int origin) {
        const long long room = static_cast<long long>(field) - origin;
        return static_cast<int>(std::max<long long>(0, std::min<long long>(size, room)));
    };
    m_sizeArea = CSize(extent(cx, m_nWidth, x0), extent(cy, m_nHeight, y0));
    // The origin is kept unclipped; only the size is cut to the field.
    m_ptOrigin = CPoint(x0, y0);
    const PixelArea area = ComputedArea();
    const int mode = m_nDisplayMode;
    // Cache modes work on a lattice ratio times finer. At ratio 2, an area of 100 x 50 at (10, 20)
    // becomes 200 x 100 lattice points from (20, 40), spaced half a field pixel apart.
    if (m_pField->DrawsFromFields() || RunParameters::HasColourScale(mode)) {
        const int ratio = m_nPixelRatio;
        const PixelArea fine{area.left * ratio, area.bottom * ratio, area.width * ratio,
                             area.height * ratio};
        // One picture shows one field: its amplitudes never change.
        m_cache.Fill(m_pField->GroupFillers(m_nWidth, m_nHeight), {fine, 1.0 / ratio}, 0);
        // The contour lines do not move: painted once for an area.
        if (mode == RunParameters::kContour && m_bContourTileValid && m_contourTileArea == area &&
            m_pixels.size() == static_cast<std::size_t>(fine.width) * fine.height)
            return;
        // This point is reached when the contour tile cannot be reused: another mode, a moved
        // area, or a pixel count that no longer matches the fine lattice, as after a change of
        // pixel ratio. Every other cache mode repaints on each call because its colours depend on
        // t.
        PaintFromCache(m_cache, t, false, m_pixels);
        // Only a contour picture is marked reusable; the area is recorded for the reuse test of
        // the next call.
        m_bContourTileValid = mode == RunParameters::kContour;
        m_contourTileArea = area;
        return;
    }
    if (mode == RunParameters::kGreyness) {
        // Greyness sums and colours the values here, so Draw only has to copy m_pixels.
        ComputeGreys(area, t, m_frames, m_pValues, m_pixels);
    } else if (mode == RunParameters::kCophaseline) {
        // Cophase frames receive their target phase for this area and time; the marks themselves
        // are laid out in Draw through MarkCophase. Contour mode needs no work here, because Draw
        // builds its tile.
        for (SolutionFrame& frame : m_frames)
            frame.SetPhaseTime(parameters.m_dPhaseLevel, t, x0, y0, m_sizeArea.cx, m_sizeArea.cy);
    }
}

Colour FieldPicture::GreyOf(double value) const {
    // The scale maps the field's total maximum onto 127 grey steps; a TotalMax of 254 gives a
    // scale of 2. A zero, negative, NaN or infinite scale fails the test and every value gets mid
    // grey 128 instead of a division by it.
    const double scale = m_pField->TotalMax() / 127;
    if (!(scale > 0) || !std::isfinite(scale))
        return GreyColour(128);
    return GreyColour(GreyLevel(value, scale));
}

// Applies the GreyOf rule to rows rowBegin up to rowEnd of the area's row-major buffers. The scale
// test is made once per call rather than once per pixel.
KW_VECTOR_CLONES void FieldPicture::FillGreyRows(const PixelArea& area, int rowBegin, int rowEnd,
                                                 const double* values, Colour* pixels) const {
    const double scale = m_pField->TotalMax() / 127;
    // In an area 200 wide, row 3 begins at index 600.
    const std::size_t begin = static_cast<std::size_t>(rowBegin) * area.width;
    const std::size_t end = static_cast<std::size_t>(rowEnd) * area.width;
    if (!(scale > 0) || !std::isfinite(scale)) {
        std::fill(pixels + begin, pixels + end, GreyColour(128));
        return;
    }
    for (std::size_t k = begin; k < end; ++k)
        pixels[k] = GreyColour(GreyLevel(values[k], scale));
}

void FieldPicture::MarkCophase(const PixelArea& area, bool black,
                               std::vector<SolutionFrame>& frames,
                               std::vector<Colour>& layer) const {
    // The same preparation as in ComputeGreys: only unmerged solutions with a grid are prepared
    // and marked, all before the bands start.
    layer.resize(static_cast<std::size_t>(area.width) * area.height);
    std::vector<const SolutionFrame*> active; // not owned
    for (SolutionFrame& frame : frames) {
        const Solution& solution = frame.GetSolution();
        if (!solution.m_bMerged && !solution.m_pGrid.empty()) {
            frame.PrepareCophase(area);
            active.push_back(&frame);
        }
    }
    Colour* out = layer.data();
    ForRowBands(area.height,
                static_cast<long long>(area.width) * std::max<std::size_t>(1, active.size()),
                [&](int rowBegin, int rowEnd) {
                    // Each band first clears its own rows to kNoPixel, so pixels no solution marks
                    // stay transparent.
                    std::fill(out + static_cast<std::size_t>(rowBegin) * area.width,
                              out + static_cast<std::size_t>(rowEnd) * area.width, kNoPixel);
                    // Later solutions paint over earlier ones.
                    for (const SolutionFrame* frame : active)
                        frame->MarkCophaseRows(
                            area, rowBegin, rowEnd,
                            black ? Rgb(0, 0, 0) : TableColour(frame->GetSolution().m_nColor), out);
                });
}

// Draws the contour segments of every unmerged solution that lie in the area's rows, in each
// solution's table colour. Coordinates are taken relative to the area's lower-left corner and
// divided by step. With step 2, a point at (101, 51) in an area starting at (0, 0) lands on
// picture pixel (50, 25).
void FieldPicture::DrawContourLines(const PixelArea& area, int step, Image& picture) const {
    const CRect clip(0, 0, picture.width, picture.height);
    for (int i = 0; i < m_pField->GetSize(); ++i) {
        const Solution* solution = m_pField->GetAt(i);
        if (solution->m_bMerged)
            continue;
        const Colour colour = TableColour(solution->m_nColor);
        const std::vector<ContourLine>& lines = solution->GetContours();
        // Only the half-open index range [first, last) that ContoursInRows returns for the rows
        // bottom to bottom + height - 1 is walked.
        const auto [first, last] =
            solution->ContoursInRows(area.bottom, area.bottom + area.height - 1);
        for (std::size_t n = first; n < last; ++n) {
            // Picture pixels from the area's lower-left corner, rows going up.
            const CPoint from((lines[n].from.x - area.left) / step,
                              (lines[n].from.y - area.bottom) / step);
            const CPoint to((lines[n].to.x - area.left) / step,
                            (lines[n].to.y - area.bottom) / step);
            const LineRaster line(from, to);
            // Only the steps of each line that StepsInside reports within the picture's rectangle
            // are set, so segments reaching outside the area do not write outside the image.
            const auto [begin, end] = line.StepsInside(clip);
            for (long long k = begin; k < end; ++k) {
                const CPoint p = line.PixelAt(k);
                picture.Set(p.x, p.y, colour);
            }
        }
    }
}

void FieldPicture::Draw(Canvas* pDC, int left, int top, int right, int bottom) {
    // Draw only shows what the last Compute prepared. With no field or an empty area nothing is
    // drawn, and top and right are ignored.
    if (!pDC || m_pField->GetSize() == 0 || m_sizeArea.cx <= 0 || m_sizeArea.cy <= 0)
        return;
    const PixelArea area = ComputedArea();
    const CPoint bottomLeft(left, bottom);
    const int mode = m_nDisplayMode;
    if (m_pField->DrawsFromFields() || RunParameters::HasColourScale(mode)) {
        // Compute painted the pixels already, at the screen's density.
        const PixelArea& fine = m_cache.Lattice().area;
        // The pixels are drawn only when the cache lattice still matches the current area at the
        // current ratio. After a ratio change without a new Compute, nothing is drawn rather than
        // stale pixels at the wrong density.
        if (fine.width == area.width * m_nPixelRatio &&
            fine.height == area.height * m_nPixelRatio &&
            m_pixels.size() >= static_cast<std::size_t>(fine.width) * fine.height)
            pDC->DrawFinePixels(bottomLeft, fine.width, fine.height, m_nPixelRatio, m_pixels);
        return;
    }
    if (mode == RunParameters::kGreyness) {
        // Compute turned the values grey already.
        if (m_pixels.size() < static_cast<std::size_t>(area.width) * area.height)
            return;
        pDC->DrawPixels(bottomLeft, area.width, area.height, m_pixels);
    } else if (mode == RunParameters::kCophaseline) {
        // The marks are laid out here from the target phases that Compute set in m_frames, into
        // the same pixel buffer the other modes use.
        MarkCophase(area, false, m_frames, m_pixels);
        pDC->DrawPixels(bottomLeft, area.width, area.height, m_pixels);
    } else if (mode == RunParameters::kContour) {
        // The lines do not move: the picture of an area is kept until the area changes.
        if (!m_bContourTileValid || !(m_contourTileArea == area)) {
            // A tile of the same size keeps its allocation and is only whitened again.
            if (m_contourTile.width == area.width && m_contourTile.height == area.height)
                std::fill(m_contourTile.pixels.begin(), m_contourTile.pixels.end(),
                          Rgb(255, 255, 255));
            else
                m_contourTile = Image(area.width, area.height, Rgb(255, 255, 255));
            // The tile is in field pixels of the area, so the step is 1.
            DrawContourLines(area, 1, m_contourTile);
            m_contourTileArea = area;
            m_bContourTileValid = true;
        }
        // Picture row r is field row bottom + r: a flipped stretch puts it r pixels above
        // the bottom; white leaves the target unchanged, the lines darken it.
        pDC->StretchImage(bottomLeft, CSize(area.width, -area.height), m_contourTile,
                          RasterOp::And);
    }
}

// Finds the smallest stride s for which ceil(width / s) times ceil(height / s) stays within
// kRenderPixelLimit (16,777,216). For a 5000 x 5000 field, s = 1 gives 25,000,000 pixels, too
// many, and s = 2 gives 2500 x 2500 = 6,250,000, so the stride is 2.
int FieldPicture::RenderStep() const {
    const int width = m_nWidth;
    const int height = m_nHeight;
    int step = 1;
    while (CeilDiv(width, step) * CeilDiv(height, step) > kRenderPixelLimit)
        ++step;
    return step;
}

void FieldPicture::RenderGreyness(Canvas* pDC, double t, int step) const {
    const int width = m_nWidth;
    const int height = m_nHeight;
    if (step == 1) {
        // Full-resolution prints are computed in strips of kStripPixels (4,194,304) pixels. A
        // field 3000 wide gets strips of 1398 rows, and a field wider than that still gets one row
        // per strip.
        const int stripRows = static_cast<int>(std::max(1LL, kStripPixels / width));
        std::vector<SolutionFrame> frames = FreshFrames();
        std::vector<double> values;
        std::vector<Colour> pixels;
        for (int row = 0; row < height; row += stripRows) {
            const PixelArea strip{0, row, width, std::min(stripRows, height - row)};
            ComputeGreys(strip, t, frames, values, pixels);
            // Rows run downwards in print coordinates, so a strip starting at field row r is drawn
            // at y = -r.
            pDC->DrawPixels(CPoint(0, -row), strip.width, strip.height, pixels);
        }
        return;
    }
    // With a stride, each picture pixel samples the field at (x·step, y·step) by summing ValueAt
    // over the unmerged solutions at their time factors. The result is stretched back to full
    // size, and the negative height flips the rows.
    Image picture(static_cast<int>(CeilDiv(width, step)), static_cast<int>(CeilDiv(height, step)));
    std::vector<std::pair<const Solution*, TimeFactor>> active;
    for (int i = 0; i < m_pField->GetSize(); ++i)
        if (const Solution* solution = m_pField->GetAt(i); !solution->m_bMerged)
            active.emplace_back(solution, solution->FactorAt(t));
    ForRowBands(picture.height, picture.width * static_cast<long long>(active.size()),
                [&](int rowBegin, int rowEnd) {
                    for (int y = rowBegin; y < rowEnd; ++y)
                        for (int x = 0; x < picture.width; ++x) {
                            double value = 0;
                            for (const auto& [solution, factor] : active)
                                value += solution->ValueAt(x * step, y * step, factor);
                            picture.Set(x, y, GreyOf(value));
                        }
                });
    pDC->StretchImage(CPoint(0, 0), CSize(width, -height), picture, RasterOp::Copy);
}

void FieldPicture::RenderCophase(Canvas* pDC, double t, int step) const {
    const int width = m_nWidth;
    const int height = m_nHeight;
    // Frames of its own: printing must not disturb the frame that Compute prepared for the
    // screen.
    std::vector<SolutionFrame> frames = FreshFrames();
    // Every fresh frame takes the target phase for the whole field at time t before any strip is
    // marked.
    for (SolutionFrame& frame : frames)
        frame.SetPhaseTime(Parameters().m_dPhaseLevel, t, 0, 0, width, height);

    if (step == 1) {
        const int stripRows = static_cast<int>(std::max(1LL, kStripPixels / width));
        std::vector<Colour> layer;
        for (int row = 0; row < height; row += stripRows) {
            const PixelArea strip{0, row, width, std::min(stripRows, height - row)};
            // Printing marks every solution in black instead of its wave colour.
            MarkCophase(strip, true, frames, layer);
            pDC->DrawPixels(CPoint(0, -row), strip.width, strip.height, layer);
        }
    } else {
        // White leaves the target alone and black marks it when combined by AND.
        Image picture(static_cast<int>(CeilDiv(width, step)),
                      static_cast<int>(CeilDiv(height, step)));
        // A picture pixel turns black at the first solution that is cophase at its sample point;
        // the break skips the rest.
        ForRowBands(picture.height, picture.width * static_cast<long long>(frames.size()),
                    [&](int rowBegin, int rowEnd) {
                        for (int y = rowBegin; y < rowEnd; ++y)
                            for (int x = 0; x < picture.width; ++x)
                                for (const SolutionFrame& frame : frames)
                                    if (frame.IsCophase(x * step, y * step)) {
                                        picture.Set(x, y, Rgb(0, 0, 0));
                                        break;
                                    }
                    });
        pDC->StretchImage(CPoint(0, 0), CSize(width, -height), picture, RasterOp::And);
    }
}

void FieldPicture::RenderContour(Canvas* pDC, int step) const {
    const int width = m_nWidth;
    const int height = m_nHeight;
    Image picture(static_cast<int>(CeilDiv(width, step)), static_cast<int>(CeilDiv(height, step)));
    // The whole field is the area, and the stride shrinks the segments' coordinates into the
    // smaller picture.
    DrawContourLines(PixelArea{0, 0, width, height}, step, picture);
    pDC->StretchImage(CPoint(0, 0), CSize(width, -height), picture, RasterOp::Copy);
}

void FieldPicture::Render(Canvas* pDC, double t) const {
    // Render is const and builds its own frames and caches, so the screen state is left as it was.
    // A mode matching none of the branches draws nothing.
    if (!pDC || m_pField->GetSize() == 0 || m_nWidth <= 0 || m_nHeight <= 0)
        return;
    const int step = RenderStep();
    const int mode = m_nDisplayMode;
    if (m_pField->DrawsFromFields() || RunParameters::HasColourScale(mode))
        RenderFromCache(pDC, t, step);
    else if (mode == RunParameters::kGreyness)
        RenderGreyness(pDC, t, step);
    else if (mode == RunParameters::kCophaseline)
        RenderCophase(pDC, t, step);
    else if (mode == RunParameters::kContour)
        RenderContour(pDC, step);
}
