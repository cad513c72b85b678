#pragma once
// The plane wave source: a straight source line that sends a plane wave of one frequency to
// one side.

#include "model/geometry.h"
#include "model/waveobj.h"
#include "objects/radiatingsource.h"
#include "objects/waveline.h"

#include <optional>

/// A source line (type 1) from m_vEnd1 to m_vEnd2 with m_vPos at its midpoint. m_dAngle is
/// the counter-clockwise angle that turns +y onto the direction from m_vPos to m_vEnd1; the
/// wave leaves to the right when walking from m_vEnd2 to m_vEnd1.
class CWavePlane : public CWaveLine, public RadiatingSource {
public:
    /// A black line of length 0 with a blue 1 Hz wave of amplitude 1.
    CWavePlane();

    const char* GetClassName() const override { return "CWavePlane"; }
    /// Base record, then both ends, frequency, amplitude, phase, wave colour.
    void Serialize(CArchive& ar) override;

    /// The line; while editing also the frame of two arrows on the side the wave goes to.
    void Draw(Canvas& dc) override;
    /// The emitting line (label 2) and the box behind it, the boundary conditions and the k
    /// and f definitions; false after a message for a wave length outside [0.2, 10] m.
    kw::Result<void> PrepareScript(ScriptContext& context) override;
    /// Frequency, amplitude and wave colour, for the solution of this source.
    std::optional<SourceWave> GetSourceWave() const override { return GetWave(); }

    /// The Plane Wave tool and the handle drags: the line between two device points.
    bool CreateFromPoints(CViewCore* pView, CPoint pt1, CPoint pt2);
    /// The property page: orientation (radians) and length (metres) about m_vPos; false with
    /// nothing changed for a negative length.
    bool SetAngleLength(double dAngle, double dLength);

protected:
    /// The emitting line from end 1 to end 2 and the box behind it, under a new label.
    kw::Result<void> PrepareSourceBorder(ScriptContext& context) override;
};
