/*
 * Builds the Examples dialog from a fixed list of example experiment files that are embedded as Qt
 * resources. Examples() holds each entry's file name and its English texts, which are marked for
 * translation and translated by the dialog when it fills the list. ExampleBytes reads a file's
 * bytes, registering the resources first. ExampleThumbnail loads those bytes into a document,
 * draws it through a view core with no window, and caches the picture by file and size. Pressing
 * Open or activating an item closes the dialog and emits openExample with the file name.
 */
#include "app/examplegallery.h"

#include "model/viewcore.h"
#include "model/wavedoc.h"
#include "objects/registry.h"
#include "picture/workbenchpicture.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// The embedded examples live in a static library: their resources are registered on first use
// (outside any namespace, as the registration function is global).
static void InitExampleResources() {
    // The lambda initialises a function-local static, so the resource registration runs only on
    // the first call; later calls just read the flag.
    static const bool done = [] {
        Q_INIT_RESOURCE(examples);
        return true;
    }();
    (void)done;
}

namespace {

// For example, "double-slit.wve" becomes ":/examples/double-slit.wve".
QString ResourcePath(const QString& file) {
    return QStringLiteral(":/examples/") + file;
}

} // namespace

namespace {

// The thumbnail of ratio device pixels per pixel, in a grey frame (white paper on the white
// list needs an edge).
QPixmap FramedThumbnail(const QString& file, QSize size, int ratio) {
    // The thumbnail is drawn at size times ratio device pixels, so 200x150 at ratio 2 gives
    // 400x300. Setting the device pixel ratio at the end lays that out as 200x150. A null image
    // gives a null pixmap, returned without a frame.
    QPixmap pixmap = QPixmap::fromImage(ExampleThumbnail(file, size * ratio));
    if (pixmap.isNull())
        return pixmap;
    QPainter painter(&pixmap);
    painter.setPen(QPen(QColor(128, 128, 128), ratio));
    // The pen is ratio pixels wide and centred on the rectangle's edge. Insetting by half the
    // width keeps the whole line inside the pixmap.
    painter.drawRect(
        QRectF(pixmap.rect()).adjusted(ratio / 2.0, ratio / 2.0, -ratio / 2.0, -ratio / 2.0));
    // Painting ends before the pixmap's ratio is changed and the pixmap is returned, so no painter
    // is still active on it.
    painter.end();
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

} // namespace

// Built once, on first use. The QT_TRANSLATE_NOOP texts stay in English here, and the dialog's tr
// calls translate them in the CExampleGallery context.
const QList<ExampleEntry>& Examples() {
    // English: the gallery shows them in the user's language.
    static const QList<ExampleEntry> examples = {
        {"point-source.wve", QT_TRANSLATE_NOOP("CExampleGallery", "Point source"),
         QT_TRANSLATE_NOOP("CExampleGallery",
                           "A point source sending circular waves, with an observer."),
         QT_TRANSLATE_NOOP(
             "CExampleGallery",
             "Wavelength, frequency and speed: the rings move out at the wave speed.")},
        {"two-sources.wve", QT_TRANSLATE_NOOP("CExampleGallery", "Two sources"),
         QT_TRANSLATE_NOOP("CExampleGallery",
                           "Two point sources in phase and a screen across the waves."),
         QT_TRANSLATE_NOOP("CExampleGallery",
                           "Interference: where the waves add and where they cancel.")},
        {"double-slit.wve", QT_TRANSLATE_NOOP("CExampleGallery", "Double slit"),
         QT_TRANSLATE_NOOP("CExampleGallery",
                           "A plane wave from far away through two slits onto a screen."),
         QT_TRANSLATE_NOOP("CExampleGallery",
                           "Young's experiment: the fringes and their spacing. The source is "
                           "transparent: what the wall reflects passes back through it, so the "
                           "fringes keep their brightness wherever the wall stands.")},
        {"single-slit.wve", QT_TRANSLATE_NOOP("CExampleGallery", "Single slit"),
         QT_TRANSLATE_NOOP("CExampleGallery",
                           "A plane wave from far away through one wide slit onto a screen."),
         QT_TRANSLATE_NOOP("CExampleGallery",
                           "Diffraction: the wave spreads behind an opening. The source is "
                           "transparent, so the waves the wall reflects pass back through it "
                           "instead of bouncing to and fro.")},
        {"sector-source.wve", QT_TRANSLATE_NOOP("CExampleGallery", "Sector source"),
         QT_TRANSLATE_NOOP("CExampleGallery",
                           "A source radiating into a quarter circle, and a screen."),
         QT_TRANSLATE_NOOP("CExampleGallery", "A directed source: the beam and its edges.")},
        {"glass-block.wve", QT_TRANSLATE_NOOP("CExampleGallery", "Glass block"),
         QT_TRANSLATE_NOOP("CExampleGallery", "A plane wave meeting a tilted block of glass."),
         QT_TRANSLATE_NOOP("CExampleGallery",
                           "Refraction: the wave slows down and bends in glass.")},
        {"glass-disc.wve", QT_TRANSLATE_NOOP("CExampleGallery", "Glass disc"),
         QT_TRANSLATE_NOOP("CExampleGallery",
                           "A plane wave through a glass disc, with an observer."),
         QT_TRANSLATE_NOOP("CExampleGallery", "A lens: the disc focuses the wave behind it.")},
        {"half-and-quarter-discs.wve",
         QT_TRANSLATE_NOOP("CExampleGallery", "Half and quarter discs"),
         QT_TRANSLATE_NOOP("CExampleGallery",
                           "A half disc of glass and a quarter disc of water in a plane wave."),
         QT_TRANSLATE_NOOP("CExampleGallery", "Refraction in different substances and shapes.")},
        {"smooth-and-coarse-slits.wve",
         QT_TRANSLATE_NOOP("CExampleGallery", "Reflecting and absorbing walls"),
         QT_TRANSLATE_NOOP("CExampleGallery",
                           "Two slits, one with a reflecting wall and one with an absorbing wall."),
         QT_TRANSLATE_NOOP("CExampleGallery",
                           "How the kind of wall changes what passes the opening. The plane "
                           "wave is transparent: what the reflecting wall sends back runs "
                           "through it and leaves the Workbench.")},
        {"doppler.wve", QT_TRANSLATE_NOOP("CExampleGallery", "Doppler effect"),
         QT_TRANSLATE_NOOP("CExampleGallery", "An observer moving towards a point source."),
         QT_TRANSLATE_NOOP("CExampleGallery",
                           "The Doppler shift: a moving observer meets the crests more often.")},
    };
    return examples;
}

std::vector<unsigned char> ExampleBytes(const QString& file) {
    InitExampleResources();
    QFile resource(ResourcePath(file));
    // An empty name or a resource that does not open gives an empty vector, which ExampleThumbnail
    // treats as a failed load.
    if (file.isEmpty() || !resource.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = resource.readAll();
    return {data.begin(), data.end()};
}

QImage ExampleThumbnail(const QString& file, QSize size) {
    // The key joins file and size, for example "glass-disc.wve@400x300", so one file drawn at two
    // sizes has two entries. Entries are never removed. A failed load or an empty size returns
    // early and is not cached.
    static QHash<QString, QImage> cache;
    const QString key = QStringLiteral("%1@%2x%3").arg(file).arg(size.width()).arg(size.height());
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    const std::vector<unsigned char> bytes = ExampleBytes(file);
    CWaveDoc doc(WaveObjectFactory());
    if (bytes.empty() || !doc.LoadFromBytes(bytes).ok() || size.isEmpty())
        return {};
    CViewCore core(&doc);
    // The view core is attached so it can measure the Workbench. It is detached at the end because
    // core is destroyed before doc.
    doc.SetView(&core);
    int l = 0, r = 0, t = 0, b = 0;
    core.GetWorkbenchExtent(l, r, t, b);
    WorkbenchPictureRequest request;
    request.range = QSize(r - l, b - t);
    // This fits the Workbench extent inside size and keeps its proportions. For example, an extent
    // of 600x300 asked at 400x300 draws 400x200.
    request.pixels = request.range.scaled(size, Qt::KeepAspectRatio);
    const QImage picture = DrawWorkbenchPicture(doc, core, request);
    doc.SetView(nullptr);
    cache.insert(key, picture);
    return picture;
}

CExampleGallery::CExampleGallery(QWidget* parent) : QDialog(parent) {
    setObjectName("ExampleGallery");
    setWindowTitle(tr("Examples"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Open an example to see how the program works. It opens as a "
                                    "new document: save it under a name of your own."),
                                 this));
    m_pList = new QListWidget(this);
    const QSize thumbnail(200, 150);
    // Drawn at the screen's density: sharp on a high-density screen.
    const int ratio = std::clamp(static_cast<int>(std::ceil(devicePixelRatioF() - 0.01)), 1, 4);
    m_pList->setIconSize(thumbnail);
    m_pList->setSpacing(4);
    m_pList->setWordWrap(true);
    for (const ExampleEntry& example : Examples()) {
        auto* item = new QListWidgetItem(m_pList);
        // Each item shows three lines: the title, the description, and "Shows:" followed by what
        // the example teaches.
        item->setText(QStringLiteral("%1\n%2\n%3")
                          .arg(tr(qPrintable(example.title)), tr(qPrintable(example.description)),
                               tr("Shows: %1").arg(tr(qPrintable(example.teaches)))));
        item->setIcon(QIcon(FramedThumbnail(example.file, thumbnail, ratio)));
        // OpenCurrent reads the file name back from this role.
        item->setData(Qt::UserRole, example.file);
        item->setToolTip(example.file);
    }
    // Selecting the first row lets Open work before the user picks anything.
    m_pList->setCurrentRow(0);
    layout->addWidget(m_pList);
    auto* buttons = new QDialogButtonBox(this);
    m_pOpen = buttons->addButton(tr("&Open"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Close);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CExampleGallery::OpenCurrent);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Activating an item, for example by double-clicking it, opens it just as the Open button
    // does.
    connect(m_pList, &QListWidget::itemActivated, this, &CExampleGallery::OpenCurrent);
    resize(640, 600);
}

void CExampleGallery::OpenCurrent() {
    const QListWidgetItem* item = m_pList->currentItem();
    // With no current item nothing happens and the dialog stays open.
    if (!item)
        return;
    const QString file = item->data(Qt::UserRole).toString();
    // The dialog is accepted before the signal is emitted, so receivers handle openExample after
    // the dialog has closed.
    accept();
    emit openExample(file);
}
