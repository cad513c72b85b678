// Texts that are not numbers, in every numeric edit of every page: the page says "Please
// enter a number." (the slit count "Please enter an integer."), OK stays off, and nothing
// reaches the object, never a 0 in the number's place.

#include "dialogs/circlepage.h"
#include "dialogs/observerpage.h"
#include "dialogs/pagefactory.h"
#include "dialogs/planepage.h"
#include "dialogs/sourcepage.h"
#include "dialogs/spherepage.h"
#include "model/archive.h"
#include "objects/wavecircle.h"
#include "objects/waveobserver.h"
#include "objects/waveplane.h"
#include "objects/wavepolygon.h"
#include "objects/wavescreen.h"
#include "objects/waveslit.h"
#include "objects/wavesphere.h"
#include "pages_fixture.h"

#include <cstdint>
#include <functional>

namespace {

// The object's saved fields, to see whether a page changed any of them.
std::vector<std::uint8_t> Saved(CWaveObj& object) {
    std::vector<std::uint8_t> bytes;
    CArchive out(bytes);
    object.Serialize(out);
    return bytes;
}

class NumberTextsTest : public PagesTest {
protected:
    /// One object of every kind with a page, each valid as built.
    std::vector<std::unique_ptr<CWaveObj>> Objects() {
        std::vector<std::unique_ptr<CWaveObj>> objects;
        auto plane = Make<CWavePlane>();
        plane->m_vPos = CVector2(2, 1.5);
        objects.push_back(std::move(plane));
        auto sphere = Make<CWaveSphere>();
        sphere->m_vPos = CVector2(1, 1);
        objects.push_back(std::move(sphere));
        auto slit = Make<CWaveSlit>();
        EXPECT_TRUE(slit->SetGeometry(CVector2(2, 1), 1, 2, 0.1, 0.1, 0));
        objects.push_back(std::move(slit));
        auto rect = Make<CWavePolygon>();
        EXPECT_TRUE(rect->CreateRect(&view, CPoint(100, 100), CPoint(200, 150)));
        objects.push_back(std::move(rect));
        auto circle = Make<CWaveCircle>();
        circle->m_vPos = CVector2(2, 2);
        objects.push_back(std::move(circle));
        auto observer = Make<CWaveObserver>();
        observer->m_vPos = CVector2(3, 1);
        objects.push_back(std::move(observer));
        auto screen = Make<CWaveScreen>();
        screen->m_vPos = CVector2(3, 2);
        objects.push_back(std::move(screen));
        return objects;
    }
};

TEST_F(NumberTextsTest, EveryNumericEditRefusesATextThatIsNotANumber) {
    const char* texts[] = {"abc", "", " ", "1.5x", "x1", "1,5", "--1", "nan"};
    int edits = 0;
    for (std::unique_ptr<CWaveObj>& object : Objects()) {
        const std::vector<std::uint8_t> before = Saved(*object);
        std::unique_ptr<GeneralPage> built = MakeGeneralPage(*object);
        ASSERT_NE(built, nullptr);
        built->RunChecks();
        ASSERT_EQ(built->m_strError, "") << built->GetTitle();
        for (const PageEdit& edit : built->Edits()) {
            ++edits;
            for (const char* text : texts) {
                SCOPED_TRACE(built->GetTitle() + ", edit " + std::to_string(edit.id) + ": \"" +
                             text + "\"");
                std::unique_ptr<GeneralPage> page = MakeGeneralPage(*object);
                page->SetText(edit.id, text);
                // The source pages rewrite the coupled texts from the edited one, as the sheet
                // does after every edit of the wave block.
                if (page->GetReaction(edit.id) == PageReaction::Coupling)
                    page->Couple(edit.id);
                page->RunChecks();
                const char* message =
                    edit.integer ? "Please enter an integer.\n" : "Please enter a number.\n";
                EXPECT_EQ(page->m_strError.rfind(message, 0), 0u) << page->m_strError;
                EXPECT_FALSE(page->IsOkEnabled());
                EXPECT_FALSE(page->ApplyToObject(messages));
                EXPECT_EQ(Saved(*object), before);
            }
        }
    }
    EXPECT_EQ(edits, 9 + 9 + 7 + 6 + 5 + 4 + 4); // every numeric edit was tried
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(NumberTextsTest, NumbersWithBlanksOrTheirUnitStillPass) {
    auto circle = Make<CWaveCircle>();
    circle->m_vPos = CVector2(2, 2);
    const struct {
        int id;
        const char* text;
        double stored;
    } cases[] = {
        {kCtlRefraction, " 1.5 ", 1.5},
        {kCtlRefraction, "2e0", 2},
        {kCtlRadius, "0.25 m", 0.25},
        {kCtlRadius, "+0.5m", 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CCirclePropertyPage page(*circle);
        Type(page, {{c.id, c.text}});
        EXPECT_EQ(page.m_strError, "");
        ASSERT_TRUE(page.ApplyToObject(messages));
        EXPECT_DOUBLE_EQ(c.id == kCtlRefraction ? circle->m_dRefraction : circle->m_dRadius,
                         c.stored);
    }
}

TEST_F(NumberTextsTest, TheMessageShowsOnceWhateverTheNumberOfFields) {
    auto observer = Make<CWaveObserver>();
    observer->m_vPos = CVector2(1, 1);
    CObserverPropertyPage page(*observer);
    Type(page, {{kCtlVelocity, "fast"}, {kCtlOrientation, "north"}});
    // Each field's own check names it.
    EXPECT_EQ(page.m_strError, "Please enter a number.\nOrientation is out of range!\n"
                               "Velocity is out of range!\n");
    EXPECT_EQ(page.NonNumberEdits(), (std::vector<int>{kCtlVelocity, kCtlOrientation}));
    Type(page, {{kCtlVelocity, "2"}, {kCtlOrientation, "90"}});
    EXPECT_EQ(page.m_strError, "");
    EXPECT_TRUE(page.NonNumberEdits().empty());
}

TEST_F(NumberTextsTest, AZeroFrequencyIsOutOfRangeNotANumberMessage) {
    // The coupled texts of a frequency of 0 are infinite; they read back as such and fail the
    // wave length's range, not the number check.
    auto plane = Make<CWavePlane>();
    plane->m_vPos = CVector2(2, 1.5);
    CPlanePropertyPage page(*plane);
    page.SetText(kCtlFrequency, "0");
    page.Couple(kCtlFrequency);
    page.RunChecks();
    EXPECT_EQ(page.GetText(kCtlWaveLength), "inf");
    EXPECT_EQ(page.m_strError, "Wave length is out of range!\nFrequency is out of range!\n");
}

TEST_F(NumberTextsTest, AWaveTextThatIsNotANumberLeavesTheOtherTwo) {
    auto sphere = Make<CWaveSphere>();
    sphere->m_vPos = CVector2(1, 1);
    CSpherePropertyPage page(*sphere);
    const std::string period = page.GetText(kCtlPeriod);
    const std::string waveLength = page.GetText(kCtlWaveLength);
    page.SetText(kCtlFrequency, "2 kHz"); // not the page's unit
    page.Couple(kCtlFrequency);
    page.RunChecks();
    EXPECT_EQ(page.GetText(kCtlPeriod), period);
    EXPECT_EQ(page.GetText(kCtlWaveLength), waveLength);
    EXPECT_EQ(page.m_strError, "Please enter a number.\nFrequency is out of range!\n");
}

} // namespace
