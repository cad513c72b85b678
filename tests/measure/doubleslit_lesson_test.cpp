// The double slit as shipped teaches the fringes behind its wall: its plane wave is transparent,
// so the waves the wall reflects pass back through the source and leave, and the field behind the
// wall keeps its strength wherever the wall stands. (With the source held, the source line and
// the wall form a resonator: moving the wall by an eighth of a wave length changes the field
// behind it by a factor above ten.)
#include "runfixture.h"

#include "objects/waveplane.h"
#include "objects/waveslit.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

namespace {

class DoubleSlitLesson : public SolvedRun {
protected:
    /// The field's amplitude at (x, y) of a run of the document as it stands.
    double AmplitudeAt(double x, double y) {
        Start({});
        const auto amplitudes = run.Experiment()->Field()->AmplitudesAt(x, y, &view);
        run.End();
        started = false;
        view.m_runState = kEditing;
        return amplitudes.empty() ? 0.0 : std::abs(amplitudes.front().second);
    }
};

TEST_F(DoubleSlitLesson, TheFieldBehindTheWallKeepsItsStrengthWhileTheWallMoves) {
    LoadExample("double-slit.wve");
    auto* plane = dynamic_cast<CWavePlane*>(Named("Plane Wave1"));
    auto* slit = dynamic_cast<CWaveSlit*>(Named("Slit1"));
    ASSERT_NE(plane, nullptr);
    ASSERT_NE(slit, nullptr);
    EXPECT_TRUE(plane->m_bTransparent);
    doc.m_nAccuracy = 1;
    const double wallLength = (slit->m_vEnd1 - slit->m_vEnd2).Length();

    // The wall from x = 1.5 to 1.375 m, half a wave length (0.25 m), in 8 steps.
    std::vector<double> amplitudes;
    for (int step = 0; step <= 8; ++step) {
        const CVector2 centre(1.5 - 0.125 * step / 8, slit->m_vPos.y);
        ASSERT_TRUE(slit->SetGeometry(centre, wallLength, slit->m_nSlits, slit->m_dSlitWidth,
                                      slit->m_dSlitDistance, slit->m_dAngle));
        amplitudes.push_back(AmplitudeAt(3.0, 1.5));
    }
    const auto [lowest, highest] = std::minmax_element(amplitudes.begin(), amplitudes.end());
    std::string list;
    for (const double a : amplitudes)
        list += std::to_string(a) + " ";
    // Bright: the two openings' waves meet in phase on the axis, about half the source's
    // amplitude 1 there.
    EXPECT_GT(*lowest, 0.3) << list;
    EXPECT_LT(*highest / *lowest, 1.10) << list;
    std::cout << "double-slit example, amplitude at (3.0, 1.5) over 8 wall steps: " << list
              << "(ratio " << *highest / *lowest << ")\n";
}

} // namespace
