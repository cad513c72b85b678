// File Revert: the question, then a never-saved document replaced by a new empty one, a saved
// one reloaded from its file with every change dropped, and a file that can no longer be read
// leaving the document open.

#include "app/childframe.h"
#include "app/mainframe.h"
#include "model/wavedoc.h"
#include "model/waveobj.h"
#include "objects/registry.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

/// What a message box showed, and how it was answered.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

/// Answers the next modal message boxes in order, one button each, and records them.
class BoxAnswerer {
public:
    // Starts a 10 ms timer at construction, so the answerer must exist before the action that
    // opens a box runs; the timer keeps firing inside the modal box's own event loop, which is how
    // a blocking box gets answered.
    explicit BoxAnswerer(std::vector<QMessageBox::StandardButton> answers)
        : m_answers(std::move(answers)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(10);
    }

    // One entry per box that was answered, in the order the boxes appeared.
    std::vector<SeenBox> seen;

private:
    void Poll() {
        // Only a visible QMessageBox that is the active modal widget counts; any other modal
        // widget, or an exhausted answer list, makes the poll do nothing, so such boxes are left
        // unanswered.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || m_next >= m_answers.size())
            return;
        // Recorded before the click, because the box can close as soon as it is answered.
        seen.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons()});
        // If the box lacks the requested button, it is rejected instead, and the answer is still
        // used up; for example, asking for Ok on a Yes|No box rejects it.
        if (QAbstractButton* button = box->button(m_answers[m_next]))
            button->click();
        else
            box->reject();
        ++m_next;
    }

    std::vector<QMessageBox::StandardButton> m_answers;
    // Index of the next answer; it equals m_answers.size() once every answer is used.
    std::size_t m_next = 0;
    QTimer m_timer;
};

// Matches the exact menu text, mnemonic ampersand included, and returns null if no child action
// has that text.
QAction* RevertAction(CMainFrame& frame) {
    for (QAction* action : frame.findChildren<QAction*>())
        if (action->text() == "Re&vert")
            return action;
    return nullptr;
}

// Lets deferred deletions of closed windows happen.
void Settle() {
    // Repeated so that events posted while earlier ones are handled also get their turn; three
    // rounds is a fixed bound, not a wait until idle.
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

// Keeps the document's object order, so comparing two results checks order as well as content.
std::vector<std::string> Names(const CWaveDoc& doc) {
    std::vector<std::string> names;
    for (const auto& obj : doc.GetObjects()->Objects())
        names.push_back(obj->m_strName);
    return names;
}

/// A main window and a copy of an example experiment in a folder of its own.
class RevertTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("experiment.wve");
        // Each test works on its own copy, so edits and spoiled files never touch the example
        // itself.
        ASSERT_TRUE(QFile::copy(QString(KW_EXAMPLES_DIR) + "/double-slit.wve", path));
        frame.show();
    }

    void TearDown() override {
        // Closes without the save question, since no answerer exists here to dismiss that modal
        // box for a modified document.
        for (CChildFrame* child : frame.Children())
            child->CloseWithoutAsking();
        Settle();
    }

    // Triggers Revert through the File menu's action with answers for the boxes it shows.
    std::vector<SeenBox> Revert(std::vector<QMessageBox::StandardButton> answers) {
        // Refreshes menu enablement first, because the action's enabled state is checked before it
        // is triggered.
        frame.UpdateMenus();
        QAction* revert = RevertAction(frame);
        EXPECT_NE(revert, nullptr);
        if (!revert)
            return {};
        // Triggering a disabled QAction does nothing, so a failure here explains why no box was
        // seen.
        EXPECT_TRUE(revert->isEnabled()) << "Revert is enabled for a modified document";
        // Created just before trigger(), so its timer runs while the modal question blocks inside
        // trigger().
        BoxAnswerer answerer(std::move(answers));
        revert->trigger();
        // Lets a replaced window be deleted before returning, so the tests' QPointer checks see
        // null.
        Settle();
        return answerer.seen;
    }

    QTemporaryDir dir;
    QString path;
    CMainFrame frame;
};

TEST_F(RevertTest, AsksFirstAndNoKeepsEverything) {
    CChildFrame* child = frame.OpenFile(path);
    ASSERT_NE(child, nullptr);
    CWaveDoc* doc = child->GetDocument();
    const std::vector<std::string> names = Names(*doc);
    ASSERT_FALSE(names.empty());
    doc->GetObjects()->SetSelectedAll(true);
    // Deleting every object is the unsaved change that Revert would drop.
    doc->DeleteSelectedObjects();

    const std::vector<SeenBox> seen = Revert({QMessageBox::No});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "Kestro Orvendale Waves");
    EXPECT_EQ(seen[0].text, "Revert to the previously saved version?");
    EXPECT_EQ(seen[0].icon, QMessageBox::Warning);
    EXPECT_EQ(seen[0].buttons, QMessageBox::Yes | QMessageBox::No);

    ASSERT_EQ(frame.Children().size(), 1);
    EXPECT_EQ(frame.Children()[0], child);
    EXPECT_TRUE(doc->GetObjects()->IsEmpty());
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(RevertTest, SavedDocumentIsReloadedFromDiskDroppingChanges) {
    CChildFrame* opened = frame.OpenFile(path);
    ASSERT_NE(opened, nullptr);
    // A QPointer turns null when the window is deleted, which shows the old window was destroyed
    // rather than reused.
    QPointer<CChildFrame> child = opened;
    CWaveDoc* doc = opened->GetDocument();
    const std::vector<std::string> names = Names(*doc);
    const double zoom = doc->SavedZoom();
    ASSERT_FALSE(names.empty());
    doc->GetObjects()->SetSelectedAll(true);
    doc->DeleteSelectedObjects();
    // Doubles the zoom and sets the modified flag explicitly; the reload must bring back the zoom
    // stored in the file.
    doc->m_dZoom = zoom * 2;
    doc->SetModifiedFlag(true);

    const std::vector<SeenBox> seen = Revert({QMessageBox::Yes});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(child.isNull()) << "the old window went with its document";
    const QList<CChildFrame*> children = frame.Children();
    ASSERT_EQ(children.size(), 1);
    CWaveDoc* reloaded = children[0]->GetDocument();
    EXPECT_EQ(Names(*reloaded), names);
    EXPECT_EQ(reloaded->SavedZoom(), zoom) << "the file's zoom (the view shows its own fit)";
    EXPECT_FALSE(reloaded->IsModified());
    EXPECT_EQ(children[0]->FilePath(), QFileInfo(path).absoluteFilePath());
    EXPECT_EQ(frame.ActiveChild(), children[0]);
}

TEST_F(RevertTest, NeverSavedDocumentIsReplacedByANewEmptyOne) {
    QPointer<CChildFrame> child = frame.NewDocument();
    ASSERT_FALSE(child.isNull());
    // Edited, but never saved.
    CWaveDoc* doc = child->GetDocument();
    // One added object and a zoom of 4 make this document differ from a fresh one in both contents
    // and zoom.
    doc->AddObject(CreateWaveObject("CWaveSphere"));
    ASSERT_EQ(doc->GetObjects()->GetCount(), 1u);
    doc->m_dZoom = 4;

    const std::vector<SeenBox> seen = Revert({QMessageBox::Yes});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(child.isNull());
    const QList<CChildFrame*> children = frame.Children();
    ASSERT_EQ(children.size(), 1);
    CWaveDoc* fresh = children[0]->GetDocument();
    EXPECT_TRUE(fresh->GetObjects()->IsEmpty());
    EXPECT_FALSE(fresh->IsModified());
    // The replacement starts at zoom 1.0 even though this document had been set to 4.
    EXPECT_EQ(fresh->SavedZoom(), 1.0);
    EXPECT_TRUE(children[0]->FilePath().isEmpty());
    EXPECT_TRUE(children[0]->windowTitle().startsWith("Untitled-"))
        << children[0]->windowTitle().toStdString();
}

TEST_F(RevertTest, UnreadableFileKeepsTheDocumentOpen) {
    struct Case {
        const char* name;
        std::function<void(const QString&)> spoil;
    };
    // Two ways the file becomes unreadable after it was opened: it is gone, or its contents are
    // not an experiment.
    const Case cases[] = {
        {"file removed", [](const QString& file) { QFile::remove(file); }},
        {"file damaged",
         [](const QString& file) {
             QFile out(file);
             // An ASSERT here returns only from the lambda, so the loop still runs Revert on a
             // file that may be unspoiled.
             ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
             out.write("not an experiment");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed first because QFile::copy does not overwrite, and the previous case left a
        // missing or damaged file.
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(QString(KW_EXAMPLES_DIR) + "/double-slit.wve", path));
        CChildFrame* opened = frame.OpenFile(path);
        ASSERT_NE(opened, nullptr);
        QPointer<CChildFrame> child = opened;
        CWaveDoc* doc = opened->GetDocument();
        doc->GetObjects()->SetSelectedAll(true);
        doc->DeleteSelectedObjects();
        c.spoil(path);

        // Yes answers the question, and Ok dismisses the error box that follows the failed read.
        const std::vector<SeenBox> seen = Revert({QMessageBox::Yes, QMessageBox::Ok});
        ASSERT_EQ(seen.size(), 2u) << "the question, then why the file cannot be read";
        EXPECT_FALSE(seen[1].text.isEmpty());
        ASSERT_FALSE(child.isNull()) << "the edited document is not lost";
        EXPECT_EQ(frame.Children().size(), 1);
        EXPECT_TRUE(child->GetDocument()->IsModified());
        EXPECT_TRUE(child->GetDocument()->GetObjects()->IsEmpty());
        EXPECT_EQ(child->FilePath(), QFileInfo(path).absoluteFilePath());
        // Closed inside the loop so each case starts with only its own window, which the size
        // check of 1 relies on.
        child->CloseWithoutAsking();
        Settle();
    }
}

} // namespace
