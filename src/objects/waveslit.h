#pragma once
// The slit: a straight barrier with one or more openings, reflecting (smooth) or absorbing
// (coarse).

#include "model/geometry.h"
#include "model/waveobj.h"
#include "objects/waveline.h"

#include <cstddef>
#include <vector>

/// A barrier (type 3) from m_vEnd1 to m_vEnd2 with m_vPos at its midpoint and m_dAngle the
/// counter-clockwise angle from +x to the direction from m_vPos to m_vEnd1. Walking from
/// m_vEnd1 it is: a wall of length a, an opening w, (a wall d, an opening w) n - 1 times, and
/// a last wall a, where a = (length - n w - (n - 1) d) / 2.
class CWaveSlit : public CWaveLine {
public:
    /// The most openings a saved slit may have.
    static constexpr int kMaxSlits = 1000;

    /// The texture of the walls: smooth walls reflect (u = 0), coarse walls absorb.
    enum Texture { kTextureSmooth = 0, kTextureCoarse = 1 };

    /// A black smooth barrier of length 0 with two openings.
    CWaveSlit();

    const char* GetClassName() const override { return "CWaveSlit"; }
    /// Base record, then count, width, distance, both ends, texture. Loading refuses (with
    /// ArchiveError) a count below 1 or one the rest of the data could not hold.
    void Serialize(CArchive& ar) override;

    /// The wall pieces; the openings stay empty.
    void Draw(Canvas& dc) override;
    /// The borders of the wall pieces (closed into boxes when coarse) and their boundary
    /// condition, all under one label of their own. Never fails.
    kw::Result<void> PrepareScript(ScriptContext& context) override;
    /// Midpoint, ends and the wall points in device pixels.
    void UpdateDevicePoints() override;

    /// The Slit tool (bKeepWidth false: openings a fifth of an even share of the length) and
    /// the handle drags (bKeepWidth true: the width stays while the openings fit); all wall
    /// pieces get the same length.
    bool CreateFromPoints(CViewCore* pView, CPoint pt1, CPoint pt2, bool bKeepWidth);
    /// The property page: all values at once (metres, radians); false with nothing changed
    /// when the openings do not fit the length, nSlits < 1 or a size is negative.
    bool SetGeometry(CVector2 vPos, double dLength, int nSlits, double dWidth, double dDistance,
                     double dAngle);

    /// The length of each of the two end walls: (length - n w - (n - 1) d) / 2.
    double EndWallLength() const;

    int m_nSlits = 2;              ///< number of openings n
    double m_dSlitWidth = 0.01;    ///< width w of each opening, metres
    double m_dSlitDistance = 0.06; ///< length d of each inner wall, metres
    int m_nTexture = kTextureSmooth;

    /// 2n + 2 device points, two per wall piece from m_vEnd1 (start, end).
    std::vector<CPoint> m_pWallPoints;

protected:
    /// Handle drags re-space the walls evenly and keep the opening width while it fits.
    void RebuildFromDevicePoints(CPoint pt1, CPoint pt2) override;

private:
    /// The world point at distance r from m_vEnd1 along the barrier.
    CVector2 PointAlong(double r) const;
    /// 2n + 2 wall points for the current count.
    std::size_t WallPointCount() const;
    void AllocateWallPoints();
};
