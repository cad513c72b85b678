/*
 * Shows the program's HTML help pages, compiled in as Qt resources, in one shared top-level
 * browser window. ShowHelp registers the resources, builds the window on its first call and places
 * it centred over the parent's window but inside that screen's free area, then points it at the
 * topic's page and brings it to the front. TopicUrl turns a topic name into a resource page or
 * anchor. The window frees itself when closed, and the guarded pointer then reads null, so the
 * next call builds a new one.
 */
#include "view/helpwindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

static void InitHelpResources() {
    // The pages live in a resource of this static library: register it once.
    static const bool done = [] {
        Q_INIT_RESOURCE(help);
        return true;
    }();
    (void)done;
}

namespace {

// The page (and anchor) of each topic; the dialogs' topics are sections of the settings page.
QUrl TopicUrl(const QString& topic) {
    static const struct {
        const char* topic;
        const char* page;
    } kTopics[] = {
        {"tools", "tools.html"},
        {"objects", "objects.html"},
        {"properties", "objects.html"},
        {"running", "running.html"},
        {"measuring", "measuring.html"},
        {"units", "units.html"},
        {"files", "files.html"},
        {"printing", "files.html"},
        {"settings", "settings.html"},
        {"workbench-size", "settings.html#workbench-size"},
        {"print-size", "settings.html#print-size"},
        {"wave-speed", "settings.html#wave-speed"},
        {"running-display", "settings.html#running-display"},
    };
    // A linear search by exact name: an empty or unknown topic, such as "help", matches no entry
    // and falls through to the contents page.
    for (const auto& entry : kTopics)
        if (topic == QLatin1String(entry.topic))
            return QUrl(QStringLiteral("qrc:/help/") + entry.page);
    return QUrl(QStringLiteral("qrc:/help/index.html"));
}

// The help window: a browser with Back, Contents and Close.
class HelpWindow : public QWidget {
    Q_DECLARE_TR_FUNCTIONS(HelpWindow)

public:
    HelpWindow() : QWidget(nullptr, Qt::Window) {
        // Closing frees the window, which turns g_pHelpWindow null.
        setAttribute(Qt::WA_DeleteOnClose);
        setObjectName(QStringLiteral("HelpWindow"));
        setWindowTitle(tr("Kestro Orvendale Waves Help"));
        m_pBrowser = new QTextBrowser(this);
        m_pBrowser->setOpenExternalLinks(true);
        auto* back = new QPushButton(tr("&Back"), this);
        auto* contents = new QPushButton(tr("&Contents"), this);
        auto* close = new QPushButton(tr("Close"), this);
        connect(back, &QPushButton::clicked, m_pBrowser, &QTextBrowser::backward);
        // Back is enabled only while the browser has history; a new browser has none, hence the
        // disabled start.
        connect(m_pBrowser, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
        back->setEnabled(false);
        // The empty topic becomes index.html through TopicUrl.
        connect(contents, &QPushButton::clicked, this, [this] { Show({}); });
        connect(close, &QPushButton::clicked, this, &QWidget::close);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(back);
        buttons->addWidget(contents);
        buttons->addStretch();
        buttons->addWidget(close);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(buttons);
        layout->addWidget(m_pBrowser);
        resize(640, 560);
    }

    void Show(const QString& topic) { m_pBrowser->setSource(TopicUrl(topic)); }

private:
    QTextBrowser* m_pBrowser; // owned by the widget tree
};

// Null both before the first call and after the window has closed and deleted itself.
QPointer<HelpWindow> g_pHelpWindow;

} // namespace

void ShowHelp(const QString& topic, QWidget* parent) {
    InitHelpResources();
    if (!g_pHelpWindow) {
        g_pHelpWindow = new HelpWindow;
        if (parent) {
            // Centred over the program's window, but never beyond the screen's edges.
            const QRect frame = parent->window()->geometry();
            QRect placed = g_pHelpWindow->rect();
            placed.moveCenter(frame.center());
            if (const QScreen* screen = parent->screen()) {
                const QRect area = screen->availableGeometry();
                // Example: a 640 wide window centred so that its left is -100, on an area spanning
                // 0 to 1919, gets clamp(-100, 0, 1279) = 0. The max keeps the upper bound from
                // falling below the lower one when the window is wider than the screen, so it then
                // sits at the left edge.
                placed.moveLeft(std::clamp(placed.left(), area.left(),
                                           std::max(area.left(), area.right() - placed.width())));
                placed.moveTop(std::clamp(placed.top(), area.top(),
                                          std::max(area.top(), area.bottom() - placed.height())));
            }
            g_pHelpWindow->move(placed.topLeft());
        }
    }
    // This runs on every call, so an open window just moves to the new topic.
    g_pHelpWindow->Show(topic);
    g_pHelpWindow->show();
    g_pHelpWindow->raise();
    g_pHelpWindow->activateWindow();
}
