#pragma once
// File, Examples: the gallery of the experiments shipped with the program (embedded in it),
// each with a thumbnail drawn by the print renderer on first use, a one-line description and
// what it teaches. Opening one makes an untitled copy: the shipped file is never written.

#include <QDialog>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <span>
#include <vector>

class QListWidget;
class QPushButton;

/// One example of the gallery.
struct ExampleEntry {
    QString file;        ///< the file name, "double-slit.wve"
    QString title;       ///< "Double slit"
    QString description; ///< one line: what is on the Workbench
    QString teaches;     ///< one line: what it shows a class
};

/// The examples in the gallery's order, from simple to advanced.
const QList<ExampleEntry>& Examples();

/// The bytes of an example's file (empty when the program has no example of that name).
std::vector<unsigned char> ExampleBytes(const QString& file);

/// The example's Workbench without a field, as printing draws it, scaled to fit in size
/// (keeping its proportions). Rendered once per example and size, then kept; null when the
/// example cannot be read.
QImage ExampleThumbnail(const QString& file, QSize size = QSize(200, 150));

/// The gallery window: a list of the examples with thumbnail, title, description and lesson.
/// Open (or a double click) asks for the chosen example with openExample and closes.
class CExampleGallery : public QDialog {
    Q_OBJECT
public:
    explicit CExampleGallery(QWidget* parent = nullptr);

    /// The list (one row per entry of Examples(), in order), for tests.
    QListWidget* List() const { return m_pList; }
    QPushButton* OpenButton() const { return m_pOpen; }

signals:
    /// The user chose an example (a file name of Examples()).
    void openExample(const QString& file);

private:
    void OpenCurrent();

    QListWidget* m_pList = nullptr; // owned by the widget tree
    QPushButton* m_pOpen = nullptr; // owned by the widget tree
};
