#pragma once
// The preview area of a property page: a grey frame around an off-screen picture that the
// page draws the object into and that is painted in one step, so it never flickers.

#include "dialogs/generalpage.h"

#include <QImage>
#include <QWidget>

/// Shows the page's last preview picture inside a one-pixel grey frame.
class PreviewArea : public QWidget {
public:
    /// A grey picture in its frame, 83 by 81 classic dialog units (parent: not owned).
    explicit PreviewArea(QWidget* parent = nullptr);

    /// The size of the picture inside the frame, pixels.
    CSize PictureSize() const { return {m_image.width(), m_image.height()}; }
    /// Draws page's preview off-screen and shows it, unless the page left the picture as it
    /// was (a failed check or refused values).
    PreviewResult Redraw(GeneralPage& page);
    /// The picture shown now.
    const QImage& Picture() const { return m_image; }

    /// The framed size.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};
