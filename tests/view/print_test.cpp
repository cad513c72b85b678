// Printing the Workbench: the page placement, the printed picture with the printing mapping,
// a page on an image and in a PDF file, and that printing leaves the screen alone.

#include "printcheck.h"
#include "viewfixture.h"

#include "objects/wavepolygon.h"
#include "view/printing.h"

#include <QFile>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace {

struct PlacementCase {
    const char* name;
    int hres, vres, width, height;
    double scale;
    QRect expected;
};

class PrintPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PrintPlacementTest, PlacesThePictureInsideTheMargin) {
    const PlacementCase& c = GetParam();
    EXPECT_EQ(PrintPlacement(c.hres, c.vres, c.width, c.height, c.scale), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Figures, PrintPlacementTest,
    ::testing::Values(
        // min(3840 / 400, 5280 / 300) = min(9, 17) = 9.
        PlacementCase{"Default", 4800, 6600, 400, 300, 1.0, QRect(480, 660, 3600, 2700)},
        PlacementCase{"HalfScale", 4800, 6600, 400, 300, 0.5, QRect(480, 660, 1800, 1350)},
        PlacementCase{"DoubleScale", 4800, 6600, 400, 300, 2.0, QRect(480, 660, 7200, 5400)},
        // The height limits: min(3840 / 100, 5280 / 1000) = 5.
        PlacementCase{"Tall", 4800, 6600, 100, 1000, 1.0, QRect(480, 660, 500, 5000)},
        // Exactly 80 % wide: the factor 1.
        PlacementCase{"ExactFit", 4800, 6600, 3840, 300, 1.0, QRect(480, 660, 3840, 300)},
        // Wider than 80 %: reduced to fit (3840 / 7680 = 0.5) instead of a blank page.
        PlacementCase{"TooWide", 4800, 6600, 7680, 600, 1.0, QRect(480, 660, 3840, 300)},
        PlacementCase{"TooWideHalfScale", 4800, 6600, 7680, 600, 0.5, QRect(480, 660, 1920, 150)},
        // Higher than 80 %: 5280 / 10560 = 0.5.
        PlacementCase{"TooHigh", 4800, 6600, 400, 10560, 1.0, QRect(480, 660, 200, 5280)},
        PlacementCase{"NoPicture", 4800, 6600, 0, 300, 1.0, QRect()},
        PlacementCase{"NoPaper", 0, 6600, 400, 300, 1.0, QRect()}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

TEST(PrintPlacement, ReducedPictureKeepsItsAspectAndFits) {
    for (const auto& [width, height] :
         {std::pair{5000, 300}, std::pair{333, 9999}, std::pair{12345, 6789}}) {
        SCOPED_TRACE(width);
        const QRect rc = PrintPlacement(4800, 6600, width, height, 1.0);
        ASSERT_FALSE(rc.isEmpty());
        EXPECT_LE(rc.width(), 3840);
        EXPECT_LE(rc.height(), 5280);
        // One side fills its 80 % within a pixel.
        EXPECT_TRUE(rc.width() >= 3839 || rc.height() >= 5279)
            << rc.width() << " x " << rc.height();
        EXPECT_NEAR(static_cast<double>(rc.width()) / rc.height(),
                    static_cast<double>(width) / height,
                    0.01 * static_cast<double>(width) / height + 2.0 / rc.height());
    }
}

} // namespace

/// A view on a document with one black rectangle from world (1, 0.5) to (2, 1.5) metres.
class ViewPrintTest : public ViewFixture {
protected:
    void SetUp() override {
        MakeView(500, 400);
        auto rect = std::make_unique<CWavePolygon>();
        CViewCore& core = view->Core();
        ASSERT_TRUE(rect->CreateRect(&core, core.WorldToDevice(CVector2(1, 0.5)),
                                     core.WorldToDevice(CVector2(2, 1.5))));
        rect->m_nColor = 0;
        rect->m_strName = "R1";
        doc->AddObject(std::move(rect));
        doc->GetObjects()->SetSelectedAll(false);
    }
};

TEST_F(ViewPrintTest, PictureIsThePrintedRangeFromTheWorldOriginWhateverTheScrolling) {
    struct Case {
        const char* name;
        double zoom;
        CSize printRange;
        QSize size;
        QRect ink; // the rectangle's pixels: x from 100 z to 200 z, y up from the bottom row
    };
    const Case cases[] = {
        {"zoom 1", 1.0, {400, 300}, {400, 300}, QRect(QPoint(100, 149), QPoint(200, 249))},
        {"zoom 2, scrolled",
         2.0,
         {400, 300},
         {800, 600},
         QRect(QPoint(200, 299), QPoint(400, 499))},
        // A smaller range cuts the right and top parts off.
        {"half range", 1.0, {200, 150}, {200, 150}, QRect(QPoint(100, -1), QPoint(200, 99))},
        // A fitted zoom: the whole pixels of 400 x 300 times 1.37, the rectangle at 1.37 times
        // its pixels (y 50 to 150 from the bottom row 410).
        {"zoom 1.37", 1.37, {400, 300}, {548, 411}, QRect(QPoint(137, 204), QPoint(274, 341))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->m_dZoom = c.zoom;
        doc->m_sizePrint = c.printRange;
        view->UpdateScrollBars(10000, -10000);
        const PrintPicture picture = RenderPrintPicture(*view);
        EXPECT_EQ(picture.size, c.size);
        ASSERT_EQ(picture.image.size(), c.size);
        EXPECT_FALSE(picture.smooth);
        const QRect ink = InkBounds(picture.image);
        const QRect expected = c.ink & QRect(QPoint(0, 0), c.size);
        // Within a pixel of the expected edges (the outline's own pixel).
        EXPECT_NEAR(ink.left(), expected.left(), 1);
        EXPECT_NEAR(ink.right(), expected.right(), 1);
        EXPECT_NEAR(ink.top(), expected.top(), 1);
        EXPECT_NEAR(ink.bottom(), expected.bottom(), 1);
        EXPECT_TRUE(IsWhite(picture.image.pixel(5, 5))) << "white background";
    }
}

TEST_F(ViewPrintTest, PageOnAnImageCarriesTheScaledPictureInsideTheMargin) {
    struct Case {
        const char* name;
        double zoom;
        double scale;
        QRect target; // the picture on a 1000 x 1400 printable area
    };
    const Case cases[] = {
        // min(800 / 400, 1120 / 300) = 2.
        {"whole factor", 1.0, 1.0, QRect(100, 140, 800, 600)},
        {"half scale", 1.0, 0.5, QRect(100, 140, 400, 300)},
        // Zoom 4: 1600 x 1200 pixels, wider than 800: reduced by 0.5 instead of a blank page.
        {"too large", 4.0, 1.0, QRect(100, 140, 800, 600)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->m_dZoom = c.zoom;
        doc->m_dPrintScale = c.scale;
        QImage page(1000, 1400, QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            PaintPrintPage(*view, painter, page.size());
        }
        // The black rectangle covers x 1/4 to 1/2 and y 1/6 to 1/2 (from the bottom) of the
        // picture (the caption below it is the page's own).
        const QRect& t = c.target;
        const QRect ink = InkBounds(page.copy(t)).translated(t.topLeft());
        ASSERT_FALSE(ink.isEmpty()) << "the page is blank";
        EXPECT_NEAR(ink.left(), t.left() + t.width() / 4, 3);
        EXPECT_NEAR(ink.right(), t.left() + t.width() / 2, 3);
        EXPECT_NEAR(ink.top(), t.top() + t.height() / 2, 3);
        EXPECT_NEAR(ink.bottom(), t.top() + t.height() * 5 / 6, 3);
        // Inside the rectangle it is black.
        EXPECT_EQ(page.pixel(t.left() + t.width() * 3 / 8, t.top() + t.height() * 2 / 3) & 0xFFFFFF,
                  0u);
    }
}

TEST_F(ViewPrintTest, HugeRangesAreDrawnWithBoundedPixelsAtTheirFullSize) {
    struct Case {
        const char* name;
        double zoom;
        CSize workbench;
        CSize printRange;
        QSize size;
    };
    const Case cases[] = {
        {"largest Workbench at zoom 16", 16.0, {4000, 3000}, {4000, 3000}, {64000, 48000}},
        {"a very wide print range", 1.0, {400, 300}, {1000000, 300}, {1000000, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->m_dZoom = c.zoom;
        doc->m_sizeWorkbench = c.workbench;
        doc->m_sizePrint = c.printRange;
        const PrintPicture picture = RenderPrintPicture(*view);
        EXPECT_EQ(picture.size, c.size);
        ASSERT_FALSE(picture.image.isNull());
        EXPECT_LE(static_cast<long long>(picture.image.width()) * picture.image.height(),
                  kMaxPrintPicturePixels);
        EXPECT_LE(picture.image.width(), kMaxPrintPictureSide);
        EXPECT_LE(picture.image.height(), kMaxPrintPictureSide);
        EXPECT_FALSE(InkBounds(picture.image).isEmpty()) << "the rectangle is in the picture";
    }

    // The largest Workbench at zoom 16 on a 1000 x 1400 area: reduced to 800 x 600 at
    // (100, 140); the rectangle covers x 1/40 to 2/40 and y 1/60 to 3/60 from the bottom.
    doc->m_dZoom = 16;
    doc->m_sizeWorkbench = {4000, 3000};
    doc->m_sizePrint = {4000, 3000};
    QImage page(1000, 1400, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        PaintPrintPage(*view, painter, page.size());
    }
    const QRect target(100, 140, 800, 600);
    const QRect ink = InkBounds(page.copy(target)).translated(target.topLeft());
    ASSERT_FALSE(ink.isEmpty()) << "the page is blank";
    EXPECT_NEAR(ink.left(), 100 + 20, 3);
    EXPECT_NEAR(ink.right(), 100 + 40, 3);
    EXPECT_NEAR(ink.top(), 140 + 600 - 30, 3);
    EXPECT_NEAR(ink.bottom(), 140 + 600 - 10, 3);
}

TEST_F(ViewPrintTest, PrintingLeavesScrollingMappingAndScreenPictureAlone) {
    view->ZoomAt(CPoint(400, 50), false);
    const CPoint scroll = view->ScrollPosition();
    const CPoint mapped = view->Core().WorldToDevice(CVector2(1, 1));
    const QImage screen = view->RenderOffscreen().copy();

    QImage page(500, 700, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        PaintPrintPage(*view, painter, page.size());
    }
    EXPECT_FALSE(view->Core().m_bPrinting);
    EXPECT_EQ(view->ScrollPosition(), scroll);
    EXPECT_EQ(view->Core().WorldToDevice(CVector2(1, 1)), mapped);
    EXPECT_EQ(view->RenderOffscreen(), screen);
}

TEST_F(ViewPrintTest, PdfFileHasOnePageWithThePicture) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("workbench.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    ASSERT_TRUE(PrintWorkbench(*view, printer));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(PdfPageCount(pdf), 1);
    EXPECT_TRUE(PdfHasImage(pdf)) << "the picture is on it";
}

TEST_F(ViewPrintTest, PrintDialogCancelPrintsNothingAndOkPrintsOnePage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "OK" : "Cancel");
        const QString path = dir.filePath(accept ? "ok.pdf" : "cancel.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        bool shown = false;
        WhenWindowAppears<QPrintDialog>([&shown, accept](QPrintDialog* dialog) {
            shown = true;
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
        EXPECT_EQ(PrintWithDialog(*view, printer, nullptr), accept);
        EXPECT_TRUE(shown);
        EXPECT_EQ(QFile::exists(path), accept);
    }
}

TEST_F(ViewPrintTest, PreviewShowsOnePage) {
    QPrinter printer(QPrinter::HighResolution);
    int pages = -1;
    WhenWindowAppears<QPrintPreviewDialog>([&pages](QPrintPreviewDialog* dialog) {
        if (auto* preview = dialog->findChild<QPrintPreviewWidget*>()) {
            preview->updatePreview();
            pages = preview->pageCount();
        }
        dialog->reject();
    });
    PrintPreview(*view, printer, nullptr);
    EXPECT_EQ(pages, 1);
    EXPECT_FALSE(view->Core().m_bPrinting);
}

/// The point source example at accuracy 1, so a run starts fast.
class ViewPrintRunTest : public ViewFixture {
protected:
    void SetUp() override {
        LoadExample("point-source.wve");
        doc->m_nAccuracy = 1;
        doc->m_nDisplayMode = 0;
        MakeView(500, 400);
    }
};

TEST_F(ViewPrintRunTest, WhilePausedTheFieldIsPrintedUnderTheObjects) {
    view->Execute(ViewCommand::Step);
    ASSERT_TRUE(messages.messages.empty()) << messages.messages.front();
    ASSERT_EQ(view->RunState(), 2);

    const PrintPicture picture = RenderPrintPicture(*view);
    EXPECT_TRUE(picture.smooth) << "Greyness is stretched smoothly";
    ASSERT_FALSE(picture.image.isNull());
    // Field greys cover the picture instead of the white of the editing state.
    int grey = 0;
    int samples = 0;
    for (int y = 5; y < picture.image.height(); y += 10)
        for (int x = 5; x < picture.image.width(); x += 10) {
            ++samples;
            if (!IsWhite(picture.image.pixel(x, y)))
                ++grey;
        }
    EXPECT_GT(grey, samples * 9 / 10);
    view->Execute(ViewCommand::Stop);

    const PrintPicture editing = RenderPrintPicture(*view);
    EXPECT_FALSE(editing.smooth);
    int white = 0;
    for (int y = 5; y < editing.image.height(); y += 10)
        for (int x = 5; x < editing.image.width(); x += 10)
            if (IsWhite(editing.image.pixel(x, y)))
                ++white;
    EXPECT_GT(white, samples / 2) << "only the objects on white while editing";
}

/// The longest run of dark pixels (grey below 100) in each column of image.
std::vector<int> LongestDarkRuns(const QImage& image) {
    std::vector<int> runs(static_cast<std::size_t>(image.width()), 0);
    for (int x = 0; x < image.width(); ++x) {
        int run = 0;
        for (int y = 0; y < image.height(); ++y) {
            run = qGray(image.pixel(x, y)) < 100 ? run + 1 : 0;
            runs[static_cast<std::size_t>(x)] = std::max(runs[static_cast<std::size_t>(x)], run);
        }
    }
    return runs;
}

class ViewPrintPreviewTest : public ViewFixture {};

TEST_F(ViewPrintPreviewTest, APageShownSmallKeepsTheLinesOfEveryObject) {
    // The double slit: a plane source (a black line two pixels wide) and a screen (a black
    // hairline), both vertical and about 260 of the picture's 300 rows long.
    LoadExample("double-slit.wve");
    MakeView(500, 400);
    const QSize printable(4800, 6600);
    constexpr double kShown = 0.08; // a page in a preview window of about 500 pixels
    QImage shown(QSize(int(printable.width() * kShown), int(printable.height() * kShown)),
                 QImage::Format_RGB32);
    shown.fill(Qt::white);
    {
        QPainter painter(&shown);
        painter.scale(kShown, kShown);
        PaintPrintPage(*view, painter, printable, PageObjects::AlsoOverPicture);
    }
    const QRect target = PrintPlacement(printable.width(), printable.height(), doc->m_sizePrint.cx,
                                        doc->m_sizePrint.cy, doc->m_dPrintScale);
    const double lineLength = target.height() * kShown * 250.0 / 300.0;
    int longLines = 0;
    for (int run : LongestDarkRuns(shown))
        longLines += run >= lineLength;
    EXPECT_GE(longLines, 2) << "the plane source and the screen are whole";
}

// Printed at 150 dpi, the double slit's walls and screen are at least half a millimetre wide
// (3 device pixels), and below the picture a caption names the document and carries a scale
// bar of a round length.
TEST_F(ViewPrintPreviewTest, PrintedLinesAreHalfAMillimetreWideAndACaptionFollowsThePicture) {
    LoadExample("double-slit.wve");
    doc->SetTitle("double-slit");
    MakeView(500, 400);
    constexpr int kDpi = 150;
    QImage page(1240, 1754, QImage::Format_RGB32); // A4 at 150 dpi
    page.setDotsPerMeterX(static_cast<int>(kDpi / 0.0254));
    page.setDotsPerMeterY(static_cast<int>(kDpi / 0.0254));
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        PaintPrintPage(*view, painter, page.size());
    }
    const QRect target = PrintPlacement(page.width(), page.height(), doc->m_sizePrint.cx,
                                        doc->m_sizePrint.cy, doc->m_dPrintScale);
    ASSERT_FALSE(target.isEmpty());
    const double perMetre = target.width() / 4.0; // the Workbench is 4 m wide
    const auto darkRunAcross = [&](double xMetres, double yMetres) {
        const int y = target.top() + static_cast<int>((3.0 - yMetres) * perMetre);
        const int x0 = target.left() + static_cast<int>(xMetres * perMetre);
        int best = 0, run = 0;
        for (int x = x0 - 15; x <= x0 + 15; ++x) {
            run = qGray(page.pixel(x, y)) < 100 ? run + 1 : 0;
            best = std::max(best, run);
        }
        return best;
    };
    const int halfMillimetre = static_cast<int>(std::ceil(0.5 / 25.4 * kDpi));
    EXPECT_GE(darkRunAcross(3.6, 1.5), halfMillimetre) << "the screen";
    EXPECT_GE(darkRunAcross(1.5, 0.5), halfMillimetre) << "a wall of the slit";
    EXPECT_GE(darkRunAcross(0.5, 1.5), halfMillimetre) << "the plane source";

    // The caption: text and a bar below the picture, inside the page.
    const QRect caption(target.left(), target.bottom() + 2, target.width(), kDpi / 2);
    int dark = 0, longestRow = 0;
    for (int y = caption.top(); y <= caption.bottom(); ++y) {
        int run = 0;
        for (int x = caption.left(); x <= caption.right(); ++x) {
            const bool isDark = qGray(page.pixel(x, y)) < 100;
            dark += isDark ? 1 : 0;
            run = isDark ? run + 1 : 0;
            longestRow = std::max(longestRow, run);
        }
    }
    EXPECT_GT(dark, 200) << "the document's name is written";
    // A bar of one metre (a quarter of the 4 m picture at most, rounded down to 1, 2 or 5).
    EXPECT_NEAR(longestRow, perMetre, 3);
}
