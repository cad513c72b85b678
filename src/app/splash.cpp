/*
 * Builds the splash picture: a field image from the library's resources, or a dark grey fill when
 * it fails to load, scaled to the dialog's fixed size with the program's name, version and, in a
 * translated program, a help note drawn on it. CSplashDialog takes that picture once at
 * construction and paints it over its whole area. AppIcon shares the one-time resource
 * registration.
 */
#include "app/splash.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

// Q_INIT_RESOURCE must run before any ":/app/" path is read; the static local's initializer runs
// only once, however many callers come first.
static void InitAppResources() {
    // The pictures live in a resource of this static library: register it once.
    static const bool done = [] {
        Q_INIT_RESOURCE(app);
        return true;
    }();
    (void)done;
}

QImage SplashPicture() {
    InitAppResources();
    QImage picture(QStringLiteral(":/app/splash-field.png"));
    if (picture.isNull()) {
        picture = QImage(CSplashDialog::kWidth, CSplashDialog::kHeight, QImage::Format_RGB32);
        picture.fill(Qt::darkGray);
    }
    // Stretching to exactly kWidth x kHeight, ignoring aspect, keeps the fixed band and text
    // rectangles below in place whatever size the resource has.
    picture = picture.convertToFormat(QImage::Format_RGB32)
                  .scaled(CSplashDialog::kWidth, CSplashDialog::kHeight, Qt::IgnoreAspectRatio,
                          Qt::SmoothTransformation);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // A dark band under the name keeps it readable over any field.
    painter.fillRect(QRect(0, 168, CSplashDialog::kWidth, 72), QColor(0, 0, 0, 150));
    QFont title(QStringLiteral("DejaVu Sans"), 22, QFont::Bold);
    title.setPixelSize(30);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 172, CSplashDialog::kWidth, 36), Qt::AlignCenter,
                     QStringLiteral("Kestro Orvendale Waves"));
    QFont subtitle(QStringLiteral("DejaVu Sans"));
    subtitle.setPixelSize(14);
    painter.setFont(subtitle);
    // The version reads "0.1" when the application has set none.
    painter.drawText(QRect(0, 208, CSplashDialog::kWidth, 24), Qt::AlignCenter,
                     QCoreApplication::translate("CSplashDialog",
                                                 "An interactive wave laboratory  ·  version %1")
                         .arg(QGuiApplication::applicationVersion().isEmpty()
                                  ? QStringLiteral("0.1")
                                  : QGuiApplication::applicationVersion()));
    // In a translated program: the help pages have not been translated yet. The English source
    // of the note is never shown.
    const char* const helpNote = QT_TRANSLATE_NOOP("CSplashDialog", "The help pages are English.");
    const QString note = QCoreApplication::translate("CSplashDialog", helpNote);
    // translate returns the source text when no translation exists, so the bottom band appears
    // only when a translation supplies different text.
    if (note != QLatin1String(helpNote)) {
        painter.fillRect(QRect(0, CSplashDialog::kHeight - 22, CSplashDialog::kWidth, 22),
                         QColor(0, 0, 0, 150));
        subtitle.setPixelSize(12);
        painter.setFont(subtitle);
        painter.drawText(QRect(0, CSplashDialog::kHeight - 22, CSplashDialog::kWidth, 22),
                         Qt::AlignCenter, note);
    }
    return picture;
}

QIcon AppIcon() {
    InitAppResources();
    return QIcon(QStringLiteral(":/app/orvendale-waves.png"));
}

CSplashDialog::CSplashDialog(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), m_picture(SplashPicture()) {
    setObjectName(QStringLiteral("SplashDialog"));
    setWindowTitle(tr("About Kestro Orvendale Waves"));
    setFixedSize(kWidth, kHeight);
    // paintEvent covers every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CSplashDialog::CentreOverOwner() {
    QWidget* owner = parentWidget();
    QRect area;
    if (owner && owner->isVisible())
        area = owner->window()->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // With no visible owner and no primary screen the rectangle stays invalid and the window keeps
    // its position. Example: a centre of (800, 450) puts the top-left at (550, 319), as 263 / 2 is
    // 131.
    if (area.isValid())
        move(area.center() - QPoint(kWidth / 2, kHeight / 2));
}

void CSplashDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(rect(), m_picture);
}

void CSplashDialog::mousePressEvent(QMouseEvent* event) {
    // Only the left button closes; accept() ends a modal exec() with Accepted.
    if (event->button() == Qt::LeftButton)
        accept();
}
