#pragma once
// The splash and About box: a borderless window filled by a 500 x 263 picture of a wave field
// (drawn by our own renderer) with the program's name. A click anywhere closes it.

#include <QDialog>
#include <QIcon>
#include <QImage>

class QMouseEvent;
class QPaintEvent;

/// The splash picture with the program's name on it.
QImage SplashPicture();
/// The program's icon (a point source's circular waves).
QIcon AppIcon();

/// The splash window (modeless, shown for a second at start-up) and the About box (modal).
class CSplashDialog : public QDialog {
    Q_OBJECT
public:
    /// Size of the picture, pixels.
    static constexpr int kWidth = 500;
    static constexpr int kHeight = 263;
    /// How long the splash shows at start-up, milliseconds.
    static constexpr int kSplashMs = 1000;

    explicit CSplashDialog(QWidget* owner = nullptr);

    /// Centres the window over its owner, or over the screen when the owner is not visible.
    void CentreOverOwner();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage m_picture;
};
