#pragma once
// The plane wave source: a straight source line that sends a plane wave of one frequency to
// one side.

#include "model/geometry.h"
#include "model/waveobj.h"

#include <optional>

/// A source line (type 1) from m_vEnd1 to m_vEnd2 with m_vPos at its midpoint. m_dAngle is
/// the counter-clockwise angle that turns +y onto the direction from m_vPos to m_vEnd1; the
/// wave leaves to the right when walking from m_vEnd2 to m_vEnd1.
class CWavePlane : public CWaveObj {
public:
    /// A black line of length 0 with a blue 1 Hz wave of amplitude 1.
    CWavePlane();

    const char* GetClassName() const override { return "CWavePlane"; }
    /// Base record, then both ends, frequency, amplitude, phase, wave colour.
    void Serialize(CArchive& ar) override;

    /// The line; while editing also the frame of two arrows on the side the wave goes to.
    void Draw(Canvas& dc) override;
    /// Handle 1 is end 1, handle 2 end 2.
    int GetHandleCount() override { return 2; }
    CPoint GetHandle(int nHandle) override;
    HandleCursor GetHandleCursor(int nHandle) override { return HandleCursor::SizeAll; }
    /// Without bSelected: a hit on the line within the integer distance rule.
    int HitTest(CPoint point, bool bSelected) override;
    /// Drags an end to point (strictly inside the Workbench); the other end stays.
    bool MoveHandleTo(int nHandle, CPoint point) override;
    /// As MoveHandleTo, with the line's direction rounded down to a multiple of 45 degrees.
    bool MoveHandleToConstrained(int nHandle, CPoint point) override;
    /// Moves the line when both ends stay strictly inside the Workbench.
    bool MoveBy(const CSize& delta) override;
    bool IntersectsRect(const CRect& rc) override;
    /// The emitting line (label 2) and the box behind it, the boundary conditions and the k
    /// and f definitions; false after a message for a wave length outside [0.2, 10] m.
    bool PrepareScript(CWaveExperiment* pExp) override;
    /// Frequency, amplitude and wave colour, for the solution of this source.
    std::optional<SourceWave> GetSourceWave() const override {
        return SourceWave{m_dFrequency, m_dAmplitude, m_nWaveColor};
    }
    bool CheckInWorkbench(CVector2 vMin, CVector2 vMax) override;
    void UpdateDevicePoints() override;

    /// The Plane Wave tool and the handle drags: the line between two device points.
    bool CreateFromPoints(CViewCore* pView, CPoint pt1, CPoint pt2);
    /// The property page: orientation (radians) and length (metres) about m_vPos; false with
    /// nothing changed for a negative length.
    bool SetAngleLength(double dAngle, double dLength);

    CVector2 m_vEnd1;          ///< first end, metres (handle 1)
    CVector2 m_vEnd2;          ///< second end, metres (handle 2)
    double m_dFrequency = 1.0; ///< hertz
    double m_dAmplitude = 1.0; ///< 0 switches the source off for a run
    double m_dPhase = 0.0;     ///< radians
    int m_nWaveColor = 1;      ///< colour index of the wave this source produces

    CPoint m_ptEnd1; ///< device point of m_vEnd1
    CPoint m_ptEnd2; ///< device point of m_vEnd2
};
