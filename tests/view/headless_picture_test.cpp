// owave's pictures against printing: an experiment rendered by `owave render` has exactly the
// pixels of the desktop program's printed picture in every display mode, and labels in any
// script (here "Spalt – Wellenlänge λ") are drawn with real glyphs, never as boxes.

#include "cli/owave_runner.h"
#include "printcheck.h"
#include "viewfixture.h"

#include "field/experiment.h"
#include "model/wavedocfile.h"
#include "objects/wavetext.h"
#include "picture/workbenchpicture.h"
#include "qtcanvas/qtcanvas.h"
#include "view/printing.h"

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <cstdio>
#include <memory>
#include <string>

namespace {

using namespace owave_runner;

const std::string kLabel = "Spalt \xe2\x80\x93 Wellenl\xc3\xa4nge \xce\xbb";

/// A label with text at world (x, y) metres in a 24-pixel font, on the view's mapping.
std::unique_ptr<CWaveText> MakeLabel(CViewCore& core, const std::string& text, double x, double y) {
    auto label = std::make_unique<CWaveText>();
    EXPECT_TRUE(label->CreateAt(&core, core.WorldToDevice(CVector2(x, y))));
    label->m_strName = text;
    label->m_lfFont.lfHeight = -24;
    label->m_nColor = 0;
    return label;
}

/// Where two pictures first differ, or "" when they have the same size and pixels.
std::string FirstDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return "sizes " + std::to_string(a.width()) + "x" + std::to_string(a.height()) + " and " +
               std::to_string(b.width()) + "x" + std::to_string(b.height());
    int differing = 0;
    std::string first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) {
                if (differing++ == 0)
                    first = "pixel " + std::to_string(x) + "," + std::to_string(y);
            }
    return differing == 0 ? "" : std::to_string(differing) + " pixels differ, first " + first;
}

struct ModeCase {
    const char* option;
    int mode;
};

/// The point source example at accuracy 1 with the label, saved for owave and shown in a view.
class HeadlessPictureTest : public ViewFixture, public ::testing::WithParamInterface<ModeCase> {
protected:
    void SetUp() override {
        LoadExample("point-source.wve");
        doc->m_nAccuracy = 1;
        doc->m_nDisplayMode = GetParam().mode;
        MakeView(500, 400);
        doc->AddObject(MakeLabel(view->Core(), kLabel, 0.3, 2.8));
        doc->GetObjects()->SetSelectedAll(false);
        ASSERT_TRUE(SaveWaveDocFile(*doc, scratch / "label.wve").ok());
    }

    ScratchDir scratch{std::string("picture-") + GetParam().option};
};

TEST_P(HeadlessPictureTest, OwaveRenderGivesThePrintedPicturePixelForPixel) {
    // Two steps: paused at a time that is not 0.
    view->Execute(ViewCommand::Step);
    view->Execute(ViewCommand::Step);
    ASSERT_TRUE(messages.messages.empty()) << messages.messages.front();
    ASSERT_EQ(view->RunState(), 2);
    ASSERT_GT(view->RunTime(), 0.0);
    const PrintPicture printed = RenderPrintPicture(*view);
    ASSERT_EQ(printed.image.size(), QSize(400, 300));

    char time[64];
    std::snprintf(time, sizeof time, "%.17g", view->RunTime());
    const auto png = scratch / "label.png";
    const Result r = RunOwave({"render", (scratch / "label.wve").string(), "--time", time, "--mode",
                               GetParam().option, "--accuracy", "1", "--out", png.string()},
                              scratch.Path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QImage rendered(QString::fromStdString(png.string()));
    ASSERT_FALSE(rendered.isNull());
    EXPECT_EQ(FirstDifference(rendered, printed.image), "");
    // The field is in the picture: it is not the objects alone, as printed while editing.
    view->Execute(ViewCommand::Stop);
    const PrintPicture editing = RenderPrintPicture(*view);
    EXPECT_NE(FirstDifference(rendered, editing.image), "");
}

INSTANTIATE_TEST_SUITE_P(Modes, HeadlessPictureTest,
                         ::testing::Values(ModeCase{"greyness", CWaveExperiment::kGreyness},
                                           ModeCase{"cophaseline", CWaveExperiment::kCophaseline},
                                           ModeCase{"contour", CWaveExperiment::kContour}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) {
                             return std::string(info.param.option);
                         });

/// The picture of a Workbench that holds one label, drawn as owave and printing draw it.
QImage LabelPicture(const std::string& text) {
    CWaveDoc doc(WaveObjectFactory());
    CViewCore core(&doc);
    doc.SetView(&core);
    // Text is measured on the Qt canvas, as in the desktop program and in owave.
    QImage measureImage(8, 8, QImage::Format_RGB32);
    QPainter measurePainter(&measureImage);
    QtCanvas measure(measurePainter);
    core.m_pMeasureCanvas = &measure;
    doc.AddObject(MakeLabel(core, text, 0.1, 2.9));
    doc.GetObjects()->SetSelectedAll(false);
    WorkbenchPictureRequest request;
    request.range = QSize(400, 300);
    QImage picture = DrawWorkbenchPicture(doc, core, request);
    core.m_pMeasureCanvas = nullptr;
    return picture;
}

TEST(LabelGlyphs, EveryCharacterOfALabelHasAGlyphAndIsDrawn) {
    // The label's font resolves every character to a real glyph, through fallback fonts where
    // needed (glyph 0 is the box of a missing character).
    LogFont font;
    font.lfHeight = -24;
    QTextLayout layout(QString::fromStdString(kLabel), ToQFont(font));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int glyphs = 0;
    for (const QGlyphRun& run : layout.glyphRuns())
        for (const quint32 index : run.glyphIndexes()) {
            ++glyphs;
            EXPECT_NE(index, 0u) << "a character of the label has no glyph";
        }
    EXPECT_EQ(glyphs, QString::fromStdString(kLabel).size());

    // Each character beyond ASCII is drawn with ink, and unlike a character that no font has.
    const QImage missing = LabelPicture("\xcd\xb8"); // U+0378, unassigned
    for (const char* character : {"\xe2\x80\x93", "\xc3\xa4", "\xce\xbb"}) {
        SCOPED_TRACE(character);
        const QImage drawn = LabelPicture(character);
        EXPECT_FALSE(InkBounds(drawn).isEmpty());
        EXPECT_NE(drawn, missing);
    }
    // The whole label is as wide as the font measures it, within the glyphs' side bearings.
    const QRect ink = InkBounds(LabelPicture(kLabel));
    const int advance =
        QFontMetrics(ToQFont(font)).horizontalAdvance(QString::fromStdString(kLabel));
    EXPECT_NEAR(ink.width(), advance, 6);
}

} // namespace
