#pragma once
// The run bar of the Workbench view: four push buttons (Stop, Pause, Run, Step) with pictures
// of 28 x 13 pixels drawn in code, black on grey. A button can be shown pressed; clicking a
// button never changes its pressed state by itself: the view decides.

#include <QPixmap>
#include <QString>
#include <QWidget>

class QLabel;
class QTimer;
class QToolButton;

/// The four run buttons, in bar order.
enum RunButton { kRunButtonStop = 0, kRunButtonPause = 1, kRunButtonRun = 2, kRunButtonStep = 3 };

/// The bar of four run buttons in the view's bottom strip (140 x 21 pixels).
class RunBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kButtonCount = 4;
    /// Size of one button picture, pixels.
    static constexpr int kImageWidth = 28;
    static constexpr int kImageHeight = 13;

    explicit RunBar(QWidget* parent = nullptr);

    /// Shows a button pressed (held down) or released.
    void SetPressed(RunButton button, bool pressed);
    bool IsPressed(RunButton button) const { return m_bPressed[button]; }
    /// Shows or hides the live field's mark (a small orange dot at the bar's top right corner)
    /// that says a new field is being computed.
    void SetIndicator(bool on);
    bool IndicatorShown() const;
    /// Enables or disables one button.
    void SetButtonEnabled(RunButton button, bool enabled);
    bool IsButtonEnabled(RunButton button) const;
    /// The button widget (owned by the bar), for tests and tool tips.
    QToolButton* Button(RunButton button) const { return m_pButtons[button]; }

    /// The picture of a button: black on grey 192, 28 x 13 pixels, drawn at ratio device
    /// pixels per pixel (the pixmap carries the ratio) for high-density screens.
    static QPixmap ButtonPicture(RunButton button, int ratio = 1);
    /// The tool tip name ("Stop", "Pause", "Run", "Step").
    static QString ToolTipName(RunButton button);
    /// The status prompt ("Stop the experiment.", "Pause", "Run", "Step forward.").
    static QString StatusPrompt(RunButton button);

    QSize sizeHint() const override;

    /// How long the pointer rests on a button before its tool tip shows, milliseconds.
    static constexpr int kToolTipDelay = 200;
    /// The live field's mark, pixels.
    static constexpr int kIndicatorSize = 7;

signals:
    /// A button was clicked.
    void clicked(RunButton button);
    /// The status prompt of the button under the mouse; "" when the mouse leaves it.
    void prompt(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Shows the tool tip of the button under the pointer.
    void ShowToolTip();

    QToolButton* m_pButtons[kButtonCount] = {}; // owned by the widget tree
    bool m_bPressed[kButtonCount] = {};
    QTimer* m_pToolTipTimer = nullptr; // owned by the widget tree
    QLabel* m_pIndicator = nullptr;    // owned by the widget tree
    int m_nToolTipButton = -1;
};
