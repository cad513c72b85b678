// The slit, polygon and circle pages: their checks, the substance choice and the geometry
// setters' answers when OK stores the page.

#include "dialogs/circlepage.h"
#include "dialogs/polygonpage.h"
#include "dialogs/slitpage.h"
#include "objects/wavecircle.h"
#include "objects/wavepolygon.h"
#include "objects/waveslit.h"
#include "pages_fixture.h"

namespace {

// Each test starts from a valid slit, rectangle and circle. The setters are wrapped in EXPECT_TRUE
// so that a failed set-up shows up here and not later as a wrong page result.
class ObstaclePagesTest : public PagesTest {
protected:
    ObstaclePagesTest() {
        slit = Make<CWaveSlit>();
        EXPECT_TRUE(slit->SetGeometry(CVector2(2, 1.5), 1, 2, 0.1, 0.2, 0));
        rect = Make<CWavePolygon>();
        // At 100 pixels per metre, the pixel corners (100, 100) and (200, 150) make a body 1 m
        // wide and 0.5 m high. The polygon page test below reads these values back.
        EXPECT_TRUE(rect->CreateRect(&view, CPoint(100, 100), CPoint(200, 150)));
        circle = Make<CWaveCircle>();
        // A full circle of radius 0.5 m centred at (2, 1.5).
        EXPECT_TRUE(circle->SetGeometry(CVector2(2, 1.5), 0.5, CWaveCircle::kShapeFull, 0));
    }

    // The fixture owns these objects. Pages built in a test refer to them and must not outlive the
    // fixture.
    std::unique_ptr<CWaveSlit> slit;
    std::unique_ptr<CWavePolygon> rect;
    std::unique_ptr<CWaveCircle> circle;
};

// One row: the four slit texts as typed, the expected error text, and whether the distance edit
// should be enabled afterwards.
struct SlitCase {
    const char* count;
    const char* width;
    const char* distance;
    const char* length;
    const char* error;
    bool distanceEnabled;
};

class SlitChecks : public ObstaclePagesTest, public ::testing::WithParamInterface<SlitCase> {};

// All four slit fields are typed before a single RunChecks, so the fit check sees all the new
// values together.
TEST_P(SlitChecks, MessagesAndTheDistanceEdit) {
    CSlitPropertyPage page(*slit);
    Type(page, {{kCtlSlitCount, GetParam().count},
                {kCtlSlitWidth, GetParam().width},
                {kCtlSlitDistance, GetParam().distance},
                {kCtlSlitLength, GetParam().length}});
    EXPECT_EQ(page.m_strError, GetParam().error);
    // Going by the rows, enabling follows the count's leading digits. "2x" still enables the
    // distance edit, while "x", "0" and "1" disable it. The width edit is always enabled.
    EXPECT_EQ(page.IsEditEnabled(kCtlSlitDistance), GetParam().distanceEnabled);
    EXPECT_TRUE(page.IsEditEnabled(kCtlSlitWidth));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SlitChecks,
    ::testing::Values(
        // 3 openings of 0.125 with walls of 0.25 between them need 0.875.
        SlitCase{"3", "0.125", "0.25", "0.875", "", true},
        SlitCase{"3", "0.125", "0.25", "0.87", "Invalid slit!\n", true},
        SlitCase{"11", "0.01", "0.01", "1", "N is out of range!\n", true},
        // No openings leave a negative total: the fit fails as well.
        SlitCase{"0", "0.01", "0.01", "1", "N is out of range!\nInvalid slit!\n", false},
        SlitCase{"x", "0.01", "0.01", "1",
                 "Please enter an integer.\nN is out of range!\nInvalid slit!\n", false},
        SlitCase{"2x", "0.01", "0.01", "1", "Please enter an integer.\n", true},
        // A single opening adds no wall, however long the distance typed.
        SlitCase{"1", "1", "50", "1", "", false}, SlitCase{"2", "0.001", "0", "1", "", true},
        SlitCase{"2", "0.0009", "0", "1", "Slit width is out of range!\n", true},
        SlitCase{"2", "0.01", "-0.01", "1", "Distance is out of range!\n", true},
        SlitCase{"2", "0.01", "100.1", "1", "Distance is out of range!\nInvalid slit!\n", true},
        // The fit uses the length as typed, before its own range check.
        SlitCase{"1", "0.01", "0", "-1", "Invalid slit!\nLength is out of range!\n", false},
        SlitCase{"1", "0.01", "0", "100.5", "Length is out of range!\n", false}));

// The single info row sits after the distance edit and shows the width plus the distance. 0.1 +
// 0.2 gives 0.3 m, and after typing, 0.15 + 0.6 gives 0.75 m.
TEST_F(ObstaclePagesTest, SlitPageShowsTheCentreSpacingAndTheAllowedRanges) {
    CSlitPropertyPage page(*slit);
    page.RunChecks();
    ASSERT_EQ(page.Infos().size(), 1u);
    EXPECT_EQ(page.Infos()[0].afterId, kCtlSlitDistance);
    EXPECT_EQ(page.Infos()[0].label, "Centre to centre:");
    // d of d sin(theta) = m lambda: the opening's width and the wall between two openings.
    EXPECT_EQ(page.Infos()[0].text, "0.3 m");
    Type(page, {{kCtlSlitWidth, "0.15"}, {kCtlSlitDistance, "0.6"}});
    EXPECT_EQ(page.Infos()[0].text, "0.75 m");
    // One opening has no spacing.
    Type(page, {{kCtlSlitCount, "1"}});
    EXPECT_EQ(page.Infos()[0].text, "");
    // Beside each bounded edit, the values its check allows in the edit's units.
    EXPECT_EQ(page.FindEdit(kCtlSlitWidth)->range, "0.001 \u2013 100 m");
    EXPECT_EQ(page.FindEdit(kCtlSlitDistance)->range, "0 \u2013 100 m");
    EXPECT_EQ(page.FindEdit(kCtlOrientation)->range, "-360 \u2013 360 deg");
}

// A valid page stores the geometry together with the name, colour and texture.
TEST_F(ObstaclePagesTest, SlitApplyStoresTheGeometryOrNothing) {
    CSlitPropertyPage page(*slit);
    page.m_strName = "Double";
    page.m_nColor = 4;
    page.m_nTexture = CWaveSlit::kTextureCoarse;
    Type(page, {{kCtlSlitCount, "3"},
                {kCtlSlitWidth, "0.125"},
                {kCtlSlitDistance, "0.25"},
                {kCtlSlitLength, "0.875"},
                {kCtlPosX, "1"},
                {kCtlPosY, "2"},
                {kCtlOrientation, "90"}});
    ASSERT_TRUE(page.ApplyToObject(messages));
    EXPECT_EQ(slit->m_nSlits, 3);
    EXPECT_DOUBLE_EQ(slit->m_dSlitWidth, 0.125);
    EXPECT_DOUBLE_EQ(slit->m_dSlitDistance, 0.25);
    // A length of 0.875 centred on y = 2 and turned 90 degrees puts end 1 at 2 + 0.875 / 2 =
    // 2.4375.
    EXPECT_NEAR((slit->m_vEnd1 - slit->m_vEnd2).Length(), 0.875, 1e-12);
    EXPECT_NEAR(slit->m_vEnd1.y, 2 + 0.4375, 1e-9);
    EXPECT_EQ(slit->m_nTexture, CWaveSlit::kTextureCoarse);
    EXPECT_EQ(slit->m_strName, "Double");
    EXPECT_EQ(slit->m_nColor, 4);
    EXPECT_TRUE(messages.messages.empty());

    // Values the page refuses too reach the setter only when OK is forced; then the
    // object keeps every value it had.
    CSlitPropertyPage refused(*slit);
    refused.m_strName = "Changed";
    refused.m_nTexture = CWaveSlit::kTextureSmooth;
    Type(refused, {{kCtlSlitCount, "3"}, {kCtlSlitLength, "0.5"}, {kCtlPosX, "3"}});
    EXPECT_FALSE(refused.ApplyToObject(messages));
    EXPECT_EQ(messages.messages, std::vector<std::string>{"Invalid slit parameter!"});
    EXPECT_EQ(slit->m_strName, "Double");
    EXPECT_EQ(slit->m_nTexture, CWaveSlit::kTextureCoarse);
    EXPECT_NEAR(slit->m_vPos.x, 1, 1e-12);
    EXPECT_NEAR((slit->m_vEnd1 - slit->m_vEnd2).Length(), 0.875, 1e-12);
}

// Choosing a substance and calling ApplySubstance writes its refractive index into the edit: water
// gives 1.33 and glass gives 1.5. The rectangle opens showing 1.5.
TEST_F(ObstaclePagesTest, ChoosingASubstanceFillsInItsRefractiveIndex) {
    CPolygonPropertyPage page(*rect);
    EXPECT_EQ(page.GetText(kCtlRefraction), "1.5");
    page.SetComboIndex(kCtlSubstance, CWavePolygon::kSubstanceWater);
    page.ApplySubstance();
    EXPECT_EQ(page.GetText(kCtlRefraction), "1.33");
    page.SetComboIndex(kCtlSubstance, CWavePolygon::kSubstanceGlass);
    page.ApplySubstance();
    EXPECT_EQ(page.GetText(kCtlRefraction), "1.5");

    // Another index may be typed afterwards; the substance stays as chosen.
    CCirclePropertyPage circlePage(*circle);
    // The index written by ApplySubstance is only the edit's text. Typing 2.4 afterwards replaces
    // it, while the substance stays at combo index 1 when stored.
    circlePage.SetComboIndex(kCtlSubstance, 1);
    circlePage.ApplySubstance();
    Type(circlePage, {{kCtlRefraction, "2.4"}});
    ASSERT_TRUE(circlePage.ApplyToObject(messages));
    EXPECT_EQ(circle->m_nSubstance, 1);
    EXPECT_DOUBLE_EQ(circle->m_dRefraction, 2.4);
}

// One row of texts shared by both pages, with separate expected errors for the polygon page and
// the circle page.
struct BodyCase {
    std::vector<std::pair<int, std::string>> texts;
    const char* polygonError;
    const char* circleError;
};

class BodyChecks : public ObstaclePagesTest, public ::testing::WithParamInterface<BodyCase> {};

// Texts are split by whether each page has that edit, because Type asserts that every id it
// receives exists on the page.
TEST_P(BodyChecks, MessagesInCheckOrder) {
    CPolygonPropertyPage polygonPage(*rect);
    CCirclePropertyPage circlePage(*circle);
    std::vector<std::pair<int, std::string>> polygonTexts;
    std::vector<std::pair<int, std::string>> circleTexts;
    for (const auto& text : GetParam().texts) {
        if (polygonPage.FindEdit(text.first))
            polygonTexts.push_back(text);
        if (circlePage.FindEdit(text.first))
            circleTexts.push_back(text);
    }
    Type(polygonPage, polygonTexts);
    Type(circlePage, circleTexts);
    EXPECT_EQ(polygonPage.m_strError, GetParam().polygonError);
    EXPECT_EQ(circlePage.m_strError, GetParam().circleError);
}

// Refraction is allowed up to 10000 inclusive, and a negative value fails. A width or radius of 0
// passes, while 100.1 or −1 fails. Messages appear in the order: number, orientation, size,
// refraction.
INSTANTIATE_TEST_SUITE_P(
    Rows, BodyChecks,
    ::testing::Values(
        BodyCase{{}, "", ""}, BodyCase{{{kCtlRefraction, "10000"}}, "", ""},
        BodyCase{{{kCtlRefraction, "10001"}},
                 "Refraction angle is out of range!\n",
                 "Refraction angle is out of range!\n"},
        BodyCase{{{kCtlRefraction, "-0.5"}, {kCtlBodyWidth, "0"}, {kCtlRadius, "0"}},
                 "Refraction angle is out of range!\n",
                 "Refraction angle is out of range!\n"},
        BodyCase{{{kCtlBodyWidth, "100.1"}, {kCtlBodyHeight, "-1"}, {kCtlRadius, "-1"}},
                 "Width is out of range!\nHeight is out of range!\n",
                 "Radius is out of range!\n"},
        // A refraction that is not a number is refused, never read as 0.
        BodyCase{{{kCtlOrientation, "720"}, {kCtlRadius, "101"}, {kCtlRefraction, "x1"}},
                 "Please enter a number.\nOrientation is out of range!\n"
                 "Refraction angle is out of range!\n",
                 "Please enter a number.\nOrientation is out of range!\nRadius is out of range!\n"
                 "Refraction angle is out of range!\n"}));

// Width and height are read from the vertex extent. Storing 2 and 0.25 resizes the vertices to
// that extent while the body keeps its rectangle type.
TEST_F(ObstaclePagesTest, PolygonPageShowsAndSetsTheVertexExtent) {
    CPolygonPropertyPage page(*rect);
    EXPECT_EQ(page.GetText(kCtlBodyWidth), "1");
    EXPECT_EQ(page.GetText(kCtlBodyHeight), "0.5");
    page.m_nSubstance = CWavePolygon::kSubstanceWater;
    Type(page, {{kCtlBodyWidth, "2"}, {kCtlBodyHeight, "0.25"}, {kCtlRefraction, "1.4"}});
    ASSERT_TRUE(page.ApplyToObject(messages));
    const CVector2 extent = VertexExtent(*rect);
    EXPECT_NEAR(extent.x, 2, 1e-12);
    EXPECT_NEAR(extent.y, 0.25, 1e-12);
    EXPECT_EQ(rect->m_nSubstance, CWavePolygon::kSubstanceWater);
    EXPECT_DOUBLE_EQ(rect->m_dRefraction, 1.4);
    EXPECT_EQ(rect->m_nType, kTypeRect);
}

// Three vertices on y = 0 give a height of 0. The page accepts a height of 1, but the polygon
// setter refuses it, so the name and X stay as they were.
TEST_F(ObstaclePagesTest, BodySettersThatRefuseLeaveTheBodyAsItWas) {
    // A body whose vertices all lie on one line cannot be given a height.
    auto flat = Make<CWavePolygon>();
    flat->m_nVertices = 3;
    flat->m_pVertices = {CVector2(-0.5, 0), CVector2(0, 0), CVector2(0.5, 0)};
    flat->m_pTriangles = {{0, 1, 2}};
    flat->m_vPos = CVector2(1, 1);
    flat->m_strName = "Flat";
    CPolygonPropertyPage flatPage(*flat);
    EXPECT_EQ(flatPage.GetText(kCtlBodyHeight), "0");
    flatPage.m_strName = "Raised";
    Type(flatPage, {{kCtlBodyHeight, "1"}, {kCtlPosX, "2"}});
    EXPECT_EQ(flatPage.m_strError, "");
    EXPECT_FALSE(flatPage.ApplyToObject(messages));
    EXPECT_EQ(flat->m_strName, "Flat");
    EXPECT_DOUBLE_EQ(flat->m_vPos.x, 1);

    CCirclePropertyPage circlePage(*circle);
    // The circle setter refuses shape index 3, and the colour set on the same page is not stored
    // either.
    circlePage.m_nShape = 3;
    circlePage.m_nColor = 6;
    EXPECT_FALSE(circlePage.ApplyToObject(messages));
    EXPECT_EQ(circle->m_nShape, CWaveCircle::kShapeFull);
    EXPECT_NE(circle->m_nColor, 6);

    // Each refused apply adds one message, in the order the applies ran.
    EXPECT_EQ(messages.messages, (std::vector<std::string>{"Invalid polygon parameter!",
                                                           "Invalid circle parameter!"}));
}

TEST_F(ObstaclePagesTest, CircleApplyStoresShapeRadiusAndOrientation) {
    CCirclePropertyPage page(*circle);
    page.m_nShape = CWaveCircle::kShapeQuarter;
    Type(page, {{kCtlRadius, "0.25"}, {kCtlOrientation, "-90"}, {kCtlPosX, "1"}});
    ASSERT_TRUE(page.ApplyToObject(messages));
    EXPECT_EQ(circle->m_nShape, CWaveCircle::kShapeQuarter);
    EXPECT_DOUBLE_EQ(circle->m_dRadius, 0.25);
    // −90 degrees is stored as its positive turn, 3π/2. The 1e-6 tolerance allows for the degree
    // conversion factor.
    EXPECT_NEAR(circle->m_dAngle, 3 * kw::kCompatiblePi / 2, 1e-6);
    EXPECT_DOUBLE_EQ(circle->m_vPos.x, 1);
}

} // namespace
