// The steps every object class takes alike: when an object is left out of the picture, its
// name label, and the verdict of its Workbench check.

#include "objects/objectsteps.h"

#include "model/recordingcanvas.h"

#include "objects_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// The plainest object: only the base class's fields and behaviour.
class PlainObject : public CWaveObj {
public:
    const char* GetClassName() const override { return "PlainObject"; }
};

// The object is attached to the view and named "Lens", the name that the label and the Workbench
// message use.
class ObjectStepsTest : public ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        obj.m_pView = &view;
        obj.m_strName = "Lens";
    }

    PlainObject obj;
};

TEST_F(ObjectStepsTest, InvalidObjectsAreHiddenOnlyWhileARunIsGoingOrPaused) {
    struct Case {
        bool hasView;
        int runState;
        bool valid;
        bool hidden;
    };
    // Only an invalid object in run state 1 or 2 is hidden. An object without a view is hidden
    // even when it is valid.
    const Case cases[] = {
        {true, 0, true, false}, {true, 0, false, false}, {true, 1, true, false},
        {true, 1, false, true}, {true, 2, true, false},  {true, 2, false, true},
        {false, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "view " << c.hasView << ", run state " << c.runState
                                        << ", valid " << c.valid);
        // Each case sets all three inputs, so no state carries over from the previous case.
        obj.m_pView = c.hasView ? &view : nullptr;
        view.m_runState = static_cast<ViewRunState>(c.runState);
        obj.m_bValid = c.valid;
        EXPECT_EQ(IsHiddenNow(obj), c.hidden);
    }
}

TEST_F(ObjectStepsTest, NameLabelIsWrittenInBlackAtTheDevicePositionOnlyWhenTurnedOn) {
    obj.m_ptPos = CPoint(120, 45);
    RecordingCanvas dc;
    DrawNameLabel(dc, obj);
    // m_bShowName starts false, so nothing at all is drawn on the canvas.
    EXPECT_TRUE(dc.calls.empty());

    obj.m_bShowName = true;
    DrawNameLabel(dc, obj);
    // The label goes at the cached device position m_ptPos, not at a position computed from
    // m_vPos.
    EXPECT_EQ(dc.CallsStartingWith("TextOut"), std::vector<std::string>{"TextOut(120,45,Lens)"});
    EXPECT_EQ(dc.CallsStartingWith("SetTextColour"),
              std::vector<std::string>{"SetTextColour(#000000)"});
}

TEST_F(ObjectStepsTest, WorkbenchVerdictReportsOnlyValidObjectsOutside) {
    struct Case {
        bool valid;
        bool inside;
        bool passes;
    };
    // Only a valid object outside the Workbench fails. An invalid object passes wherever it lies.
    const Case cases[] = {
        {true, true, true}, {false, true, true}, {false, false, true}, {true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "valid " << c.valid << ", inside " << c.inside);
        // A failure adds a message and turns the name on, so both are reset before each case.
        messages.messages.clear();
        obj.m_bShowName = false;
        obj.m_bValid = c.valid;
        EXPECT_EQ(Shown(PassesWorkbenchCheck(obj, c.inside)), c.passes);
        if (c.passes) {
            EXPECT_TRUE(messages.messages.empty());
            EXPECT_FALSE(obj.m_bShowName);
        } else {
            EXPECT_EQ(messages.messages,
                      std::vector<std::string>{"'Lens' is outside the Workbench!"});
            EXPECT_TRUE(obj.m_bShowName);
        }
    }
}

TEST(PointStrictlyInsideTest, EdgesAreOutside) {
    const CVector2 lo(0, 0), hi(4, 3);
    EXPECT_TRUE(PointStrictlyInside({2, 1.5}, lo, hi));
    EXPECT_TRUE(PointStrictlyInside({3.999, 0.001}, lo, hi));
    // Points on each of the four edges and points beyond them all count as outside.
    for (const CVector2 p : {CVector2(0, 1), CVector2(4, 1), CVector2(2, 0), CVector2(2, 3),
                             CVector2(-1, 1), CVector2(2, 3.5)}) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_FALSE(PointStrictlyInside(p, lo, hi));
    }
}

} // namespace
