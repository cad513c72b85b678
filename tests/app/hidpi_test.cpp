// High-density screens: at two device pixels per pixel the program draws at the screen's
// density (the snapshot has twice the pixels and a one-pixel line stays one device pixel,
// not a scaled-up picture), and the tool bar's pictures are drawn for the density.
#include "app/toolbaricons.h"
#include "model/wavedoc.h"
#include "model/wavedocfile.h"
#include "objects/registry.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The Workbench's background grey.
bool IsBackground(QRgb pixel) {
    return qRed(pixel) == 192 && qGreen(pixel) == 192 && qBlue(pixel) == 192;
}

bool IsBlack(QRgb pixel) {
    return qRed(pixel) < 40 && qGreen(pixel) < 40 && qBlue(pixel) < 40;
}

} // namespace

TEST(HighDensity, ToolBarPicturesAreDrawnAtTheScreensDensity) {
    for (int i = 0; i < kToolBarIconCount; ++i) {
        SCOPED_TRACE(i);
        const QIcon icon = ToolBarIcon(i);
        for (int ratio : {1, 2, 3}) {
            const QPixmap pixmap = icon.pixmap(QSize(16, 16), ratio);
            EXPECT_EQ(pixmap.size(), QSize(16 * ratio, 16 * ratio)) << ratio;
            EXPECT_EQ(pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                      ToolBarImage(i, 16 * ratio))
                << "drawn at " << ratio << " device pixels per pixel, not scaled";
        }
    }
}

TEST(HighDensity, TheSnapshotAtScaleTwoHasTwiceThePixelsAndHairlineEdges) {
    // A wide Workbench: fitted to the window's width, its top edge (a black one-pixel line)
    // runs through the grey of the Workbench rectangle.
    QTemporaryDir dir;
    const QString file = dir.filePath("wide.wve");
    {
        CWaveDoc doc(WaveObjectFactory());
        doc.m_sizeWorkbench = {400, 100};
        ASSERT_TRUE(SaveWaveDocFile(doc, file.toStdString()).ok());
    }
    QImage pictures[2];
    for (int scale : {1, 2}) {
        const QString out = dir.filePath(QString("scale%1.png").arg(scale));
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QT_SCALE_FACTOR", QString::number(scale));
        program.setProcessEnvironment(env);
        program.start(KW_DESKTOP_PROGRAM, {file, "--snapshot", out, "--size", "800x600"});
        ASSERT_TRUE(program.waitForFinished(60000));
        ASSERT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        pictures[scale - 1] = QImage(out).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(pictures[scale - 1].isNull());
    }
    EXPECT_EQ(pictures[0].size(), QSize(800, 600));
    EXPECT_EQ(pictures[1].size(), QSize(1600, 1200));

    // Down the middle column: horizontal black lines between greys (the Workbench's top edge,
    // the ruler's base line). At scale 2 each is one device pixel thick: the view drew at the
    // screen's density instead of scaling a picture up.
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        const QImage& image = pictures[scale - 1];
        const int x = image.width() / 2;
        auto lineRow = [&](int y) {
            return IsBlack(image.pixel(x, y)) && IsBlack(image.pixel(x - 5, y)) &&
                   IsBlack(image.pixel(x + 5, y));
        };
        int lines = 0;
        for (int y = 1; y + 1 < image.height(); ++y) {
            if (!lineRow(y))
                continue;
            int thickness = 0;
            while (y + thickness < image.height() && lineRow(y + thickness))
                ++thickness;
            if (IsBackground(image.pixel(x, y - 1)) &&
                IsBackground(image.pixel(x, y + thickness))) {
                ++lines;
                EXPECT_EQ(thickness, 1) << "at y " << y;
            }
            y += thickness;
        }
        EXPECT_GE(lines, 1) << "the Workbench's top edge, between greys";
    }
}
