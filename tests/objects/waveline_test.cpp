// What the three line objects (plane source, slit, screen) share: handles at the ends, handle
// drags that keep the other end's pixel, the angle measured from each class's own axis, and
// an object without a view that can be neither hit nor moved.

#include "objects/waveline.h"
#include "objects/waveplane.h"
#include "objects/wavescreen.h"
#include "objects/waveslit.h"

#include "objects_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

void Create(CWavePlane& line, CViewCore* view, CPoint a, CPoint b) {
    line.CreateFromPoints(view, a, b);
}
void Create(CWaveSlit& line, CViewCore* view, CPoint a, CPoint b) {
    line.CreateFromPoints(view, a, b, false);
}
void Create(CWaveScreen& line, CViewCore* view, CPoint a, CPoint b) {
    line.CreateFromPoints(view, a, b);
}

// The property page's setter: length (metres) about (2, 1.5) at orientation 0.
bool SetLength(CWavePlane& line, double length) {
    line.m_vPos = CVector2(2, 1.5);
    return line.SetAngleLength(0, length);
}
bool SetLength(CWaveSlit& line, double length) {
    return line.SetGeometry(CVector2(2, 1.5), length, 1, 0, 0, 0);
}
bool SetLength(CWaveScreen& line, double length) {
    return line.SetGeometry(CVector2(2, 1.5), length, 0);
}

// The angle, in degrees, of a line whose end 1 lies straight above its midpoint: the plane
// source measures from +y, the slit and the screen from +x.
double UpDegrees(const CWavePlane&) {
    return 0;
}
double UpDegrees(const CWaveSlit&) {
    return 90;
}
double UpDegrees(const CWaveScreen&) {
    return 90;
}

template <class T> class LineObjectTest : public ObjectsTest {
protected:
    T line;
};

using LineObjects = ::testing::Types<CWavePlane, CWaveSlit, CWaveScreen>;
TYPED_TEST_SUITE(LineObjectTest, LineObjects);

TYPED_TEST(LineObjectTest, HandleDragKeepsTheOtherEndAndMeasuresTheAngleFromTheClassAxis) {
    auto& line = this->line;
    Create(line, &this->view, CPoint(100, 150), CPoint(300, 150));
    ASSERT_TRUE(line.MoveHandleTo(1, CPoint(300, 50)));
    EXPECT_EQ(line.GetHandle(1), CPoint(300, 50));
    EXPECT_EQ(line.GetHandle(2), CPoint(300, 150));
    EXPECT_EQ(line.m_vPos, (line.m_vEnd1 + line.m_vEnd2) / 2);
    EXPECT_NEAR(line.m_dAngle / kDegree, UpDegrees(line), 1e-6);

    // A drag outside the Workbench is refused and changes nothing.
    const CVector2 end1 = line.m_vEnd1;
    EXPECT_FALSE(line.MoveHandleTo(2, CPoint(450, 150)));
    EXPECT_EQ(line.m_vEnd1, end1);
    EXPECT_EQ(line.GetHandle(2), CPoint(300, 150));
}

TYPED_TEST(LineObjectTest, ConstrainedDragSnapsTheDirectionDownAndKeepsTheLength) {
    auto& line = this->line;
    Create(line, &this->view, CPoint(100, 150), CPoint(300, 150));
    // 100 pixels from end 1 at 50 degrees (device y grows downwards).
    const CPoint target(100 + 64, 150 - 77);
    ASSERT_TRUE(line.MoveHandleToConstrained(2, target));
    EXPECT_EQ(line.GetHandle(1), CPoint(100, 150));
    const CVector2 v = line.m_vEnd2 - line.m_vEnd1;
    // The ends are rebuilt from whole pixels, so the snapped 45 degrees hold to about a pixel.
    EXPECT_NEAR(std::atan2(v.y, v.x) / kDegree, 45, 1.0);
    EXPECT_NEAR(v.Length(), 1.0, 0.015);
}

TYPED_TEST(LineObjectTest, PageRefusesANegativeLengthAndOneThatIsNotANumber) {
    auto& line = this->line;
    ASSERT_TRUE(SetLength(line, 1.0));
    EXPECT_NEAR((line.m_vEnd1 - line.m_vEnd2).Length(), 1.0, 1e-12);
    const CVector2 end1 = line.m_vEnd1;
    const CVector2 end2 = line.m_vEnd2;
    for (const double bad : {-0.5, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(SetLength(line, bad));
        EXPECT_EQ(line.m_vEnd1, end1);
        EXPECT_EQ(line.m_vEnd2, end2);
    }
}

TYPED_TEST(LineObjectTest, WithoutAViewNothingIsHitTouchedOrMoved) {
    auto& line = this->line;
    line.m_vEnd1 = CVector2(1, 1);
    line.m_vEnd2 = CVector2(2, 1);
    line.m_vPos = CVector2(1.5, 1);
    // The device points were never computed; a stale (0, 0) must not count as a hit.
    EXPECT_EQ(line.HitTest(CPoint(0, 0), false), 0);
    EXPECT_FALSE(line.IntersectsRect(CRect(-10, -10, 10, 10)));
    EXPECT_FALSE(line.MoveBy(CSize(5, 5)));
    EXPECT_EQ(line.m_vEnd1, CVector2(1, 1));
    EXPECT_EQ(line.m_vEnd2, CVector2(2, 1));
}

} // namespace
