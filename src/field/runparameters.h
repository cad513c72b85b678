#pragma once
// The numerical parameters of a run: the zoomed size of the field, the document's settings
// copied at the start of the run, the steps of its accuracy and the Workbench corners that the
// field's pixels span. A value, fixed once the run has started.

#include "base/result.h"
#include "model/geometry.h"
#include "model/picturescale.h"

/// The parameters of one run, as the document's run start sets them up.
struct RunParameters {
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

    RunParameters() = default;
    /// nWidth, nHeight: the zoomed Workbench size in pixels at the start of the run.
    RunParameters(int nWidth, int nHeight, double dWaveSpeed, int nDisplayMode, double dPhaseLevel,
                  int nContourNumber);

    /// Mesh size and steps for accuracy 1, 2 or 3 (h = 0.08 m at the default 100 px/m for
    /// accuracy 1 and 2, half of it for 3, whatever the zoom); remembers the Workbench corners
    /// vMin, vMax (metres) that the field's pixels span.
    void Setup(int nAccuracy, CVector2 vMin, CVector2 vMax, double dZoom);

    /// The world point (metres) of field pixel (px, py) (fractions allowed), from the corners
    /// of Setup: pixel (0, 0) is the Workbench's lower-left corner.
    CVector2 PixelToWorld(double px, double py) const;
    /// Has Setup given the field its place in the world?
    bool HasWorld() const { return m_bHasWorld; }
    /// The Workbench corners (metres) of Setup.
    CVector2 WorldMin() const { return m_vWorldMin; }
    CVector2 WorldMax() const { return m_vWorldMax; }

    /// Whether a run of nSources sources on a field of nWidth by nHeight pixels can be held:
    /// fails with a message for the user when the field is smaller than one grid step (8
    /// pixels) or its solution grids (with the contour tracer's working grids in Contour mode)
    /// would exceed kGridMemoryBudget. Construction calls it first.
    static kw::Result<void> CheckMemory(int nWidth, int nHeight, int nSources,
                                        int nDisplayMode = kGreyness);

    int m_nWidth = 0;
    int m_nHeight = 0;
    double m_dWaveSpeed = 0;
    int m_nDisplayMode = kGreyness;
    double m_dPhaseLevel = 0;
    int m_nContourNumber = 0;
    /// How the user asked the colour modes' scale to be set (the document's).
    PictureScale m_pictureScale;
    double m_dMeshStep = 0;   ///< h, metres
    double m_dBorderStep = 0; ///< 2h, the step of the outer border
    double m_dGridStep = 0;   ///< plane-source box depth and slit wall thickness, metres
    int m_nMeshSize = 0;      ///< the buildmesh argument
    int m_nAccuracy = 2;      ///< the accuracy level of Setup, handed to the solver
    CVector2 m_vWorldMin;
    CVector2 m_vWorldMax;
    bool m_bHasWorld = false;
};
