// The checks every page shares (position on the Workbench, the angle limit), the number
// readers, the dispatch to the right page and the sheet titles.

#include "dialogs/observerpage.h"
#include "dialogs/pagefactory.h"
#include "dialogs/polygonpage.h"
#include "objects/wavecircle.h"
#include "objects/waveobserver.h"
#include "objects/waveplane.h"
#include "objects/wavepolygon.h"
#include "objects/wavescreen.h"
#include "objects/waveslit.h"
#include "objects/wavesphere.h"
#include "objects/wavetext.h"
#include "pages_fixture.h"

#include <limits>
#include <optional>

namespace {

// One row: the texts typed into the X and Y edits and the exact error text expected. An empty
// error means the page accepts both and enables OK.
struct PositionCase {
    const char* x;
    const char* y;
    const char* error;
};

// Runs the test below once for each PositionCase row listed in the suite.
class PositionChecks : public PagesTest, public ::testing::WithParamInterface<PositionCase> {};

// Type sets both texts before RunChecks, so any message comes from the checks on the pair. OK is
// enabled exactly when the expected error is empty.
TEST_P(PositionChecks, MessagesFollowThePositionTexts) {
    auto observer = Make<CWaveObserver>();
    CObserverPropertyPage page(*observer);
    Type(page, {{kCtlPosX, GetParam().x}, {kCtlPosY, GetParam().y}});
    EXPECT_EQ(page.m_strError, GetParam().error);
    EXPECT_EQ(page.IsOkEnabled(), std::string(GetParam().error).empty());
}

// On the default 4 m by 3 m Workbench, X must lie in 0..4 and Y in 0..3. A refused text also fails
// its own range check, so two messages appear. "2.5 cm" is refused because the edit's unit is m.
// "1e999" still counts as a number, so only the range check fires.
INSTANTIATE_TEST_SUITE_P(
    Workbench, PositionChecks,
    ::testing::Values(
        PositionCase{"1", "1", ""},
        // The Workbench's borders belong to it.
        PositionCase{"0", "0", ""}, PositionCase{"4", "3", ""},
        // An emptied field or a text that is not a number is refused, and
        // so is its own check.
        PositionCase{"", "abc",
                     "Please enter a number.\nX is outside the Workbench!\n"
                     "Y is outside the Workbench!\n"},
        PositionCase{"1", "2x", "Please enter a number.\nY is outside the Workbench!\n"},
        PositionCase{"-0.01", "1", "X is outside the Workbench!\n"},
        PositionCase{"4.01", "1", "X is outside the Workbench!\n"},
        PositionCase{"1", "3.01", "Y is outside the Workbench!\n"},
        // The edit's own unit may follow the number.
        PositionCase{"  2.5m", "-1e-3", "Y is outside the Workbench!\n"},
        PositionCase{"2.5 cm", "1", "Please enter a number.\nX is outside the Workbench!\n"},
        PositionCase{"5", "-1", "X is outside the Workbench!\nY is outside the Workbench!\n"},
        PositionCase{"1e999", "1", "X is outside the Workbench!\n"}));

// The checks convert typed values into Workbench metres first. In cm, 399 is 3.99 m and passes,
// while 301 is 3.01 m and fails Y. At scale 10, 39 is 3.9 m and passes, while 31 is 3.1 m and
// fails.
TEST_F(PagesTest, PositionChecksFollowTheDisplayUnitAndTheCoordinateScale) {
    doc.m_units.m_nUnit[kQuantityDistance] = 2; // cm
    auto observer = Make<CWaveObserver>();
    CObserverPropertyPage page(*observer);
    Type(page, {{kCtlPosX, "399"}, {kCtlPosY, "301"}});
    EXPECT_EQ(page.m_strError, "Y is outside the Workbench!\n");

    // The units are reset to defaults and a new page is built, so only the scale differs from a
    // plain page.
    doc.m_units = CUnitSystem{};
    doc.m_units.m_dScale = 10; // 1 m on the Workbench shows as 10 m
    CObserverPropertyPage scaled(*observer);
    Type(scaled, {{kCtlPosX, "39"}, {kCtlPosY, "31"}});
    EXPECT_EQ(scaled.m_strError, "Y is outside the Workbench!\n");
}

// No text is typed here. RunChecks on a freshly opened page still tests the object's stored
// position (x = 5 > 4), and OK stays disabled.
TEST_F(PagesTest, AnOpeningPageReportsAnObjectOutsideTheWorkbench) {
    auto observer = Make<CWaveObserver>();
    observer->m_vPos = CVector2(5, 1);
    CObserverPropertyPage page(*observer);
    page.RunChecks();
    EXPECT_EQ(page.m_strError, "X is outside the Workbench!\n");
    EXPECT_FALSE(page.IsOkEnabled());
}

// rotationUnit is an index into the rotation units. The rows use 1 with degree texts and 0 with
// radian texts.
struct AngleCase {
    int rotationUnit;
    const char* text;
    bool passes;
};

class AngleLimit : public PagesTest, public ::testing::WithParamInterface<AngleCase> {};

// The position (1, 1) lies inside the Workbench, so the only message that can appear is the
// orientation one.
TEST_P(AngleLimit, AnglesLieWithinTheShortenedFullTurn) {
    doc.m_units.m_nUnit[kQuantityRotation] = GetParam().rotationUnit;
    auto observer = Make<CWaveObserver>();
    observer->m_vPos = CVector2(1, 1);
    CObserverPropertyPage page(*observer);
    Type(page, {{kCtlOrientation, GetParam().text}});
    EXPECT_EQ(page.m_strError, GetParam().passes ? "" : "Orientation is out of range!\n");
}

// Degrees convert with 180 / 3.1415926535, so a full turn of 360 degrees is exactly the
// limit and passes: a full spherical source (0 to 360 degrees) stays editable.
INSTANTIATE_TEST_SUITE_P(
    Units, AngleLimit,
    ::testing::Values(AngleCase{1, "359", true}, AngleCase{1, "360", true},
                      AngleCase{1, "360.001", false}, AngleCase{1, "-360", true},
                      AngleCase{1, "-360.001", false}, AngleCase{0, "6.283185307", true},
                      AngleCase{0, "6.2831854", false}, AngleCase{0, "-6.3", false}));

// 1 m is shown as 3.281 ft, and π/2 as 90 deg. 0.3048 is one foot per second, which shows as 60 in
// "ft/m", the per-minute unit. The unit strings come from each edit's unit field.
TEST_F(PagesTest, PagesShowTheObjectsValuesInDisplayUnits) {
    doc.m_units.m_nUnit[kQuantityDistance] = 1; // ft
    doc.m_units.m_nUnit[kQuantityTime] = 1;     // minutes
    auto observer = Make<CWaveObserver>();
    observer->m_vPos = CVector2(1, 2);
    observer->m_dAngle = kw::kCompatiblePi / 2;
    observer->m_dVelocity = 0.3048;
    CObserverPropertyPage page(*observer);
    EXPECT_EQ(page.GetText(kCtlPosX), "3.281");
    EXPECT_EQ(page.FindEdit(kCtlPosX)->unit, "ft");
    EXPECT_EQ(page.GetText(kCtlOrientation), "90");
    EXPECT_EQ(page.FindEdit(kCtlOrientation)->unit, "deg");
    EXPECT_EQ(page.GetText(kCtlVelocity), "60");
    EXPECT_EQ(page.FindEdit(kCtlVelocity)->unit, "ft/m");
    EXPECT_EQ(page.m_strError, "");
}

// ParseCount reads a leading integer. It stops at the first non-digit ("2a" → 2, "1.5" → 1), gives
// 0 when there are no digits, and clamps overflow to INT_MAX. ReadPageNumber needs the whole
// trimmed text to be one number. It takes exponents and "inf" but refuses "nan", a decimal comma
// and a sign followed by a blank.
TEST(PageNumbers, CountsAndNumbers) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* text;
        int count;
        std::optional<double> number; // nullopt: not a number
    } cases[] = {
        {"3", 3, 3},
        {"  12 ", 12, 12},
        {"+2", 2, 2},
        {"-1", -1, -1},
        {"2a", 2, std::nullopt},
        {"x", 0, std::nullopt},
        {"", 0, std::nullopt},
        {"1.5", 1, 1.5},
        {"1e3", 1, 1000},
        {"1,5", 1, std::nullopt},
        {"- 1", 0, std::nullopt},
        {"99999999999", INT_MAX, 99999999999.0},
        // What the pages write for an infinite coupled value reads back as that value.
        {"inf", 0, inf},
        {" -inf", 0, -inf},
        {"nan", 0, std::nullopt},
    };
    // Both readers are checked on the same text, so each row shows where they disagree.
    for (const auto& c : cases) {
        EXPECT_EQ(ParseCount(c.text), c.count) << c.text;
        EXPECT_EQ(ReadPageNumber(c.text), c.number) << c.text;
    }
}

// MakeGeneralPage picks the page from the object. Both polygons are CWavePolygon, yet the one made
// by CreateRect gets the rectangle title and the one built from points gets the polygon title.
TEST_F(PagesTest, EachObjectGetsItsOwnPageAndTitle) {
    const CPoint square[] = {{10, 10}, {60, 10}, {60, 60}, {10, 60}};
    auto rect = Make<CWavePolygon>();
    ASSERT_TRUE(rect->CreateRect(&view, CPoint(10, 10), CPoint(60, 60)));
    auto polygon = Make<CWavePolygon>();
    ASSERT_TRUE(polygon->CreateFromPoints(&view, 4, square));
    auto plane = Make<CWavePlane>();
    auto sphere = Make<CWaveSphere>();
    auto slit = Make<CWaveSlit>();
    auto circle = Make<CWaveCircle>();
    auto observer = Make<CWaveObserver>();
    auto screen = Make<CWaveScreen>();
    const std::pair<CWaveObj*, const char*> cases[] = {
        {plane.get(), "Plane Wave Properties"},  {sphere.get(), "Spherical Wave Properties"},
        {slit.get(), "Slit Properties"},         {rect.get(), "Rectangle Properties"},
        {polygon.get(), "Polygon Properties"},   {circle.get(), "Circle Properties"},
        {observer.get(), "Observer Properties"}, {screen.get(), "Screen Properties"},
    };
    for (const auto& [object, title] : cases) {
        // The page refers back to the very object it was built from, as the address comparison
        // below shows.
        std::unique_ptr<GeneralPage> page = MakeGeneralPage(*object);
        ASSERT_NE(page, nullptr) << title;
        EXPECT_EQ(page->GetTitle(), title);
        EXPECT_EQ(&page->GetObject(), object);
    }
    // A CWaveText has no page, so the factory returns nullptr instead of a page.
    CWaveText text;
    EXPECT_EQ(MakeGeneralPage(text), nullptr);
}

// Every edit on the slit page is limited to 11 characters, except the edit with id 1028, which is
// limited to 2.
TEST_F(PagesTest, EveryNumericEditTakesElevenCharactersExceptTheSlitCount) {
    auto slit = Make<CWaveSlit>();
    auto page = MakeGeneralPage(*slit);
    for (const PageEdit& edit : page->Edits())
        EXPECT_EQ(edit.maxLength, edit.id == 1028 ? 2 : 11) << edit.id;
}

} // namespace
