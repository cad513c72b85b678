/*
 * Lays four checkable tool buttons across the bar, each with a picture drawn in code, and reports
 * clicks and hovering to the view through the clicked and prompt signals. The bar keeps its own
 * pressed state in m_bPressed, and every click restores the button to it, so only SetPressed
 * changes what is shown. An event filter on each button replaces Qt's tool tip handling with a
 * single-shot timer of kToolTipDelay. A small indicator label sits above the top right corner.
 */
#include "view/runbar.h"

#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPolygon>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>

namespace {

constexpr int kBarWidth = 140;
constexpr int kBarHeight = 21;

// A filled triangle pointing right (apex at the right) or left within x0 .. x0 + width.
void DrawTriangle(QPainter& painter, int x0, int width, bool pointsRight) {
    const int top = 1;
    const int bottom = RunBar::kImageHeight - 2;
    // With kImageHeight 13, top is 1 and bottom is 11, so the apex lies on row 6, halfway down.
    const int middle = (top + bottom) / 2;
    QPolygon triangle;
    if (pointsRight)
        triangle << QPoint(x0, top) << QPoint(x0 + width, middle) << QPoint(x0, bottom);
    else
        triangle << QPoint(x0 + width, top) << QPoint(x0, middle) << QPoint(x0 + width, bottom);
    painter.drawPolygon(triangle);
}

// A vertical bar two pixels wide at x.
void DrawBar(QPainter& painter, int x) {
    // The bar fills rows 1 to 11, the same rows a triangle spans, so bars and triangles line up.
    painter.fillRect(QRect(x, 1, 2, RunBar::kImageHeight - 2), Qt::black);
}

} // namespace

RunBar::RunBar(QWidget* parent) : QWidget(parent) {
    for (int i = 0; i < kButtonCount; ++i) {
        const auto button = static_cast<RunButton>(i);
        auto* tool = new QToolButton(this);
        tool->setAutoRaise(false);
        tool->setCheckable(true);
        tool->setFocusPolicy(Qt::NoFocus);
        // Pictures for screens of 1, 2 and 3 device pixels per pixel: sharp on each.
        QIcon icon;
        // Each pixmap carries its own device pixel ratio, so the icon can choose the matching one
        // for the screen.
        for (int ratio : {1, 2, 3})
            icon.addPixmap(ButtonPicture(button, ratio));
        tool->setIcon(icon);
        tool->setIconSize(QSize(kImageWidth, kImageHeight));
        tool->setToolTip(ToolTipName(button));
        // Every button reports its Enter, Leave and ToolTip events to eventFilter.
        tool->installEventFilter(this);
        // A click toggles a checkable button; put the state back before the view decides.
        connect(tool, &QToolButton::clicked, this, [this, button] {
            // Qt has already toggled the checked state when clicked fires, so this undoes the
            // toggle before the view is told.
            m_pButtons[button]->setChecked(m_bPressed[button]);
            emit clicked(button);
        });
        m_pButtons[i] = tool;
    }
    // The run bar's tips come sooner than the desktop's usual delay.
    m_pToolTipTimer = new QTimer(this);
    m_pToolTipTimer->setSingleShot(true);
    m_pToolTipTimer->setInterval(kToolTipDelay);
    connect(m_pToolTipTimer, &QTimer::timeout, this, &RunBar::ShowToolTip);
    // The live field's dot in the top right corner, over the buttons (made after them).
    m_pIndicator = new QLabel(this);
    m_pIndicator->setFixedSize(kIndicatorSize, kIndicatorSize);
    m_pIndicator->setStyleSheet(QStringLiteral("background: #e07000; border-radius: 3px;"));
    m_pIndicator->setToolTip(tr("Updating the field"));
    // Clicks pass through the dot to the button beneath it.
    m_pIndicator->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pIndicator->hide();
    resize(kBarWidth, kBarHeight);
}

void RunBar::ShowToolTip() {
    // The timer may still fire after the pointer has left, when no button is recorded.
    if (m_nToolTipButton < 0)
        return;
    QToolButton* button = m_pButtons[m_nToolTipButton];
    // The tip appears centred just below the button, in global coordinates.
    const QPoint below = button->mapToGlobal(QPoint(button->width() / 2, button->height()));
    QToolTip::showText(below, button->toolTip(), button);
}

void RunBar::SetIndicator(bool on) {
    m_pIndicator->setVisible(on);
}

bool RunBar::IndicatorShown() const {
    return !m_pIndicator->isHidden();
}

void RunBar::SetPressed(RunButton button, bool pressed) {
    m_bPressed[button] = pressed;
    m_pButtons[button]->setChecked(pressed);
}

void RunBar::SetButtonEnabled(RunButton button, bool enabled) {
    m_pButtons[button]->setEnabled(enabled);
}

bool RunBar::IsButtonEnabled(RunButton button) const {
    return m_pButtons[button]->isEnabled();
}

QPixmap RunBar::ButtonPicture(RunButton button, int ratio) {
    // Ratio 2, for example, gives a 56 x 26 pixmap that is still drawn in 28 x 13 logical pixels.
    // Values outside 1 to 4 are clamped.
    ratio = std::clamp(ratio, 1, 4);
    QPixmap picture(kImageWidth * ratio, kImageHeight * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(QColor(192, 192, 192));
    QPainter painter(&picture);
    // Without antialiasing, the edges stay sharp at every ratio.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    // Centre is 14. Stop draws a bar at 8 to 9 and a triangle over 11 to 19, Pause draws bars at
    // 10 to 11 and 16 to 17, and Run draws a triangle over 10 to 18.
    const int centre = kImageWidth / 2;
    switch (button) {
    case kRunButtonStop: // a bar, then a triangle pointing left
        DrawBar(painter, centre - 6);
        DrawTriangle(painter, centre - 3, 8, false);
        break;
    case kRunButtonPause: // two bars
        DrawBar(painter, centre - 4);
        DrawBar(painter, centre + 2);
        break;
    case kRunButtonRun: // a triangle pointing right
        DrawTriangle(painter, centre - 4, 8, true);
        break;
    case kRunButtonStep: // a bar, then a triangle pointing right
        DrawBar(painter, centre - 6);
        DrawTriangle(painter, centre - 3, 8, true);
        break;
    }
    return picture;
}

QString RunBar::ToolTipName(RunButton button) {
    // Both arrays are indexed by the enum's value, so their order must follow RunButton.
    static const char* const names[kButtonCount] = {QT_TR_NOOP("Stop"), QT_TR_NOOP("Pause"),
                                                    QT_TR_NOOP("Run"), QT_TR_NOOP("Step")};
    return tr(names[button]);
}

QString RunBar::StatusPrompt(RunButton button) {
    static const char* const prompts[kButtonCount] = {QT_TR_NOOP("Stop the experiment."),
                                                      QT_TR_NOOP("Pause"), QT_TR_NOOP("Run"),
                                                      QT_TR_NOOP("Step forward.")};
    return tr(prompts[button]);
}

QSize RunBar::sizeHint() const {
    return {kBarWidth, kBarHeight};
}

void RunBar::resizeEvent(QResizeEvent* event) {
    // The dot sits 2 pixels in from the top and right edges; a 140-wide bar puts it at x 131.
    m_pIndicator->move(event->size().width() - kIndicatorSize - 2, 2);
    // Four equal buttons side by side over the whole bar.
    const int width = event->size().width();
    const int height = event->size().height();
    for (int i = 0; i < kButtonCount; ++i) {
        // Integer division leaves no gaps. Width 141 gives edges 0, 35, 70, 105 and 141, so the
        // last button gets the spare pixel.
        const int left = width * i / kButtonCount;
        const int right = width * (i + 1) / kButtonCount;
        m_pButtons[i]->setGeometry(left, 0, right - left, height);
    }
}

bool RunBar::eventFilter(QObject* watched, QEvent* event) {
    for (int i = 0; i < kButtonCount; ++i) {
        if (watched != m_pButtons[i])
            continue;
        if (event->type() == QEvent::Enter) {
            emit prompt(StatusPrompt(static_cast<RunButton>(i)));
            m_nToolTipButton = i;
            m_pToolTipTimer->start();
        } else if (event->type() == QEvent::Leave) {
            emit prompt(QString());
            m_nToolTipButton = -1;
            m_pToolTipTimer->stop();
            QToolTip::hideText();
        } else if (event->type() == QEvent::ToolTip) {
            // The bar's own timer shows the tip.
            return true;
        }
    }
    // All other events, and events of other objects, go on to the default handling.
    return QWidget::eventFilter(watched, event);
}
