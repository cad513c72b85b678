// File, Examples: the gallery lists every shipped example with a rendered thumbnail and its
// lines; opening one makes an untitled, unmodified copy; the first start without a file shows
// the gallery once, and tests, snapshots and later starts do not.
#include "app/childframe.h"
#include "app/examplegallery.h"
#include "app/mainframe.h"
#include "app/waveapp.h"
#include "appstart.h"
#include "model/wavedoc.h"
#include "model/wavedocfile.h"
#include "objects/registry.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Clears every value the program keeps in its settings store, so this test starts with no record
// of an earlier start and leaves none behind.
void ClearSettings() {
    QSettings("Kestro", "Kestro Orvendale Waves").clear();
}

// Finds an entry of the File menu by its exact text, including the ampersand. It returns null when
// there is no "&File" menu or no such entry, and callers assert on that.
QAction* FileMenuAction(CMainFrame& frame, const QString& text) {
    for (QAction* menu : frame.menuBar()->actions())
        if (menu->text() == "&File")
            for (QAction* action : menu->menu()->actions())
                if (action->text() == text)
                    return action;
    return nullptr;
}

} // namespace

TEST(ExampleGallery, ListsEveryShippedExampleWithItsLinesAndItsBytes) {
    // Sorted by name so that, once the catalogued names are sorted too, the two lists can be
    // compared element by element.
    const QStringList shipped = QDir(KW_EXAMPLES_DIR).entryList({"*.wve"}, QDir::Files, QDir::Name);
    QStringList listed;
    for (const ExampleEntry& example : Examples()) {
        SCOPED_TRACE(example.file.toStdString());
        listed << example.file;
        EXPECT_FALSE(example.title.isEmpty());
        EXPECT_FALSE(example.description.isEmpty());
        EXPECT_FALSE(example.teaches.isEmpty());
        // The embedded bytes are those of the file in res/examples.
        QFile file(QString(KW_EXAMPLES_DIR) + "/" + example.file);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Wrapping the embedded vector in a QByteArray lets EXPECT_EQ compare it with the file on
        // disk and print both sides on a mismatch.
        const std::vector<unsigned char> embedded = ExampleBytes(example.file);
        EXPECT_EQ(
            QByteArray(reinterpret_cast<const char*>(embedded.data()), qsizetype(embedded.size())),
            bytes);
    }
    // Examples() keeps gallery order, not name order, so the names are sorted first. A duplicated,
    // missing or extra entry then shows as a list mismatch.
    listed.sort();
    EXPECT_EQ(listed, shipped) << "every example once, and no other";
    // An unknown name gives an empty vector and a null image rather than an error.
    EXPECT_TRUE(ExampleBytes("missing.wve").empty());
    EXPECT_TRUE(ExampleThumbnail("missing.wve").isNull());
}

TEST(ExampleGallery, ThumbnailsAreTheWorkbenchPicturesMadeOnce) {
    // Holds the raw pixel data of each thumbnail. Identical pictures collapse into one entry, so
    // two examples that render alike leave the count below the number of examples.
    QSet<QByteArray> distinct;
    for (const ExampleEntry& example : Examples()) {
        SCOPED_TRACE(example.file.toStdString());
        const QImage thumbnail = ExampleThumbnail(example.file, QSize(200, 150));
        ASSERT_FALSE(thumbnail.isNull());
        // A 400 x 300 Workbench scaled into 200 x 150.
        EXPECT_EQ(thumbnail.size(), QSize(200, 150));
        // White paper with the objects in dark ink.
        const QImage rgb = thumbnail.convertToFormat(QImage::Format_RGB32);
        // A grey above 240 counts as paper and a grey below 128 as ink; greys in between count as
        // neither. At 200 x 150 that is 30000 pixels, of which more than 15000 must be paper.
        int white = 0, dark = 0;
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x) {
                const int grey = qGray(rgb.pixel(x, y));
                white += grey > 240;
                dark += grey < 128;
            }
        EXPECT_GT(white, rgb.width() * rgb.height() / 2);
        EXPECT_GT(dark, 20) << "the objects are drawn";
        distinct.insert(QByteArray(reinterpret_cast<const char*>(rgb.constBits()),
                                   qsizetype(rgb.sizeInBytes())));
        // Rendered once: the second call gives the same picture data.
        EXPECT_EQ(ExampleThumbnail(example.file, QSize(200, 150)).constBits(),
                  thumbnail.constBits());
    }
    EXPECT_EQ(distinct.size(), Examples().size());
}

TEST(ExampleGallery, FileExamplesOpensAnUntitledCopyOfTheChosenExample) {
    CMainFrame frame;
    frame.resize(1200, 900);
    frame.show();
    // The empty document of the program's start, untouched: the example takes its place.
    frame.NewDocument();
    QAction* examples = FileMenuAction(frame, "E&xamples...");
    ASSERT_NE(examples, nullptr);
    // Checked before anything is triggered, while the only document is the empty one.
    EXPECT_TRUE(examples->isVisible() && examples->isEnabled()) << "also without documents";
    examples->trigger();
    auto* gallery = qobject_cast<CExampleGallery*>(frame.ExampleGallery());
    ASSERT_NE(gallery, nullptr);
    EXPECT_TRUE(gallery->isVisible());
    // A second trigger must bring back the open gallery, not build another.
    examples->trigger();
    EXPECT_EQ(frame.ExampleGallery(), gallery) << "one gallery at a time";

    QListWidget* list = gallery->List();
    ASSERT_EQ(list->count(), Examples().size());
    int row = -1;
    for (int i = 0; i < list->count(); ++i) {
        EXPECT_FALSE(list->item(i)->icon().isNull());
        // Row i must show Examples()[i]'s title and its teaches text, so the list keeps catalogue
        // order and the row found below opens that entry.
        EXPECT_TRUE(list->item(i)->text().startsWith(Examples()[i].title));
        EXPECT_TRUE(list->item(i)->text().contains(Examples()[i].teaches));
        if (Examples()[i].file == "double-slit.wve")
            row = i;
    }
    ASSERT_GE(row, 0);
    list->setCurrentRow(row);
    // The click opens the current row. Processing events lets the gallery close or be deleted
    // before the checks that follow.
    QTest::mouseClick(gallery->OpenButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(frame.ExampleGallery() == nullptr || !frame.ExampleGallery()->isVisible());

    // Only one child remains, so the untouched empty document was replaced rather than kept beside
    // the example.
    ASSERT_EQ(frame.Children().size(), 1);
    CChildFrame* child = frame.Children().front();
    CWaveDoc* doc = child->GetDocument();
    EXPECT_TRUE(child->FilePath().isEmpty()) << "an untitled copy: Save asks for a name";
    EXPECT_FALSE(doc->IsModified());
    // rfind(prefix, 0) == 0 is a starts-with test. The title is the file name without ".wve",
    // followed by two spaces and an opening parenthesis.
    EXPECT_EQ(doc->GetTitle().rfind("double-slit  ( ", 0), 0u) << doc->GetTitle();
    // A separate load from disk gives the reference that the opened copy must match byte for byte
    // when saved.
    CWaveDoc shipped(WaveObjectFactory());
    ASSERT_TRUE(LoadWaveDocFile(shipped, std::string(KW_EXAMPLES_DIR) + "/double-slit.wve").ok());
    EXPECT_EQ(doc->GetObjects()->GetCount(), shipped.GetObjects()->GetCount());
    EXPECT_EQ(doc->SaveToBytes(), shipped.SaveToBytes()) << "the example's own contents";

    EXPECT_TRUE(child->isMaximized()) << "the only window";

    // TryOpenExample reports a failure as a Result with a non-empty message, while OpenExample
    // gives a pointer that callers test against null.
    const kw::Result<CChildFrame*> missing = frame.TryOpenExample("missing.wve");
    EXPECT_FALSE(missing.ok());
    EXPECT_FALSE(missing.error().empty());
    // A document in use stays: the next example opens beside it.
    CChildFrame* second = frame.OpenExample("point-source.wve");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(frame.Children().size(), 2);
    // So does an empty one that was edited (and undone).
    for (CChildFrame* c : frame.Children())
        c->CloseWithoutAsking();
    // Closed children are deleted later. Delivering those deletions here empties Children(), so
    // the new document is the only one.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CChildFrame* fresh = frame.NewDocument();
    // Taking an undo snapshot marks the empty document as edited while leaving it empty, so the
    // example opens beside it instead of replacing it.
    fresh->GetDocument()->SaveUndoSnapshot();
    ASSERT_NE(frame.OpenExample("doppler.wve"), nullptr);
    EXPECT_EQ(frame.Children().size(), 2);
    for (CChildFrame* c : frame.Children())
        c->CloseWithoutAsking();
    frame.close();
}

TEST(ExampleGallery, TheFirstStartWithoutAFileShowsItOnce) {
    // The four starts share the settings store, so their order is part of the test. The third
    // start still shows the gallery, so neither a test start nor a start with a file may record a
    // first start. The fourth start sees what the third left.
    ClearSettings();
    struct Start {
        const char* label;
        bool interactive;
        bool withFile;
        bool shows;
    };
    // In order: a test's start, a start with a file, the first interactive start, the next.
    const Start starts[] = {{"test start", false, false, false},
                            {"with a file", true, true, false},
                            {"first start", true, false, true},
                            {"second start", true, false, false}};
    for (const Start& start : starts) {
        SCOPED_TRACE(start.label);
        AppOptions options;
        // False here stands for a test's or snapshot's start, which must never show the gallery.
        options.examplesAtFirstStart = start.interactive;
        if (start.withFile)
            options.file = QString(KW_EXAMPLES_DIR) + "/point-source.wve";
        CWaveApp app;
        QString error;
        // Each start is expected to return -1. On any other value the error text StartStatus
        // filled in is printed.
        ASSERT_EQ(StartStatus(app, options, &error), -1) << error.toStdString();
        QWidget* gallery = app.MainFrame()->ExampleGallery();
        EXPECT_EQ(gallery != nullptr && gallery->isVisible(), start.shows);
        // Everything is closed so that the next CWaveApp builds a new main frame.
        for (CChildFrame* c : app.MainFrame()->Children())
            c->CloseWithoutAsking();
        app.MainFrame()->close();
    }
    ClearSettings();
}
