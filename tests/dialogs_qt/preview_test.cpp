// The preview: the object alone, centred and fitted to its share of the picture, drawn on
// grey; nothing for values a check or the object refuses; grey only when there is no size to
// fit; the Workbench's own mapping untouched. Drawn as the sheets draw it, with the Qt canvas.

#include "dialogs/circlepage.h"
#include "dialogs/observerpage.h"
#include "dialogs/pages_fixture.h"
#include "dialogs/polygonpage.h"
#include "dialogs/screenpage.h"
#include "dialogs/slitpage.h"
#include "dialogs/spherepage.h"
#include "objects/wavecircle.h"
#include "objects/waveobserver.h"
#include "objects/wavepolygon.h"
#include "objects/wavescreen.h"
#include "objects/waveslit.h"
#include "objects/wavesphere.h"
#include "qtcanvas/qtcanvas.h"

#include <QImage>
#include <QPainter>

#include <memory>

namespace {

constexpr CSize kPreview{124, 130};
constexpr Colour kUntouched = Rgb(255, 255, 255);

/// The box around every pixel that is not preview grey; empty when all are grey.
CRect DrawnBox(const Image& image) {
    CRect box(image.width, image.height, 0, 0);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.At(x, y) != kPreviewBackground) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box.left < box.right ? box : CRect();
}

/// The preview's picture: a canvas on an image of the preview's size, white before drawing.
class PreviewPicture {
public:
    PreviewPicture() : m_image(kPreview.cx, kPreview.cy, QImage::Format_RGB32) {
        m_image.fill(ToQColor(kUntouched));
    }
    /// The picture drawn by draw on the canvas.
    template <class Draw> PreviewResult Paint(Draw draw) {
        QPainter painter(&m_image);
        QtCanvas canvas(painter);
        return draw(canvas);
    }
    Image GetImage() const { return FromQImage(m_image); }

private:
    QImage m_image;
};

class PreviewTest : public PagesTest {
protected:
    PreviewResult Draw(GeneralPage& page) {
        canvas = std::make_unique<PreviewPicture>();
        return canvas->Paint([&](Canvas& dc) { return page.DrawPreview(dc, kPreview); });
    }

    std::unique_ptr<PreviewPicture> canvas;
};

TEST_F(PreviewTest, AScreenSpansHalfThePreviewHeightWhateverItsLength) {
    auto screen = Make<CWaveScreen>();
    ASSERT_TRUE(screen->SetGeometry(CVector2(3, 2), 1, 0));
    screen->m_bSelected = true;
    for (const char* length : {"1", "0.25", "2.5"}) {
        CScreenPropertyPage page(*screen);
        Type(page, {{kCtlScreenLength, length}});
        ASSERT_EQ(Draw(page), PreviewResult::Drawn) << length;
        const CRect box = DrawnBox(canvas->GetImage());
        // Half of 130 pixels, plus the end dots; centred in the picture.
        EXPECT_NEAR(box.Width(), 65, 6) << length;
        EXPECT_NEAR((box.left + box.right) / 2.0, kPreview.cx / 2.0, 3) << length;
        EXPECT_NEAR((box.top + box.bottom) / 2.0, kPreview.cy / 2.0, 3) << length;
    }
    // The Workbench's mapping and the edited screen stay as they were.
    EXPECT_EQ(doc.m_dWorldScale, 0.02);
    EXPECT_DOUBLE_EQ((screen->m_vEnd1 - screen->m_vEnd2).Length(), 1);
    EXPECT_TRUE(screen->m_bSelected);
}

TEST_F(PreviewTest, FitFactorsOfTheOtherPages) {
    auto sphere = Make<CWaveSphere>();
    sphere->m_vPos = CVector2(1, 1);
    CSpherePropertyPage spherePage(*sphere);
    ASSERT_EQ(Draw(spherePage), PreviewResult::Drawn);
    // The outer aperture arc of 0.6 m spans a third of the height as its radius.
    EXPECT_NEAR(DrawnBox(canvas->GetImage()).Height(), 2 * 130 / 3.0, 5);

    auto rect = Make<CWavePolygon>();
    ASSERT_TRUE(rect->CreateRect(&view, CPoint(100, 100), CPoint(200, 150)));
    CPolygonPropertyPage polygonPage(*rect);
    ASSERT_EQ(Draw(polygonPage), PreviewResult::Drawn);
    CRect box = DrawnBox(canvas->GetImage());
    EXPECT_NEAR(box.Width(), 62, 3);
    EXPECT_NEAR(box.Height(), 31, 3);
    // Width and height change the proportions; the body is copied, never changed.
    Type(polygonPage, {{kCtlBodyWidth, "2"}, {kCtlBodyHeight, "0.25"}});
    ASSERT_EQ(Draw(polygonPage), PreviewResult::Drawn);
    box = DrawnBox(canvas->GetImage());
    EXPECT_NEAR(box.Width(), 62, 3);
    EXPECT_NEAR(box.Height(), 8, 3);
    EXPECT_NEAR(VertexExtent(*rect).x, 1, 1e-12);

    auto circle = Make<CWaveCircle>();
    ASSERT_TRUE(circle->SetGeometry(CVector2(1, 1), 0.3, CWaveCircle::kShapeFull, 0));
    CCirclePropertyPage circlePage(*circle);
    ASSERT_EQ(Draw(circlePage), PreviewResult::Drawn);
    EXPECT_NEAR(DrawnBox(canvas->GetImage()).Height(), 2 * 130 / 3.0, 4);
    // A half disc keeps the radius's size: only half of it is drawn across the direction.
    circlePage.m_nShape = CWaveCircle::kShapeSemi;
    ASSERT_EQ(Draw(circlePage), PreviewResult::Drawn);
    box = DrawnBox(canvas->GetImage());
    EXPECT_NEAR(box.Height(), 2 * 130 / 3.0, 4);
    EXPECT_NEAR(box.Width(), 130 / 3.0, 4);

    auto slit = Make<CWaveSlit>();
    ASSERT_TRUE(slit->SetGeometry(CVector2(1, 1), 2, 2, 0.2, 0.4, 0));
    CSlitPropertyPage slitPage(*slit);
    ASSERT_EQ(Draw(slitPage), PreviewResult::Drawn);
    EXPECT_NEAR(DrawnBox(canvas->GetImage()).Width(), 65, 4);
}

TEST_F(PreviewTest, NothingIsDrawnForRefusedValues) {
    auto slit = Make<CWaveSlit>();
    ASSERT_TRUE(slit->SetGeometry(CVector2(1, 1), 1, 2, 0.1, 0.1, 0));
    CSlitPropertyPage page(*slit);
    Type(page, {{kCtlSlitLength, "0.1"}});
    EXPECT_EQ(Draw(page), PreviewResult::Unchanged);
    EXPECT_EQ(canvas->GetImage().At(kPreview.cx / 2, kPreview.cy / 2), kUntouched);

    auto observer = Make<CWaveObserver>();
    observer->m_vPos = CVector2(1, 1);
    CObserverPropertyPage observerPage(*observer);
    Type(observerPage, {{kCtlPosX, "-1"}});
    observerPage.m_nColor = 3;
    EXPECT_EQ(Draw(observerPage), PreviewResult::Unchanged);
    EXPECT_EQ(canvas->GetImage().At(0, 0), kUntouched);
}

TEST_F(PreviewTest, NoSizeToFitLeavesTheGreyBackground) {
    auto screen = Make<CWaveScreen>();
    ASSERT_TRUE(screen->SetGeometry(CVector2(1, 1), 1, 0));
    CScreenPropertyPage screenPage(*screen);
    // 0 metres, and a length that rounds to 0 pixels.
    for (const char* length : {"0", "0.004"}) {
        Type(screenPage, {{kCtlScreenLength, length}});
        EXPECT_EQ(Draw(screenPage), PreviewResult::Empty) << length;
        EXPECT_EQ(DrawnBox(canvas->GetImage()), CRect()) << length;
    }

    auto observer = Make<CWaveObserver>();
    observer->m_vPos = CVector2(1, 1);
    CObserverPropertyPage observerPage(*observer);
    Type(observerPage, {{kCtlVelocity, "0"}});
    EXPECT_EQ(Draw(observerPage), PreviewResult::Empty);
    Type(observerPage, {{kCtlVelocity, "0.5"}});
    EXPECT_EQ(Draw(observerPage), PreviewResult::Drawn);

    auto circle = Make<CWaveCircle>();
    CCirclePropertyPage circlePage(*circle);
    EXPECT_EQ(Draw(circlePage), PreviewResult::Empty);

    auto rect = Make<CWavePolygon>();
    ASSERT_TRUE(rect->CreateRect(&view, CPoint(100, 100), CPoint(200, 150)));
    CPolygonPropertyPage polygonPage(*rect);
    Type(polygonPage, {{kCtlBodyWidth, "0"}, {kCtlBodyHeight, "0"}});
    EXPECT_EQ(Draw(polygonPage), PreviewResult::Empty);
}

TEST_F(PreviewTest, APageWithoutAViewUsesTheDefaultMapping) {
    CWaveScreen screen;
    ASSERT_TRUE(screen.SetGeometry(CVector2(1, 1), 1, 0));
    CScreenPropertyPage page(screen);
    page.RunChecks();
    EXPECT_EQ(page.m_strError, "");
    ASSERT_EQ(Draw(page), PreviewResult::Drawn);
    EXPECT_NEAR(DrawnBox(canvas->GetImage()).Width(), 65, 6);
}

} // namespace
