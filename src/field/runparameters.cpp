/*
 * Fixes a run's numbers: the grid and mesh steps follow the accuracy and the zoom, and
 * pixel-to-world mapping uses the corners that Setup stores. CheckMemory checks in advance, before
 * any grid exists, that a field of the given size and source count fits the memory budget.
 */
#include "field/runparameters.h"

#include <algorithm>
#include <cstdio>

RunParameters::RunParameters(int nWidth, int nHeight, double dWaveSpeed, int nDisplayMode,
                             double dPhaseLevel, int nContourNumber)
    : m_nWidth(nWidth), m_nHeight(nHeight), m_dWaveSpeed(dWaveSpeed), m_nDisplayMode(nDisplayMode),
      m_dPhaseLevel(dPhaseLevel), m_nContourNumber(nContourNumber) {}

void RunParameters::Setup(int nAccuracy, CVector2 vMin, CVector2 vMax, double dZoom) {
    // Accuracy 1 and 2 share the mesh step and differ in the mesh budget; 3 halves the step.
    const int refinement = nAccuracy >= 3 ? 2 : 1;
    m_nAccuracy = nAccuracy <= 1 ? 1 : (nAccuracy >= 3 ? 3 : 2);
    m_nMeshSize = nAccuracy <= 1 ? 3000 : 6000;
    const double worldHeight = vMax.y - vMin.y;
    const double unzoomedHeight = m_nHeight / dZoom;
    // Example: a world 6 m high, m_nHeight 1200 and zoom 2 give an unzoomed height of 600, so h =
    // 6 / 75 = 0.08 m. The grid step below uses the zoomed 1200 and gives 0.04 m.
    m_dMeshStep = worldHeight / (unzoomedHeight / 8) / refinement;
    m_dBorderStep = worldHeight / (unzoomedHeight / 16) / refinement;
    // m_nHeight / 8 is integer division.
    m_dGridStep = worldHeight / (m_nHeight / 8) / refinement;
    m_vWorldMin = vMin;
    m_vWorldMax = vMax;
    // Corners of zero or reversed extent leave the run without a place in the world.
    m_bHasWorld = vMax.x > vMin.x && vMax.y > vMin.y;
}

CVector2 RunParameters::PixelToWorld(double px, double py) const {
    // With a zero width or height the scale is 0, so every pixel maps to the lower-left corner on
    // that axis.
    const double sx = m_nWidth > 0 ? (m_vWorldMax.x - m_vWorldMin.x) / m_nWidth : 0;
    const double sy = m_nHeight > 0 ? (m_vWorldMax.y - m_vWorldMin.y) / m_nHeight : 0;
    return {m_vWorldMin.x + px * sx, m_vWorldMin.y + py * sy};
}

kw::Result<void> RunParameters::CheckMemory(int nWidth, int nHeight, int nSources,
                                            int nDisplayMode) {
    if (nWidth < 8 || nHeight < 8)
        return kw::Fail("The Workbench is too small at this zoom to compute a field!");
    // This matches the (w / 8 + 2) by (h / 8 + 2) grid of each solution; for example, 800 by 600
    // pixels give 102 * 77 = 7854 points.
    const long long points = (static_cast<long long>(nWidth) / 8 + 2) * (nHeight / 8 + 2);
    // A grid holds one complex amplitude per point; the contour tracer works on one solution
    // at a time with three more grids of doubles.
    long long bytes = points * static_cast<long long>(sizeof(CVector2)) * std::max(0, nSources);
    if (nDisplayMode == kContour)
        bytes += points * 3 * static_cast<long long>(sizeof(double));
    if (bytes <= kGridMemoryBudget)
        return {};
    char text[256];
    std::snprintf(text, sizeof text,
                  "The field is too large to compute: %d source(s) on %d x %d pixels need %lld "
                  "MiB, more than %lld MiB.\nReduce the zoom or the Workbench size.",
                  nSources, nWidth, nHeight, (bytes + (1 << 20) - 1) >> 20,
                  kGridMemoryBudget >> 20);
    return kw::Fail(text);
}
