// The main window as a teacher uses it, driven with real key and mouse events: Save, Undo and
// Revert after a drag or a nudge; every shortcut with one owner; Quit; the Window menu; the
// status bar; dropped files; the caption.
#include "app/childframe.h"
#include "app/mainframe.h"
#include "appstart.h"
#include "model/wavedoc.h"
#include "model/wavedocfile.h"
#include "objects/registry.h"
#include "objects/wavecircle.h"
#include "view/runbar.h"
#include "view/waveview.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

namespace {

/// A shown, active main window; documents are closed without questions at the end.
class ClassroomTest : public ::testing::Test {
protected:
    // The window gets a fixed size, is shown, and is made active, and the test waits until it is
    // active, so that key clicks reach this window and its window-wide shortcuts.
    void SetUp() override {
        frame.resize(1280, 1024);
        frame.show();
        QApplication::setActiveWindow(&frame);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    }
    // Each document is closed without the question box, so a modified document cannot stop the
    // teardown; deferred deletions are delivered before the frame itself closes.
    void TearDown() override {
        for (CChildFrame* c : frame.Children())
            c->CloseWithoutAsking();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frame.close();
    }

    /// Opens a copy of an example (so that Save may write it).
    CChildFrame* OpenCopy(const char* name) {
        // Any copy left by an earlier call is removed first, because QFile::copy does not
        // overwrite an existing file.
        const QString path = dir.filePath(name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(Example(name), path));
        // The copy is made writable by its owner, so that Save can write it whatever permissions
        // the example had.
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        CChildFrame* child = frame.OpenFile(path);
        EXPECT_NE(child, nullptr);
        // Lets the frame handle the new child before the caller uses it.
        QApplication::processEvents();
        return child;
    }

    /// The widget point of a world point in child's view.
    static QPoint At(CChildFrame* child, CVector2 v) {
        // Turns a world point into widget coordinates: WorldToDevice gives the logical point, and
        // the scroll position is subtracted from it. For example, logical (300, 200) with the view
        // scrolled to (100, 0) gives the widget point (200, 200).
        CWaveView* view = child->GetView();
        const CPoint logical = view->Core().WorldToDevice(v);
        const CPoint scroll = view->ScrollPosition();
        return {logical.x - scroll.x, logical.y - scroll.y};
    }
    static void Send(CWaveView* view, QEvent::Type type, QPoint p, Qt::MouseButton button,
                     Qt::MouseButtons buttons) {
        // The global position comes from mapToGlobal, and sendEvent delivers the event at once, so
        // the view has handled it when Send returns.
        QMouseEvent event(type, QPointF(p), QPointF(view->mapToGlobal(p)), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    }
    /// A press, two moves and a release, as the window system sends a drag.
    static void Drag(CWaveView* view, QPoint a, QPoint b) {
        // The left button is held through both moves, and the release reports no buttons still
        // held, as a real drag would.
        Send(view, QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
        Send(view, QEvent::MouseMove, (a + b) / 2, Qt::NoButton, Qt::LeftButton);
        Send(view, QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton);
        Send(view, QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
    }
    /// A key pressed where the user's keyboard focus is.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Falls back to the frame when no widget has focus; processing events afterwards lets any
        // work queued by the key run before the test checks the result.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &frame;
        QTest::keyClick(target, Qt::Key(key), modifiers);
        QApplication::processEvents();
    }

    // Returns the first circle in the document's object order, or nullptr if there is none.
    static CWaveCircle* FirstCircle(CChildFrame* child) {
        for (const auto& object : child->GetDocument()->GetObjects()->Objects())
            if (auto* circle = dynamic_cast<CWaveCircle*>(object.get()))
                return circle;
        return nullptr;
    }
    /// The centre of the first circle of the file at path.
    static CVector2 SavedCircleCentre(const QString& path) {
        // Loads the file into a separate document built with the registry's factory, so the centre
        // read here is what was written to disk and not what the open window holds; with no circle
        // the test fails and a zero vector is returned.
        CWaveDoc saved(WaveObjectFactory());
        EXPECT_TRUE(LoadWaveDocFile(saved, path.toStdString()).ok());
        for (const auto& object : saved.GetObjects()->Objects())
            if (auto* circle = dynamic_cast<CWaveCircle*>(object.get()))
                return circle->m_vPos;
        ADD_FAILURE() << "no circle in " << path.toStdString();
        return {};
    }

    QTemporaryDir dir;
    CMainFrame frame;
};

// --- Save, Undo and Revert after a change made with the mouse or the keyboard ---------------

enum class Change { Drag, Nudge };

// The name becomes the suffix of each test instance's name.
struct ChangeCase {
    const char* name;
    Change change;
};

class ClassroomChangeTest : public ClassroomTest,
                            public ::testing::WithParamInterface<ChangeCase> {};

// After a drag or a keyboard nudge, Save and Revert must become enabled without any further click.
// Save, and Undo after a drag, must then leave the file and the flags consistent.
TEST_P(ClassroomChangeTest, SaveUndoAndRevertAreLiveAtOnce) {
    CChildFrame* child = OpenCopy("glass-disc.wve");
    ASSERT_NE(child, nullptr);
    CWaveView* view = child->GetView();
    view->setFocus();
    CWaveCircle* disc = FirstCircle(child);
    ASSERT_NE(disc, nullptr);
    const CVector2 start = disc->m_vPos;
    const QPoint centre = At(child, start);

    if (GetParam().change == Change::Drag) {
        Drag(view, centre, centre + QPoint(40, 0));
    } else {
        // A click that does not move selects the disc for the arrow keys; five presses of Right
        // must then move it to the right.
        Send(view, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
        Send(view, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
        for (int i = 0; i < 5; ++i)
            Key(Qt::Key_Right);
    }
    // The circle is looked up again rather than reusing the earlier pointer, so the check reads
    // whatever object the document now holds.
    disc = FirstCircle(child);
    ASSERT_GT(disc->m_vPos.x, start.x + 1e-3) << "the disc moved";
    const CVector2 moved = disc->m_vPos;
    EXPECT_TRUE(child->isWindowModified());
    // No further click: the commands follow the change at once.
    EXPECT_TRUE(frame.RevertAction()->isEnabled());
    // The Save action is found by its menu text among all of the frame's actions.
    QAction* save = nullptr;
    for (QAction* action : frame.findChildren<QAction*>())
        if (action->text() == "&Save")
            save = action;
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(save->isEnabled());

    // After a drag, Ctrl+Z must restore the starting x exactly (within 1e-12); Ctrl+S then leaves
    // the window unmodified and the file holding the starting centre.
    if (GetParam().change == Change::Drag) {
        EXPECT_TRUE(frame.CommandAction(ViewCommand::Undo)->isEnabled());
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_NEAR(FirstCircle(child)->m_vPos.x, start.x, 1e-12) << "Ctrl+Z took the drag back";
        Key(Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(child->isWindowModified());
        const CVector2 saved = SavedCircleCentre(child->FilePath());
        EXPECT_NEAR(saved.x, start.x, 1e-12);
        EXPECT_NEAR(saved.y, start.y, 1e-12);
    } else {
        // After a nudge, the saved file must hold the moved centre.
        Key(Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(child->isWindowModified());
        const CVector2 saved = SavedCircleCentre(child->FilePath());
        EXPECT_NEAR(saved.x, moved.x, 1e-12);
        EXPECT_NEAR(saved.y, moved.y, 1e-12);
    }
    // Once saved, both Save and Revert must be disabled.
    EXPECT_FALSE(save->isEnabled()) << "nothing left to save";
    EXPECT_FALSE(frame.RevertAction()->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Changes, ClassroomChangeTest,
                         ::testing::Values(ChangeCase{"Drag", Change::Drag},
                                           ChangeCase{"Nudge", Change::Nudge}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- shortcuts ----------------------------------------------------------------------------

/// Records shortcut events that reach actions, without running the commands (no dialog opens).
class ShortcutCatcher : public QObject {
public:
    // One Shortcut event: the action that received it, and whether Qt marked the key sequence as
    // ambiguous.
    struct Hit {
        QAction* action;
        bool ambiguous;
    };
    std::vector<Hit> hits;

protected:
    // Returns true for Shortcut events, which stops them, so the action's command never runs and
    // no dialog opens; all other events pass through.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Shortcut) {
            hits.push_back({qobject_cast<QAction*>(watched),
                            static_cast<QShortcutEvent*>(event)->isAmbiguous()});
            return true;
        }
        return false;
    }
};

/// The actions of the menu bar's visible menus, submenus included.
void CollectMenuActions(QMenu* menu, std::vector<QAction*>& out) {
    // Separators and hidden entries are skipped, and a submenu entry is replaced by the entries of
    // its menu, to any depth.
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        if (action->menu())
            CollectMenuActions(action->menu(), out);
        else
            out.push_back(action);
    }
}

// Only menus that are visible in the current layout of the menu bar are collected.
std::vector<QAction*> MenuActions(CMainFrame& frame) {
    std::vector<QAction*> actions;
    for (QAction* top : frame.menuBar()->actions())
        if (top->isVisible() && top->menu())
            CollectMenuActions(top->menu(), actions);
    return actions;
}

class ClassroomShortcutTest : public ClassroomTest, public ::testing::WithParamInterface<bool> {};

// Runs with and without documents, so both layouts of the menu bar are checked.
TEST_P(ClassroomShortcutTest, EveryMenuShortcutTriggersItsOwnCommandOnly) {
    const bool withDocument = GetParam();
    if (withDocument) {
        CChildFrame* child = OpenCopy("glass-disc.wve");
        ASSERT_NE(child, nullptr);
        // Something selected and something to undo, so that most commands are enabled.
        child->GetView()->setFocus();
        const QPoint centre = At(child, FirstCircle(child)->m_vPos);
        // A short drag selects the disc and leaves an undo step, so that the commands needing
        // either are enabled.
        Drag(child->GetView(), centre, centre + QPoint(10, 0));
        // A second document: its window menu must not take shortcuts either.
        ASSERT_NE(OpenCopy("double-slit.wve"), nullptr);
    }
    // Brings the enabled states up to date before they are read.
    frame.UpdateMenus();

    // One owner per key sequence among all actions of the window (sub-window menus included).
    std::map<QString, QStringList> owners;
    // Maps each key sequence to the texts of every action that has it; a count above one means two
    // actions share the same key, for example Ctrl+Z on Undo and on some other command.
    for (QAction* action : frame.findChildren<QAction*>())
        for (const QKeySequence& key : action->shortcuts())
            if (!key.isEmpty())
                owners[key.toString()] << action->text();
    for (const auto& [key, names] : owners)
        EXPECT_EQ(names.size(), 1)
            << key.toStdString() << " is owned by " << names.join(", ").toStdString();

    // For each shortcut of each enabled menu action, the key is pressed with the catcher on every
    // action, so that a hit on the wrong action is caught as well as a missing one.
    ShortcutCatcher catcher;
    int checked = 0;
    for (QAction* action : MenuActions(frame)) {
        if (!action->isEnabled())
            continue;
        for (const QKeySequence& key : action->shortcuts()) {
            if (key.isEmpty())
                continue;
            catcher.hits.clear();
            for (QAction* any : frame.findChildren<QAction*>())
                any->installEventFilter(&catcher);
            // Only the first key combination of the sequence is pressed.
            const QKeyCombination combination = key[0];
            Key(combination.key(), combination.keyboardModifiers());
            for (QAction* any : frame.findChildren<QAction*>())
                any->removeEventFilter(&catcher);
            // Exactly one action must receive the event, it must be the action that owns the key,
            // and the key must not be ambiguous.
            ASSERT_EQ(catcher.hits.size(), 1u) << key.toString().toStdString();
            EXPECT_EQ(catcher.hits[0].action, action) << key.toString().toStdString();
            EXPECT_FALSE(catcher.hits[0].ambiguous) << key.toString().toStdString();
            ++checked;
        }
    }
    // The lower limits of 12 shortcuts with documents and 4 without stop the test from passing
    // because it checked nothing.
    EXPECT_GE(checked, withDocument ? 12 : 4);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutDocument, ClassroomShortcutTest, ::testing::Bool(),
                         [](const auto& info) {
                             return std::string(info.param ? "WithDocument" : "WithoutDocument");
                         });

// The active document is the one opened last, so Ctrl+W must close the double-slit copy and leave
// glass-disc open.
TEST_F(ClassroomTest, CtrlWClosesTheActiveDocument) {
    ASSERT_NE(OpenCopy("glass-disc.wve"), nullptr);
    ASSERT_NE(OpenCopy("double-slit.wve"), nullptr);
    frame.ActiveChild()->GetView()->setFocus();
    Key(Qt::Key_W, Qt::ControlModifier);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(frame.Children().size(), 1);
    EXPECT_TRUE(frame.Children()[0]->FilePath().endsWith("glass-disc.wve"));
}

// --- mnemonics ----------------------------------------------------------------------------

QChar Mnemonic(const QString& text) {
    // Returns the letter after the first "&" that does not start "&&" (a literal ampersand), in
    // upper case so letter case does not matter; "Fish && &Chips" gives C. A text with no mnemonic
    // gives a null QChar.
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return text[i + 1].toUpper();
    }
    return {};
}

// Letters are compared only among the visible entries of one level, then each submenu is checked
// on its own, labelled with its entry's text.
void ExpectUniqueMnemonics(const QList<QAction*>& actions, const QString& where) {
    std::map<QChar, QStringList> seen;
    for (QAction* action : actions) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        if (const QChar letter = Mnemonic(action->text()); !letter.isNull())
            seen[letter] << action->text();
        if (action->menu())
            ExpectUniqueMnemonics(action->menu()->actions(), action->text());
    }
    for (const auto& [letter, texts] : seen)
        EXPECT_EQ(texts.size(), 1) << where.toStdString() << ": " << QString(letter).toStdString()
                                   << " in " << texts.join(", ").toStdString();
}

// Both layouts of the menu bar are checked; the Window menu is refreshed first so that its
// document entries count too.
TEST_F(ClassroomTest, MnemonicsAreUniqueInTheMenuBarAndEveryMenu) {
    ExpectUniqueMnemonics(frame.menuBar()->actions(), "menu bar without documents");
    ASSERT_NE(OpenCopy("glass-disc.wve"), nullptr);
    ASSERT_NE(OpenCopy("double-slit.wve"), nullptr);
    frame.UpdateWindowMenu();
    ExpectUniqueMnemonics(frame.menuBar()->actions(), "menu bar");
}

// --- Quit and windows ------------------------------------------------------------------------

TEST_F(ClassroomTest, QuitClosesEveryDocumentAndTheWindowAtOnce) {
    // With unmodified documents, a single Ctrl+Q must hide the frame and close every document
    // without asking anything.
    ASSERT_NE(OpenCopy("glass-disc.wve"), nullptr);
    ASSERT_NE(OpenCopy("double-slit.wve"), nullptr);
    frame.ActiveChild()->GetView()->setFocus();
    Key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(frame.isVisible()) << "one Quit is enough";
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.Children().isEmpty());
}

TEST_F(ClassroomTest, QuitAsksForModifiedDocumentsAndCancelKeepsEverything) {
    CChildFrame* child = OpenCopy("glass-disc.wve");
    ASSERT_NE(child, nullptr);
    child->GetDocument()->SetModifiedFlag(true);
    // The question box is answered with Cancel as soon as it shows.
    bool asked = false;
    // If close() shows a modal question box, that box's event loop runs this timer, which clicks
    // Cancel on any visible box and records that a question was asked.
    QTimer::singleShot(0, [&asked] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                asked = true;
                box->button(QMessageBox::Cancel)->click();
            }
        }
    });
    frame.close();
    EXPECT_TRUE(asked);
    // Cancel must keep both the frame and the document open.
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(frame.Children().size(), 1);
}

TEST_F(ClassroomTest, NewWindowsCascadeAndTheWindowMenuActivatesThem) {
    // Windows of their own size (not maximised): the new ones cascade.
    CChildFrame* first = frame.NewDocument();
    first->showNormal();
    CChildFrame* second = frame.NewDocument();
    CChildFrame* third = frame.OpenFile(Example("double-slit.wve"));
    ASSERT_NE(third, nullptr);
    QApplication::processEvents();
    for (CChildFrame* child : {first, second, third})
        EXPECT_FALSE(child->isMaximized());
    // All three top-left corners must differ, and the second window must sit to the right of the
    // first.
    std::set<std::pair<int, int>> corners;
    for (CChildFrame* child : {first, second, third})
        corners.insert({child->pos().x(), child->pos().y()});
    EXPECT_EQ(corners.size(), 3u) << "no window lies exactly on another";
    EXPECT_GT(second->pos().x(), first->pos().x());

    frame.UpdateWindowMenu();
    QAction* entry = nullptr;
    int entries = 0;
    // The checkable entries of the Window menu are the documents; only the active one, the example
    // opened last, may be checked.
    for (QAction* action : frame.WindowMenu()->actions()) {
        if (!action->isCheckable())
            continue;
        ++entries;
        EXPECT_EQ(action->isChecked(), action->text().contains("double-slit.wve"))
            << action->text().toStdString();
        if (action->text().contains("Untitled-1"))
            entry = action;
    }
    EXPECT_EQ(entries, 3);
    ASSERT_NE(entry, nullptr);
    // Triggering the entry for Untitled-1 must make the first window the active one.
    entry->trigger();
    EXPECT_EQ(frame.ActiveChild(), first);
}

// --- status bar, run bar, drops and caption -----------------------------------------------

TEST_F(ClassroomTest, StatusBarReturnsToTheIdleMessageAfterAPrompt) {
    CChildFrame* child = frame.NewDocument();
    // A status tip shows its text in the status bar; an empty tip must bring back the idle
    // message.
    QStatusTipEvent hover(frame.CommandAction(ViewCommand::ToolCircle)->statusTip());
    QApplication::sendEvent(&frame, &hover);
    EXPECT_EQ(frame.statusBar()->currentMessage(), "Tool for drawing a circle.");
    QStatusTipEvent leave{QString()};
    QApplication::sendEvent(&frame, &leave);
    EXPECT_EQ(frame.statusBar()->currentMessage(), "For Help, press F1");
    // The same after the view's own prompts (the run bar's buttons).
    emit child->GetView()->statusMessage("Run");
    emit child->GetView()->statusMessage(QString());
    EXPECT_EQ(frame.statusBar()->currentMessage(), "For Help, press F1");
}

TEST_F(ClassroomTest, RunBarTipShowsAfterTwoHundredMilliseconds) {
    CChildFrame* child = frame.NewDocument();
    child->showMaximized();
    QApplication::processEvents();
    // The view is maximised so that its run bar is laid out before it is looked for among the
    // view's children.
    auto* bar = child->GetView()->findChild<RunBar*>();
    ASSERT_NE(bar, nullptr);
    QToolButton* run = bar->Button(kRunButtonRun);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), run->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(run, &enter);
    EXPECT_FALSE(QToolTip::isVisible()) << "not at once";
    // The tip must not appear when the mouse enters, but must be visible after
    // RunBar::kToolTipDelay plus 300 milliseconds of slack.
    QTest::qWait(RunBar::kToolTipDelay + 300);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "Run");
    // The mouse leaves and the tip is hidden, so no visible tooltip carries over into later tests.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(run, &leave);
    QToolTip::hideText();
}

TEST_F(ClassroomTest, DroppedFilesOpen) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Example("glass-disc.wve")),
                  QUrl::fromLocalFile(Example("double-slit.wve"))});
    const QPoint inside = frame.rect().center();
    // The frame must accept the drag; the drop then opens both files in the order of the URLs.
    QDragEnterEvent enter(inside, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(inside), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &drop);
    ASSERT_EQ(frame.Children().size(), 2);
    EXPECT_TRUE(frame.Children()[1]->FilePath().endsWith("double-slit.wve"));
}

TEST_F(ClassroomTest, CaptionNamesTheActiveDocumentInEveryWindowState) {
    // The main caption must name the active document exactly once whether it is shown normal or
    // maximised, and must go back to the bare application name once the last document is closed.
    CChildFrame* child = OpenCopy("glass-disc.wve");
    ASSERT_NE(child, nullptr);
    child->showNormal();
    QApplication::processEvents();
    EXPECT_TRUE(frame.windowTitle().startsWith("Kestro Orvendale Waves - glass-disc.wve"))
        << frame.windowTitle().toStdString();
    child->showMaximized();
    QApplication::processEvents();
    EXPECT_TRUE(frame.windowTitle().contains("glass-disc.wve"))
        << frame.windowTitle().toStdString();
    EXPECT_EQ(frame.windowTitle().count("glass-disc.wve"), 1) << frame.windowTitle().toStdString();
    child->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(frame.windowTitle().count("glass-disc.wve"), 1) << frame.windowTitle().toStdString();
    child->CloseWithoutAsking();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_EQ(frame.windowTitle(), "Kestro Orvendale Waves");
}

} // namespace
