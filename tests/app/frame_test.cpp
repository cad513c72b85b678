// The application frame's furniture: the menus and tool bar with documents, help, the splash
// and About box, the lock-key panes, the saved window geometry and the document window's
// saved placement.
#include "app/childframe.h"
#include "app/lockkeys.h"
#include "app/mainframe.h"
#include "app/splash.h"
#include "app/toolbaricons.h"
#include "app/waveapp.h"
#include "appstart.h"
#include "model/wavedoc.h"
#include "model/wavedocfile.h"
#include "objects/registry.h"
#include "view/helpwindow.h"
#include "view/messageboxsink.h"
#include "view/waveview.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Returns the first top-level widget with this object name that is visible and is a T; hidden
// widgets and widgets of another class are skipped, so a dialog that has been closed gives null.
template <class T> T* FindTopLevel(const QString& name) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == name && widget->isVisible())
            if (auto* typed = qobject_cast<T*>(widget))
                return typed;
    return nullptr;
}

// Finds the visible help window by its object name and returns its text browser, or null when no
// help window is shown; the help tests read the page's source through it.
QTextBrowser* HelpBrowser() {
    QWidget* window = FindTopLevel<QWidget>("HelpWindow");
    return window ? window->findChild<QTextBrowser*>() : nullptr;
}

// A new document adds the document menus, eight in all, in this fixed order; the next test shows
// the three that remain without one.
TEST(FrameMenus, DocumentMenusInTheirOrder) {
    CMainFrame frame;
    frame.show();
    frame.NewDocument();
    EXPECT_EQ(VisibleMenuTitles(*frame.menuBar()),
              QStringList({"&File", "&Edit", "&View", "&Objects", "Wo&rld", "&Measure", "&Window",
                           "&Help"}));
    frame.close();
}

// Without a document, Revert must be hidden, not merely disabled.
TEST(FrameMenus, WithoutDocumentsOnlyFileViewAndHelp) {
    CMainFrame frame;
    frame.show();
    EXPECT_EQ(VisibleMenuTitles(*frame.menuBar()), QStringList({"&File", "&View", "&Help"}));
    EXPECT_FALSE(frame.RevertAction()->isVisible());
}

// Separators are dropped before counting, so only real buttons count: one per tool picture plus
// the Live Field switch. The tooltips are compared by index, so their order matters as much as
// their text.
TEST(FrameToolBar, ElevenToolsWithRadioMarks) {
    CMainFrame frame;
    frame.show();
    CChildFrame* child = frame.NewDocument();
    auto* bar = frame.findChild<QToolBar*>("MainToolBar");
    ASSERT_NE(bar, nullptr);
    QList<QAction*> buttons;
    for (QAction* action : bar->actions())
        if (!action->isSeparator())
            buttons << action;
    // The eleven tools, then the Live Field switch.
    ASSERT_EQ(buttons.size(), kToolBarIconCount + 1);
    const QStringList tips = {"Select",   "Zoom",      "Plane Wave", "Spherical Wave",
                              "Slit",     "Rectangle", "Circle",     "Polygon",
                              "Observer", "Screen",    "Text",       "Live Field"};
    for (int i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->toolTip(), tips[i]);
        EXPECT_FALSE(buttons[i]->icon().isNull()) << i;
    }
    // Choosing a tool moves the one radio mark there.
    frame.CommandAction(ViewCommand::ToolCircle)->trigger();
    EXPECT_EQ(child->GetView()->Tool(), kToolCircle);
    for (ViewCommand command : {ViewCommand::ToolSelect, ViewCommand::ToolCircle,
                                ViewCommand::ToolText, ViewCommand::ZoomButton})
        EXPECT_EQ(frame.CommandAction(command)->isChecked(), command == ViewCommand::ToolCircle);
    // Pictures differ from one another and are not blank.
    QSet<QByteArray> seen;
    // Each picture must be 16 x 16 and have at least eight pixels that are mostly opaque (alpha
    // above 128) and dark (grey below 64). The raw bytes go into a set, so two identical pictures
    // would leave the set smaller than the icon count.
    for (int i = 0; i < kToolBarIconCount; ++i) {
        const QImage image = ToolBarImage(i);
        ASSERT_EQ(image.size(), QSize(16, 16));
        int dark = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                dark += qAlpha(image.pixel(x, y)) > 128 && qGray(image.pixel(x, y)) < 64;
        EXPECT_GE(dark, 8) << i;
        seen.insert(
            QByteArray(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes())));
    }
    EXPECT_EQ(seen.size(), kToolBarIconCount);
    // Plane Wave (2) and Slit (4) are told apart at a glance: they differ in many pixels, not
    // in a few.
    const QImage plane = ToolBarImage(2);
    const QImage slit = ToolBarImage(4);
    int different = 0;
    // Here dark means grey below 128, looser than above. At least 40 of the 256 pixels must be
    // dark in exactly one of the two pictures.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const auto darkAt = [x, y](const QImage& image) {
                return qAlpha(image.pixel(x, y)) > 128 && qGray(image.pixel(x, y)) < 128;
            };
            different += darkAt(plane) != darkAt(slit);
        }
    EXPECT_GE(different, 40);
    frame.close();
}

// Triggering Help shows the contents page from the Qt resources, and F1 is its shortcut. The help
// window is closed at the end because HelpBrowser finds any visible one.
TEST(FrameHelp, F1OpensTheContents) {
    CMainFrame frame;
    frame.show();
    frame.HelpAction()->trigger();
    QTextBrowser* browser = HelpBrowser();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->source().toString(), "qrc:/help/index.html");
    EXPECT_TRUE(browser->toPlainText().contains("Workbench"));
    EXPECT_EQ(frame.HelpAction()->shortcut(), QKeySequence(Qt::Key_F1));
    browser->window()->close();
}

// A topic can lead to a section anchor within a page, as wave-speed does. An unknown topic falls
// back to the index page and does not fail.
TEST(FrameHelp, TopicsOpenTheirSection) {
    const struct {
        const char* topic;
        const char* url;
    } cases[] = {
        {"tools", "qrc:/help/tools.html"},
        {"wave-speed", "qrc:/help/settings.html#wave-speed"},
        {"units", "qrc:/help/units.html"},
        {"no-such-topic", "qrc:/help/index.html"},
    };
    for (const auto& c : cases) {
        ShowHelp(c.topic);
        QTextBrowser* browser = HelpBrowser();
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(browser->source().toString(), c.url) << c.topic;
    }
    HelpBrowser()->window()->close();
}

TEST(FrameHelp, EveryLinkOfEveryPageResolves) {
    ShowHelp();
    const QDir pages(":/help");
    const QStringList files = pages.entryList({"*.html"});
    ASSERT_GE(files.size(), 7);
    // Group 1 is the file part of a relative link. Links holding a colon or starting with a hash,
    // such as qrc: or same-page anchors, do not match. Group 3 is the optional anchor. For
    // href="settings.html#wave-speed", group 1 is settings.html and group 3 is wave-speed.
    const QRegularExpression link("href=\"([^\"#:]+)(#([^\"]+))?\"");
    for (const QString& name : files) {
        QFile file(pages.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QString html = QString::fromUtf8(file.readAll());
        for (auto it = link.globalMatch(html); it.hasNext();) {
            const auto match = it.next();
            const QString target = match.captured(1);
            QFile linked(pages.filePath(target));
            ASSERT_TRUE(linked.open(QIODevice::ReadOnly))
                << name.toStdString() << " -> " << target.toStdString();
            // With an anchor, the target page must contain name="anchor" verbatim; an id attribute
            // alone would not pass this check.
            if (!match.captured(3).isEmpty()) {
                EXPECT_TRUE(QString::fromUtf8(linked.readAll())
                                .contains("name=\"" + match.captured(3) + "\""))
                    << name.toStdString() << " -> " << match.captured(0).toStdString();
            }
        }
    }
    HelpBrowser()->window()->close();
}

// Samples every third pixel of row 60, which gives 167 samples. It needs at least 20 different
// grey levels, which a flat fill cannot give.
TEST(FrameSplash, PictureIsAWaveFieldOfTheClassicSize) {
    const QImage picture = SplashPicture();
    ASSERT_EQ(picture.size(), QSize(500, 263));
    // A field, not a flat fill: many grey levels in the upper part.
    QSet<int> greys;
    for (int x = 0; x < 500; x += 3)
        greys.insert(qGray(picture.pixel(x, 60)));
    EXPECT_GE(greys.size(), 20);
}

// The About box is modal, so trigger() does not return until the box closes. The zero-delay timer
// therefore runs inside the dialog's own loop: it checks the box and clicks it shut. Afterwards
// seen shows the lambda ran, and no visible splash remains. A failed ASSERT inside the lambda only
// leaves the lambda.
TEST(FrameSplash, AboutShowsThePictureAndAClickClosesIt) {
    CMainFrame frame;
    frame.show();
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* about = FindTopLevel<CSplashDialog>("SplashDialog");
        ASSERT_NE(about, nullptr);
        seen = true;
        EXPECT_EQ(about->size(), QSize(500, 263));
        EXPECT_TRUE(about->isModal());
        QTest::mouseClick(about, Qt::LeftButton, {}, QPoint(250, 100));
    });
    frame.AboutAction()->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(FindTopLevel<CSplashDialog>("SplashDialog"), nullptr);
}

// With the splash option, the test expects StartStatus to give -1, where the snapshot run below
// expects 0. At that point the splash is up and the main frame is still hidden. qWaitFor keeps
// processing events for up to ten seconds until the frame appears.
TEST(FrameSplash, StartShowsTheSplashThenTheMainWindow) {
    CWaveApp app;
    AppOptions options;
    options.splash = true;
    QString error;
    ASSERT_EQ(StartStatus(app, options, &error), -1);
    EXPECT_NE(FindTopLevel<CSplashDialog>("SplashDialog"), nullptr);
    EXPECT_FALSE(app.MainFrame()->isVisible());
    // The main window follows after a second; the event loop runs meanwhile.
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.MainFrame()->isVisible(); }, 10000));
    EXPECT_EQ(FindTopLevel<CSplashDialog>("SplashDialog"), nullptr);
    app.MainFrame()->close();
}

// The native modifier bits are passed as they stand. The first call lights CAP and NUM and leaves
// the Scroll Lock pane blank; the second clears CAP. Scroll Lock is then toggled by each key press
// instead, showing SCRL after one press and blank after two.
TEST(FrameStatusBar, LockKeyPanes) {
    CMainFrame frame;
    LockKeyIndicators* keys = frame.LockKeys();
    ASSERT_NE(keys, nullptr);
    auto pane = [&](const char* name) {
        return frame.statusBar()->findChild<QLabel*>(name)->text();
    };
    keys->SetFromNativeModifiers(0x02 | 0x10);
    EXPECT_EQ(pane("CapsLockPane"), "CAP");
    EXPECT_EQ(pane("NumLockPane"), "NUM");
    EXPECT_EQ(pane("ScrollLockPane"), "");
    keys->SetFromNativeModifiers(0x10);
    EXPECT_EQ(pane("CapsLockPane"), "");
    keys->LockKeyPressed(Qt::Key_ScrollLock);
    EXPECT_EQ(pane("ScrollLockPane"), "SCRL");
    keys->LockKeyPressed(Qt::Key_ScrollLock);
    EXPECT_EQ(pane("ScrollLockPane"), "");
    EXPECT_EQ(frame.statusBar()->currentMessage(), "For Help, press F1");
}

// The settings store is cleared before and after, so no geometry from another run is read or left
// behind. With nothing saved, the first start is maximised. The normal 700 x 500 geometry it saves
// on close makes the second start un-maximised at that size.
TEST(FrameSettings, GeometryIsKeptBetweenStarts) {
    QSettings("Kestro", "Kestro Orvendale Waves").clear();
    {
        CMainFrame first;
        first.ShowAtStart();
        EXPECT_TRUE(first.isMaximized());
        first.showNormal();
        first.setGeometry(40, 50, 700, 500);
        first.close();
    }
    CMainFrame second;
    second.ShowAtStart();
    EXPECT_FALSE(second.isMaximized());
    EXPECT_EQ(second.size(), QSize(700, 500));
    second.close();
    QSettings("Kestro", "Kestro Orvendale Waves").clear();
}

// The saved rectangle runs from (30, 20) to (530, 420), and the restored normal geometry is 500 x
// 400 at (30, 20). So elements 7 to 10 are left, top, right and bottom. After the window is moved
// to (60, 40) at 300 x 200 and maximised, saving writes 3 into element 2 and the rectangle 60, 40,
// 360, 240, where right is 60 + 300 and bottom is 40 + 200.
TEST(FramePlacement, SavedPlacementIsTakenAndSaved) {
    QTemporaryDir dir;
    const QString path = dir.filePath("placed.wve");
    {
        CWaveDoc doc(WaveObjectFactory());
        doc.m_wp = WindowPlacement{44, 0, 1, -1, -1, -1, -1, 30, 20, 530, 420};
        ASSERT_TRUE(SaveWaveDocFile(doc, path.toStdString()).ok());
    }
    CMainFrame frame;
    frame.resize(1000, 800);
    frame.show();
    CChildFrame* child = frame.OpenFile(path);
    ASSERT_NE(child, nullptr);
    // The only window is maximised for the fit; its own size is the saved one.
    EXPECT_TRUE(child->isMaximized());
    child->showNormal();
    EXPECT_EQ(child->geometry(), QRect(30, 20, 500, 400));
    child->setGeometry(60, 40, 300, 200);
    child->showMaximized();
    ASSERT_TRUE(child->SaveTo(path));
    frame.close();

    CWaveDoc reloaded(WaveObjectFactory());
    ASSERT_TRUE(LoadWaveDocFile(reloaded, path.toStdString()).ok());
    ASSERT_TRUE(reloaded.m_wp.has_value());
    const WindowPlacement& wp = *reloaded.m_wp;
    EXPECT_EQ(wp[2], 3); // maximised
    EXPECT_EQ((std::array<int, 4>{wp[7], wp[8], wp[9], wp[10]}),
              (std::array<int, 4>{60, 40, 360, 240}));

    CMainFrame again;
    again.resize(1000, 800);
    again.show();
    CChildFrame* maximised = again.OpenFile(path);
    ASSERT_NE(maximised, nullptr);
    EXPECT_TRUE(maximised->isMaximized());
    again.close();
}

// A width of two billion and a negative bottom are not applied. The window keeps the default
// normal size of 462 x 376.
TEST(FramePlacement, AbsurdPlacementKeepsTheDefaultSize) {
    QTemporaryDir dir;
    const QString path = dir.filePath("absurd.wve");
    {
        CWaveDoc doc(WaveObjectFactory());
        doc.m_wp = WindowPlacement{44, 0, 1, -1, -1, -1, -1, 0, 0, 2000000000, -5};
        ASSERT_TRUE(SaveWaveDocFile(doc, path.toStdString()).ok());
    }
    CMainFrame frame;
    frame.show();
    CChildFrame* child = frame.OpenFile(path);
    ASSERT_NE(child, nullptr);
    child->showNormal();
    EXPECT_EQ(child->size(), QSize(462, 376));
    frame.close();
}

// The Revert state follows the modified flag only once UpdateMenus runs; setting the flag alone
// does not re-enable the action.
TEST(FrameRevert, EnabledOnlyForAModifiedDocument) {
    CMainFrame frame;
    frame.show();
    CChildFrame* child = frame.NewDocument();
    EXPECT_FALSE(frame.RevertAction()->isEnabled());
    child->GetDocument()->SetModifiedFlag(true);
    frame.UpdateMenus();
    EXPECT_TRUE(frame.RevertAction()->isEnabled());
    child->GetDocument()->SetModifiedFlag(false);
    frame.close();
}

} // namespace

namespace {

// With a file and a snapshot path, the start finishes with 0 and must write no settings key. The
// store is cleared first, so any key found comes from this run.
TEST(FrameSettings, SnapshotLeavesTheUsersSettingsAlone) {
    QSettings("Kestro", "Kestro Orvendale Waves").clear();
    QTemporaryDir dir;
    AppOptions options;
    options.file = Example("point-source.wve");
    options.snapshot = dir.filePath("out.png");
    CWaveApp app;
    QString error;
    ASSERT_EQ(StartStatus(app, options, &error), 0) << error.toStdString();
    const QSettings settings("Kestro", "Kestro Orvendale Waves");
    EXPECT_TRUE(settings.allKeys().isEmpty()) << settings.allKeys().join(' ').toStdString();
}

} // namespace

// Only the liveField key is removed, so the default for a new user is on. Each toggle reaches
// every open window and is stored at once. It is read back with the opposite default, so a missing
// key would fail the check.
TEST(FrameLiveField, OnForANewUserRememberedAndAppliedToEveryWindow) {
    QSettings("Kestro", kApplicationName).remove("liveField");
    CMainFrame frame;
    frame.show();
    CChildFrame* first = frame.NewDocument();
    CChildFrame* second = frame.NewDocument();
    QAction* live = frame.LiveFieldAction();
    EXPECT_TRUE(live->isChecked());
    EXPECT_EQ(live->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
    EXPECT_TRUE(first->GetView()->LiveFieldOn());
    EXPECT_TRUE(second->GetView()->LiveFieldOn());

    live->trigger();
    EXPECT_FALSE(first->GetView()->LiveFieldOn());
    EXPECT_FALSE(second->GetView()->LiveFieldOn());
    EXPECT_FALSE(QSettings("Kestro", kApplicationName).value("liveField", true).toBool());
    {
        // A new window takes the choice, and so does the next start.
        CMainFrame next;
        EXPECT_FALSE(next.LiveFieldAction()->isChecked());
        EXPECT_FALSE(next.NewDocument()->GetView()->LiveFieldOn());
    }
    // Switching back on stores true, leaving the setting as a new user would have it.
    live->trigger();
    EXPECT_TRUE(QSettings("Kestro", kApplicationName).value("liveField", false).toBool());
}
