// The run bar's pictures and prompts, the progress window, and the desktop run services'
// sounds, which must never block or fail without a sound device.

#include "viewfixture.h"

#include "view/progressdialog.h"
#include "view/qtrunservices.h"
#include "view/runbar.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include <cmath>
#include <cstdint>
#include <set>

namespace {

// A short mono 16-bit PCM WAV file: a 440 Hz tone of 0.1 s.
QByteArray ToneWav() {
    const int rate = 8000;
    const int samples = rate / 10;
    QByteArray data;
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            data.append(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto put16 = [&](std::uint16_t v) {
        data.append(static_cast<char>(v & 0xff));
        data.append(static_cast<char>(v >> 8));
    };
    data.append("RIFF");
    put32(36 + samples * 2);
    data.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    data.append("data");
    put32(samples * 2);
    for (int i = 0; i < samples; ++i)
        put16(static_cast<std::uint16_t>(
            static_cast<std::int16_t>(8000 * std::sin(6.283185307 * 440 * i / rate))));
    return data;
}

} // namespace

TEST(RunBarTest, PicturesAreBlackOnGreyAndDistinct) {
    std::set<QByteArray> seen;
    for (int i = 0; i < RunBar::kButtonCount; ++i) {
        const QImage picture = RunBar::ButtonPicture(static_cast<RunButton>(i))
                                   .toImage()
                                   .convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(picture.size(), QSize(28, 13));
        int black = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb pixel = picture.pixel(x, y);
                EXPECT_TRUE(pixel == qRgb(0, 0, 0) || pixel == qRgb(192, 192, 192));
                black += pixel == qRgb(0, 0, 0);
            }
        EXPECT_GT(black, 10) << i;
        seen.insert(QByteArray(reinterpret_cast<const char*>(picture.constBits()),
                               static_cast<int>(picture.sizeInBytes())));
    }
    EXPECT_EQ(seen.size(), 4u);
}

TEST(RunBarTest, PicturesForDenseScreensAreDrawnAtTheirDensity) {
    // At two device pixels per pixel every pixel of the plain picture is a 2 x 2 block of the
    // dense one (the shapes lie on whole pixels), drawn sharp: black or grey, nothing between.
    for (int i = 0; i < RunBar::kButtonCount; ++i) {
        const auto button = static_cast<RunButton>(i);
        const QImage plain =
            RunBar::ButtonPicture(button).toImage().convertToFormat(QImage::Format_RGB32);
        const QPixmap densePixmap = RunBar::ButtonPicture(button, 2);
        EXPECT_EQ(densePixmap.devicePixelRatio(), 2.0);
        const QImage dense = densePixmap.toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(dense.size(), QSize(56, 26));
        int differing = 0;
        for (int y = 0; y < dense.height(); ++y)
            for (int x = 0; x < dense.width(); ++x) {
                const QRgb pixel = dense.pixel(x, y);
                EXPECT_TRUE(pixel == qRgb(0, 0, 0) || pixel == qRgb(192, 192, 192));
                differing += pixel != plain.pixel(x / 2, y / 2);
            }
        // The triangles' slanted edges step at the finer pixels.
        EXPECT_LT(differing, dense.width() * dense.height() / 10) << i;
        // The run bar's buttons pick the dense picture on a dense screen.
        RunBar bar;
        const QPixmap shown = bar.Button(button)->icon().pixmap(
            QSize(RunBar::kImageWidth, RunBar::kImageHeight), 2.0);
        EXPECT_EQ(shown.toImage().convertToFormat(QImage::Format_RGB32), dense) << i;
    }
}

class RunBarPromptTest : public ViewFixture {};

TEST_F(RunBarPromptTest, HoveringAButtonShowsItsPromptInTheStatusBar) {
    MakeView();
    QSignalSpy spy(view.get(), &CWaveView::statusMessage);
    const char* const prompts[] = {"Stop the experiment.", "Pause", "Run", "Step forward."};
    const char* const tips[] = {"Stop", "Pause", "Run", "Step"};
    for (int i = 0; i < RunBar::kButtonCount; ++i) {
        QToolButton* button = view->GetRunBar()->Button(static_cast<RunButton>(i));
        EXPECT_EQ(button->toolTip(), tips[i]);
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(button, &enter);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
        ASSERT_EQ(spy.count(), 2 * (i + 1));
        EXPECT_EQ(spy.at(2 * i).at(0).toString(), prompts[i]);
        EXPECT_EQ(spy.at(2 * i + 1).at(0).toString(), "") << "the idle message returns";
    }
}

TEST(ProgressDialogTest, CancelOnlyAsksTheRunToStop) {
    CCalcProgressDialog dialog(3);
    dialog.show();
    EXPECT_EQ(dialog.Maximum(), 60);
    dialog.SetPosition(25);
    EXPECT_EQ(dialog.Position(), 25);
    dialog.SetPosition(100);
    EXPECT_EQ(dialog.Position(), 60);
    EXPECT_TRUE(dialog.Continue());
    // Escape or the window's close button count as Cancel; the window stays.
    dialog.reject();
    EXPECT_FALSE(dialog.Continue());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.CancelButton()->isEnabled());
}

TEST(QtRunServicesTest, SoundsNeverBlockWithOrWithoutTheFile) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    CWaveDoc doc(WaveObjectFactory());
    QtRunServices services(doc, nullptr, true);

    // No run.wav: silent.
    services.StartLoop("run.wav");
    services.StopLoop();
    // With a file: it loops until stopped, whether or not there is a sound device.
    QFile file(folder.filePath("run.wav"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ToneWav());
    file.close();
    services.StartLoop("run.wav");
    QApplication::processEvents();
    services.StopLoop();
    services.StartLoop("run.wav");
    services.PlayNotification();
    // Destroying the services stops a loop that still plays.
    QDir::setCurrent(previous);
    EXPECT_GE(services.WorkerThreads(), 1);
}

TEST(QtRunServicesTest, WorkFilesLiveInTheDocumentsRunFolder) {
    CWaveDoc doc(WaveObjectFactory());
    QtRunServices services(doc, nullptr, false);
    const kw::Result<std::filesystem::path> folder = services.WorkFolder();
    ASSERT_TRUE(folder.ok()) << folder.error();
    EXPECT_EQ(folder.value(), doc.GetRunFolder().Path().value());
    services.RecordWorkFile("sphere1.dta");
    EXPECT_EQ(doc.GetRunFolder().RecordedFiles().count("sphere1.dta"), 1u);
}
