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
    /// Base record, then both ends, frequency, amplitude, phase, wave colour; with schema 1 the
    /// source's settings follow (SerializeSettings).
    void Serialize(CArchive& ar) override;
    /// 1 when the record holds settings beyond the specified ones (a transparent source).
    std::uint16_t GetSchema() const override { return SourceSchema(); }
    std::uint16_t GetMaxSchema() const override { return 1; }

    /// The line (dotted when transparent); while editing also the frame of two arrows on the
    /// side the wave goes to.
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
    /// Held: the emitting line from end 1 to end 2 and the box behind it, under a new label.
    /// Transparent: PrepareTransparentLine.
    kw::Result<void> PrepareSourceBorder(ScriptContext& context) override;

private:
    /// The line alone (label 2), jump(u)=w on it and the definition of w, the plane wave tapered
    /// at both ends; refused for a line of no length.
    kw::Result<void> PrepareTransparentLine(const ScriptContext& context, int points);
};

/// The length over which a transparent plane source tapers its wave to 0 at each end: one wave
/// length, but a quarter of the line on a line shorter than four wave lengths (metres).
double PlaneTaperLength(double waveLength, double lineLength);
