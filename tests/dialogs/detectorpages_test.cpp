// The observer, screen and text pages.

#include "dialogs/observerpage.h"
#include "dialogs/screenpage.h"
#include "dialogs/textpage.h"
#include "objects/waveobserver.h"
#include "objects/wavescreen.h"
#include "objects/wavetext.h"
#include "pages_fixture.h"

namespace {

// id is the control that is typed into, text what is typed, and error the page's expected
// m_strError, where "" means accepted.
struct DetectorCase {
    int id;
    const char* text;
    const char* error;
};

class ObserverChecks : public PagesTest, public ::testing::WithParamInterface<DetectorCase> {};

// The observer is placed inside the page so that only the typed field can fail: velocity 0 to 1000
// is accepted, 1000.5 and -0.1 are refused, and so is orientation -361.
TEST_P(ObserverChecks, VelocityAndOrientation) {
    auto observer = Make<CWaveObserver>();
    observer->m_vPos = CVector2(1, 1);
    CObserverPropertyPage page(*observer);
    Type(page, {{GetParam().id, GetParam().text}});
    EXPECT_EQ(page.m_strError, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ObserverChecks,
    ::testing::Values(DetectorCase{kCtlVelocity, "0", ""}, DetectorCase{kCtlVelocity, "1000", ""},
                      DetectorCase{kCtlVelocity, "1000.5", "Velocity is out of range!\n"},
                      DetectorCase{kCtlVelocity, "-0.1", "Velocity is out of range!\n"},
                      DetectorCase{kCtlOrientation, "-361", "Orientation is out of range!\n"}));

class ScreenChecks : public PagesTest, public ::testing::WithParamInterface<DetectorCase> {};

// A screen of length 1 from (1, 1): lengths 0 to 100 are accepted, 100.01 and -1 are refused, and
// so is orientation 400.
TEST_P(ScreenChecks, LengthAndOrientation) {
    auto screen = Make<CWaveScreen>();
    ASSERT_TRUE(screen->SetGeometry(CVector2(1, 1), 1, 0));
    CScreenPropertyPage page(*screen);
    Type(page, {{GetParam().id, GetParam().text}});
    EXPECT_EQ(page.m_strError, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ScreenChecks,
    ::testing::Values(DetectorCase{kCtlScreenLength, "0", ""},
                      DetectorCase{kCtlScreenLength, "100", ""},
                      DetectorCase{kCtlScreenLength, "100.01", "Length is out of range!\n"},
                      DetectorCase{kCtlScreenLength, "-1", "Length is out of range!\n"},
                      DetectorCase{kCtlOrientation, "400", "Orientation is out of range!\n"}));

// With distances in cm, a velocity of 0.1 shows as "10"; typed values are divided by 100, so 150
// and 75 give the position (1.5, 0.75) and 25 gives 0.25.
TEST_F(PagesTest, ObserverApplyStoresPositionDirectionAndVelocity) {
    doc.m_units.m_nUnit[kQuantityDistance] = 2; // cm: the velocity shows in cm/s
    auto observer = Make<CWaveObserver>();
    CObserverPropertyPage page(*observer);
    EXPECT_EQ(page.GetText(kCtlVelocity), "10");
    page.m_strName = "Eye";
    page.m_nColor = 2;
    Type(page,
         {{kCtlPosX, "150"}, {kCtlPosY, "75"}, {kCtlVelocity, "25"}, {kCtlOrientation, "-90"}});
    ASSERT_TRUE(page.ApplyToObject(messages));
    EXPECT_DOUBLE_EQ(observer->m_vPos.x, 1.5);
    EXPECT_DOUBLE_EQ(observer->m_vPos.y, 0.75);
    EXPECT_DOUBLE_EQ(observer->m_dVelocity, 0.25);
    // The direction is brought into [0, two pi).
    EXPECT_NEAR(observer->m_dAngle, 3 * kw::kCompatiblePi / 2, 1e-6);
    EXPECT_EQ(observer->m_strName, "Eye");
    EXPECT_EQ(observer->m_nColor, 2);
}

TEST_F(PagesTest, ScreenApplyStoresTheGeometryOrNothing) {
    auto screen = Make<CWaveScreen>();
    ASSERT_TRUE(screen->SetGeometry(CVector2(1, 1), 1, 0));
    CScreenPropertyPage page(*screen);
    EXPECT_EQ(page.GetText(kCtlScreenLength), "1");
    page.m_bValid = false;
    Type(page, {{kCtlScreenLength, "0"}, {kCtlOrientation, "90"}});
    ASSERT_TRUE(page.ApplyToObject(messages));
    // A length of 0 puts both ends at the same point, and the page's m_bValid = false is copied to
    // the screen.
    EXPECT_EQ(screen->m_vEnd1, screen->m_vEnd2);
    EXPECT_FALSE(screen->m_bValid);

    CScreenPropertyPage refused(*screen);
    refused.m_bValid = true;
    Type(refused, {{kCtlScreenLength, "-2"}});
    // A refused page reports one message and leaves the screen as it was: m_bValid stays false
    // although this page set it true.
    EXPECT_FALSE(refused.ApplyToObject(messages));
    EXPECT_EQ(messages.messages, std::vector<std::string>{"Invalid screen parameter!"});
    EXPECT_FALSE(screen->m_bValid);
}

TEST(TextPage, CopiesTheLabelAndBack) {
    CWaveText label;
    label.m_strName = "Two\r\nlines";
    label.m_nAlign = 2;
    label.m_nColor = static_cast<int>(Rgb(10, 20, 30));
    CTextPropertyPage page(label);
    EXPECT_EQ(page.GetTitle(), "Text Properties");
    EXPECT_EQ(page.m_strText, "Two\r\nlines");
    EXPECT_EQ(page.m_nAlign, 2);
    EXPECT_EQ(page.m_crColor, Rgb(10, 20, 30));

    page.m_strText = "";
    page.m_nAlign = 1;
    page.m_lfFont.lfFaceName = "Courier New";
    page.m_lfFont.lfWeight = 700;
    page.m_crColor = Rgb(255, 0, 0);
    // An empty text is stored as "Text" so that the label never ends up with no name.
    page.ApplyToObject();
    EXPECT_EQ(label.m_strName, "Text");
    EXPECT_EQ(label.m_nAlign, 1);
    EXPECT_EQ(label.m_lfFont.lfFaceName, "Courier New");
    EXPECT_EQ(label.m_lfFont.lfWeight, 700);
    EXPECT_EQ(label.m_nColor, static_cast<int>(Rgb(255, 0, 0)));
}

TEST(TextPage, LineBreaksBetweenLabelAndEditor) {
    const struct {
        const char* label;
        const char* editor;
    } cases[] = {
        {"", ""},
        {"one", "one"},
        {"a\r\nb", "a\nb"},
        {"a\r\n\r\nb\r\n", "a\n\nb\n"},
    };
    // Each pair must convert both ways: "\r\n" in the label becomes "\n" in the editor and back.
    for (const auto& c : cases) {
        EXPECT_EQ(CTextPropertyPage::ToEditorText(c.label), c.editor) << c.label;
        EXPECT_EQ(CTextPropertyPage::FromEditorText(c.editor), c.label) << c.editor;
    }
    // Lone carriage returns and mixed breaks all become the label's "\r\n".
    EXPECT_EQ(CTextPropertyPage::FromEditorText("a\rb\r\nc\nd"), "a\r\nb\r\nc\r\nd");
}

} // namespace
