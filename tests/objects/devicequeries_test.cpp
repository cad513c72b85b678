// The queries of every object (handles, hit tests, IntersectsRect) compute their device points
// from the view's mapping as they are asked and change nothing: the cached device points that
// drawing uses move only when UpdateDevicePoints is called.

#include "objects/wavecircle.h"
#include "objects/waveobserver.h"
#include "objects/waveplane.h"
#include "objects/wavepolygon.h"
#include "objects/wavesphere.h"

#include "objects_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// One instantiation case. name becomes the suffix of the test name, and make builds an object
// already attached to the given view.
struct QueryCase {
    std::string name;
    std::function<std::unique_ptr<CWaveObj>(CViewCore*)> make;
};

class DeviceQueries : public ObjectsTest, public ::testing::WithParamInterface<QueryCase> {};

// The test fills the cache, records the cached position and handle 1, then moves the object by
// (30, 20) pixels. Every query must see the move at once, while m_ptPos keeps its old value until
// UpdateDevicePoints runs again.
TEST_P(DeviceQueries, FollowTheObjectWhileTheCacheWaitsForUpdateDevicePoints) {
    std::unique_ptr<CWaveObj> obj = GetParam().make(&view);
    obj->UpdateDevicePoints();
    const CPoint cachedPos = obj->m_ptPos;
    // Queries made through this const reference must be callable as const members, so they cannot
    // refresh the cache themselves.
    const CWaveObj& query = *obj;
    const CPoint handle = query.GetHandle(1);
    // The cached device position is used as a point on the object's body. The assertion below
    // checks that this holds for every case.
    const CPoint body = cachedPos;
    ASSERT_NE(query.HitTest(body, false), 0);
    // ASSERT is used because after a refused move the remaining expectations would compare against
    // an object that never moved.
    ASSERT_TRUE(obj->MoveBy(CSize(30, 20)));

    // Every query sees the object where it now is.
    EXPECT_EQ(query.GetHandle(1), handle + CSize(30, 20));
    // With selected set to true, HitTest returns the handle number, so the moved handle point must
    // give 1.
    EXPECT_EQ(query.HitTest(handle + CSize(30, 20), true), 1);
    EXPECT_NE(query.HitTest(body + CSize(30, 20), false), 0);
    // A 2 by 2 pixel rectangle around the moved body point must meet the object.
    EXPECT_TRUE(query.IntersectsRect(CRect(body + CSize(29, 19), body + CSize(31, 21))));
    // ... and none of them touched the cache.
    EXPECT_EQ(obj->m_ptPos, cachedPos);
    obj->UpdateDevicePoints();
    EXPECT_EQ(obj->m_ptPos, cachedPos + CSize(30, 20));
}

// Builds a T through CreateFromPoints with the forwarded arguments. EXPECT is used because gtest's
// ASSERT macros need a void function, so an object whose creation failed is still returned.
template <class T, class... Args> std::unique_ptr<CWaveObj> Made(Args&&... args) {
    auto obj = std::make_unique<T>();
    EXPECT_TRUE(obj->CreateFromPoints(std::forward<Args>(args)...));
    return obj;
}

// The last lambda turns each case's name into the test name, for example
// "Objects/DeviceQueries.Follow...WaitsForUpdateDevicePoints/Circle".
INSTANTIATE_TEST_SUITE_P(
    Objects, DeviceQueries,
    ::testing::Values(QueryCase{"Plane",
                                [](CViewCore* v) {
                                    return Made<CWavePlane>(v, CPoint(100, 150), CPoint(300, 150));
                                }},
                      QueryCase{"Circle",
                                [](CViewCore* v) {
                                    // Centre (200, 150) with the second point 40 pixels to the
                                    // right. CreateFromPoints takes the larger offset as the
                                    // radius, so the radius is 40 pixels.
                                    return Made<CWaveCircle>(v, CPoint(200, 150), CPoint(240, 150));
                                }},
                      QueryCase{"Sphere",
                                [](CViewCore* v) {
                                    // Spheres and observers are placed from one point through
                                    // CreateAt rather than CreateFromPoints.
                                    auto s = std::make_unique<CWaveSphere>();
                                    EXPECT_TRUE(s->CreateAt(v, CPoint(200, 150)));
                                    return std::unique_ptr<CWaveObj>(std::move(s));
                                }},
                      QueryCase{"Observer",
                                [](CViewCore* v) {
                                    auto o = std::make_unique<CWaveObserver>();
                                    EXPECT_TRUE(o->CreateAt(v, CPoint(200, 150)));
                                    return std::unique_ptr<CWaveObj>(std::move(o));
                                }},
                      QueryCase{"Rectangle",
                                [](CViewCore* v) {
                                    // The rectangle is built from two opposite corners, 100 pixels
                                    // apart in x and y, centred on (200, 150).
                                    auto r = std::make_unique<CWavePolygon>();
                                    EXPECT_TRUE(
                                        r->CreateRect(v, CPoint(150, 100), CPoint(250, 200)));
                                    return std::unique_ptr<CWaveObj>(std::move(r));
                                }}),
    [](const ::testing::TestParamInfo<QueryCase>& info) { return info.param.name; });

} // namespace
