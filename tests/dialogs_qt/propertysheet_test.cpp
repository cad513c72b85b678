// The sheets of the graphic objects, driven through their real controls.

#include "dialogs/bodypage.h"
#include "dialogs/circlepage.h"
#include "dialogs/observerpage.h"
#include "dialogs/planepage.h"
#include "dialogs/polygonpage.h"
#include "dialogs/qt/previewarea.h"
#include "dialogs/screenpage.h"
#include "dialogs/slitpage.h"
#include "dialogs/spherepage.h"
#include "objects/wavecircle.h"
#include "objects/waveobserver.h"
#include "objects/waveplane.h"
#include "objects/wavepolygon.h"
#include "objects/wavescreen.h"
#include "objects/waveslit.h"
#include "objects/wavesphere.h"
#include "sheets_fixture.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QTabWidget>

namespace {

// Seven object kinds are opened in turn, and each must give its own title, a single tab named
// General, and an enabled OK button.
TEST_F(SheetsTest, EverySheetHasOneGeneralTabAndItsTitle) {
    auto plane = Make<CWavePlane>();
    auto sphere = Make<CWaveSphere>();
    auto slit = Make<CWaveSlit>();
    ASSERT_TRUE(slit->SetGeometry(CVector2(1, 1), 1, 2, 0.1, 0.1, 0));
    auto rect = Make<CWavePolygon>();
    ASSERT_TRUE(rect->CreateRect(&view, CPoint(100, 100), CPoint(200, 150)));
    auto circle = Make<CWaveCircle>();
    auto observer = Make<CWaveObserver>();
    auto screen = Make<CWaveScreen>();
    // The rectangle comes from CreateRect and gets the title "Rectangle Properties", while the
    // hand-built polygon further down is titled "Polygon Properties".
    const std::pair<CWaveObj*, const char*> cases[] = {
        {plane.get(), "Plane Wave Properties"}, {sphere.get(), "Spherical Wave Properties"},
        {slit.get(), "Slit Properties"},        {rect.get(), "Rectangle Properties"},
        {circle.get(), "Circle Properties"},    {observer.get(), "Observer Properties"},
        {screen.get(), "Screen Properties"},
    };
    for (const auto& [object, title] : cases) {
        // The ASSERT stops the test at the first object whose sheet fails to open, before any
        // member is used through a null pointer.
        auto sheet = Open(*object);
        ASSERT_NE(sheet, nullptr) << title;
        EXPECT_EQ(sheet->windowTitle(), title);
        ASSERT_EQ(sheet->Tabs()->count(), 1);
        EXPECT_EQ(sheet->Tabs()->tabText(0), "General");
        EXPECT_TRUE(sheet->OkButton()->isEnabled()) << title;
        // Every numeric edit refuses a twelfth character.
        for (const PageEdit& edit : sheet->Page().Edits()) {
            // Fifteen digits are typed into each edit, and the text that stays must be exactly the
            // edit's own maxLength long, so the limit cuts the input short instead of refusing it.
            Type(*sheet, edit.id, "123456789012345");
            EXPECT_EQ(Edit(*sheet, edit.id)->text().size(), edit.maxLength) << title << edit.id;
        }
    }
}

// With a wave speed of 1, period is 1 / frequency and wave length is speed / frequency: typing 2
// gives 0.5 and 0.5, and typing a wave length of 4 gives frequency 0.25 and period 4.
TEST_F(SheetsTest, TypingAFrequencyRewritesPeriodAndWaveLengthAndOkStoresIt) {
    doc.m_dWaveSpeed = 1;
    auto plane = Make<CWavePlane>();
    plane->m_vPos = CVector2(2, 1.5);
    auto sheet = Open(*plane);
    EXPECT_EQ(sheet->UnitLabel(kCtlPeriod)->text(), "s");
    Type(*sheet, kCtlFrequency, "2");
    EXPECT_EQ(Edit(*sheet, kCtlFrequency)->text(), "2");
    EXPECT_EQ(Edit(*sheet, kCtlPeriod)->text(), "0.5");
    EXPECT_EQ(Edit(*sheet, kCtlWaveLength)->text(), "0.5");
    // The rewritten texts do not couple again: 1 / 0.3333 would turn the typed 3 into 3.0003.
    Type(*sheet, kCtlFrequency, "3");
    EXPECT_EQ(Edit(*sheet, kCtlFrequency)->text(), "3");
    // One third is written with four decimals, while the frequency edit keeps the 3 exactly as it
    // was typed.
    EXPECT_EQ(Edit(*sheet, kCtlPeriod)->text(), "0.3333");
    EXPECT_EQ(Edit(*sheet, kCtlWaveLength)->text(), "0.3333");
    Type(*sheet, kCtlWaveLength, "4");
    EXPECT_EQ(Edit(*sheet, kCtlFrequency)->text(), "0.25");
    EXPECT_EQ(Edit(*sheet, kCtlPeriod)->text(), "4");
    Type(*sheet, kCtlName, "Wave front");
    // OK stores the frequency last derived from the wave length, 0.25, together with the typed
    // name.
    ClickOk(*sheet);
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(plane->m_dFrequency, 0.25);
    EXPECT_EQ(plane->m_strName, "Wave front");
}

// Two bad fields give two lines in the message area, X first and then velocity, joined by a
// newline; OK and Return stay blocked until both lines are gone.
TEST_F(SheetsTest, OkIsDisabledWhileAMessageShowsAndCancelKeepsTheObject) {
    auto observer = Make<CWaveObserver>();
    observer->m_vPos = CVector2(1, 1);
    auto sheet = Open(*observer);
    Type(*sheet, kCtlPosX, "9");
    Type(*sheet, kCtlVelocity, "1000.5");
    EXPECT_EQ(sheet->MessageArea()->text(),
              "X is outside the Workbench!\nVelocity is out of range!");
    EXPECT_FALSE(sheet->OkButton()->isEnabled());
    // Return does not close the sheet either.
    QTest::keyClick(Edit(*sheet, kCtlPosX), Qt::Key_Return);
    EXPECT_TRUE(sheet->isVisible());

    // Correcting X removes only its own line, and OK stays off while the velocity line remains.
    Type(*sheet, kCtlPosX, "2");
    EXPECT_EQ(sheet->MessageArea()->text(), "Velocity is out of range!");
    EXPECT_FALSE(sheet->OkButton()->isEnabled());
    Type(*sheet, kCtlVelocity, "0.5");
    EXPECT_EQ(sheet->MessageArea()->text(), "");
    EXPECT_TRUE(sheet->OkButton()->isEnabled());

    // Cancel leaves the observer exactly as it was when the sheet opened: X is still 1 and the
    // velocity is still 0.1.
    QTest::mouseClick(sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                      Qt::LeftButton);
    EXPECT_EQ(sheet->result(), QDialog::Rejected);
    EXPECT_DOUBLE_EQ(observer->m_vPos.x, 1);
    EXPECT_DOUBLE_EQ(observer->m_dVelocity, 0.1);
}

// Text that cannot be read as a number gives both the parse message and the field's range message.
TEST_F(SheetsTest, TextThatIsNotANumberKeepsTheSheetOpenAndTheObjectUntouched) {
    auto circle = Make<CWaveCircle>();
    circle->m_vPos = CVector2(2, 2);
    circle->m_dRefraction = 1.5;
    auto sheet = Open(*circle);
    Type(*sheet, kCtlRefraction, "abc");
    EXPECT_EQ(sheet->MessageArea()->text(),
              "Please enter a number.\nRefraction angle is out of range!");
    EXPECT_FALSE(sheet->OkButton()->isEnabled());
    QTest::keyClick(Edit(*sheet, kCtlRefraction), Qt::Key_Return);
    EXPECT_TRUE(sheet->isVisible());
    sheet->accept(); // however OK is asked for
    EXPECT_TRUE(sheet->isVisible());
    // The refraction keeps its opening value of 1.5, because a refused sheet writes nothing back.
    EXPECT_EQ(circle->m_dRefraction, 1.5);

    Type(*sheet, kCtlRefraction, "2.5");
    EXPECT_EQ(sheet->MessageArea()->text(), "");
    ClickOk(*sheet);
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_EQ(circle->m_dRefraction, 2.5);
    // The errors appeared only in the message area, and the message sink received nothing.
    EXPECT_TRUE(messages.messages.empty());
}

// Y at 5 is already outside the Workbench when the sheet opens, so the message shows at once and
// OK starts disabled.
TEST_F(SheetsTest, AnObjectOutsideTheWorkbenchOpensWithItsMessage) {
    auto screen = Make<CWaveScreen>();
    ASSERT_TRUE(screen->SetGeometry(CVector2(1, 5), 1, 0));
    auto sheet = Open(*screen);
    EXPECT_EQ(sheet->MessageArea()->text(), "Y is outside the Workbench!");
    EXPECT_FALSE(sheet->OkButton()->isEnabled());
}

// A slit count of 1 disables the distance edit, and 3 enables it again.
TEST_F(SheetsTest, SlitCountEnablesTheDistanceAndTakesTwoCharacters) {
    auto slit = Make<CWaveSlit>();
    ASSERT_TRUE(slit->SetGeometry(CVector2(2, 1), 1, 2, 0.1, 0.1, 0));
    auto sheet = Open(*slit);
    EXPECT_TRUE(Edit(*sheet, kCtlSlitDistance)->isEnabled());
    Type(*sheet, kCtlSlitCount, "1");
    EXPECT_FALSE(Edit(*sheet, kCtlSlitDistance)->isEnabled());
    // The count edit takes two characters, so "113" becomes "11", which is out of range and also
    // makes the slit invalid.
    Type(*sheet, kCtlSlitCount, "113");
    EXPECT_EQ(Edit(*sheet, kCtlSlitCount)->text(), "11");
    EXPECT_EQ(sheet->MessageArea()->text(), "N is out of range!\nInvalid slit!");
    Type(*sheet, kCtlSlitCount, "3");
    EXPECT_TRUE(Edit(*sheet, kCtlSlitDistance)->isEnabled());
    auto* texture = qobject_cast<QComboBox*>(sheet->Control(kCtlTexture));
    // The texture combo's index is stored directly as m_nTexture, so the combo rows follow the
    // slit's texture constants.
    texture->setCurrentIndex(CWaveSlit::kTextureCoarse);
    ClickOk(*sheet);
    EXPECT_EQ(slit->m_nSlits, 3);
    EXPECT_EQ(slit->m_nTexture, CWaveSlit::kTextureCoarse);
}

// Choosing Water, item 1, writes the refraction 1.33 into its edit; 10001 is refused while 10000
// is accepted, so the upper limit includes 10000.
TEST_F(SheetsTest, ChoosingWaterWritesItsIndexAndOkStoresTheBody) {
    auto circle = Make<CWaveCircle>();
    ASSERT_TRUE(circle->SetGeometry(CVector2(2, 1.5), 0.5, CWaveCircle::kShapeFull, 0));
    auto sheet = Open(*circle);
    auto* substance = qobject_cast<QComboBox*>(sheet->Control(kCtlSubstance));
    ASSERT_EQ(substance->count(), 2);
    EXPECT_EQ(substance->itemText(1), "Water");
    substance->setCurrentIndex(1);
    EXPECT_EQ(Edit(*sheet, kCtlRefraction)->text(), "1.33");
    Type(*sheet, kCtlRefraction, "10001");
    EXPECT_EQ(sheet->MessageArea()->text(), "Refraction angle is out of range!");
    Type(*sheet, kCtlRefraction, "10000");
    // The shape redraws the preview at once; the radius does not (the fit keeps its size).
    const QImage full = sheet->Preview()->Picture();
    Type(*sheet, kCtlRadius, "0.75");
    EXPECT_EQ(sheet->Preview()->Picture(), full);
    // Changing the shape to a half disc redraws the preview straight away.
    qobject_cast<QComboBox*>(sheet->Control(kCtlShape))->setCurrentIndex(CWaveCircle::kShapeSemi);
    EXPECT_NE(sheet->Preview()->Picture(), full);
    qobject_cast<QComboBox*>(sheet->Control(kCtlColor))->setCurrentIndex(5);
    ClickOk(*sheet);
    // OK stores the substance, refraction, shape, radius and colour index from the same sheet
    // together.
    EXPECT_EQ(circle->m_nSubstance, 1);
    EXPECT_DOUBLE_EQ(circle->m_dRefraction, 10000);
    EXPECT_EQ(circle->m_nShape, CWaveCircle::kShapeSemi);
    EXPECT_DOUBLE_EQ(circle->m_dRadius, 0.75);
    EXPECT_EQ(circle->m_nColor, 5);
}

// The three vertices lie on a single line; the sheet accepts a height of 1 and closes with
// Accepted, but the polygon's setter refuses the values.
TEST_F(SheetsTest, ARefusingSetterIsReportedAndNothingIsStored) {
    auto flat = Make<CWavePolygon>();
    flat->m_nVertices = 3;
    flat->m_pVertices = {CVector2(-0.5, 0), CVector2(0, 0), CVector2(0.5, 0)};
    flat->m_pTriangles = {{0, 1, 2}};
    flat->m_vPos = CVector2(1, 1);
    auto sheet = Open(*flat);
    EXPECT_EQ(sheet->windowTitle(), "Polygon Properties");
    Type(*sheet, kCtlBodyHeight, "1");
    Type(*sheet, kCtlName, "Raised");
    ASSERT_TRUE(sheet->OkButton()->isEnabled());
    ClickOk(*sheet);
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    // Exactly one message is reported, and the name typed into the same sheet is not stored
    // either.
    EXPECT_EQ(messages.messages, std::vector<std::string>{"Invalid polygon parameter!"});
    EXPECT_EQ(flat->m_strName, "");
}

// Amplitude and phase leave the preview picture as it was, while an end angle of 90 redraws it.
TEST_F(SheetsTest, ThePreviewFollowsOnlyTheEditsThatNameIt) {
    auto sphere = Make<CWaveSphere>();
    sphere->m_vPos = CVector2(2, 1.5);
    auto sheet = Open(*sphere);
    const QImage opened = sheet->Preview()->Picture();
    Type(*sheet, kCtlAmplitude, "2");
    Type(*sheet, kCtlPhase, "45");
    EXPECT_EQ(sheet->Preview()->Picture(), opened);
    Type(*sheet, kCtlEndAngle, "90");
    const QImage quarter = sheet->Preview()->Picture();
    EXPECT_NE(quarter, opened);

    // While a message shows, neither the name nor a colour redraws it.
    Type(*sheet, kCtlPosX, "-1");
    ASSERT_FALSE(sheet->OkButton()->isEnabled());
    qobject_cast<QComboBox*>(sheet->Control(kCtlColor))->setCurrentIndex(6);
    Type(*sheet, kCtlName, "Point");
    EXPECT_EQ(sheet->Preview()->Picture(), quarter);
    // Once X is valid again, the next colour change redraws the picture.
    Type(*sheet, kCtlPosX, "1");
    qobject_cast<QComboBox*>(sheet->Control(kCtlColor))->setCurrentIndex(5);
    EXPECT_NE(sheet->Preview()->Picture(), quarter);
}

// A screen of length 0 turned by 10 previews as a plain fill of (192,192,192), and OK stores it
// with both ends at the same point.
TEST_F(SheetsTest, AZeroLengthScreenPreviewsAsGrey) {
    auto screen = Make<CWaveScreen>();
    ASSERT_TRUE(screen->SetGeometry(CVector2(1, 1), 1, 0));
    auto sheet = Open(*screen);
    Type(*sheet, kCtlScreenLength, "0");
    Type(*sheet, kCtlOrientation, "10");
    // The reference image is built at the picture's own size, so the comparison is pixel for
    // pixel.
    QImage grey(sheet->Preview()->Picture().size(), QImage::Format_RGB32);
    grey.fill(QColor(192, 192, 192));
    EXPECT_EQ(sheet->Preview()->Picture(), grey);
    ClickOk(*sheet);
    EXPECT_EQ(screen->m_vEnd1, screen->m_vEnd2);
}

} // namespace
