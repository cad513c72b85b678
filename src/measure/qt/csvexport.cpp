/*
 * Saves a panel's CSV text to disk and runs the save dialog around it. ExportCsvFromDialog asks
 * for a file name, passes it to a writer the caller supplies, and shows a warning naming the file
 * when that writer fails. The measure panel's writer ends in WriteCsvFile.
 */
#include "measure/qt/csvexport.h"

#include "model/safefile.h"
#include "view/coretext.h"

#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>

kw::Result<void> WriteCsvFile(const QString& path, const std::string& text) {
    // The path is converted with the file system's encoding, so a name with non-ASCII characters
    // reaches WriteFileSafely as the bytes the platform expects.
    return WriteFileSafely(QFile::encodeName(path).toStdString(), text);
}

void ExportCsvFromDialog(QWidget* parent, const QString& suggested,
                         const std::function<kw::Result<void>(const QString&)>& write) {
    QFileDialog dialog(parent, QFileDialog::tr("Export CSV"), suggested,
                       QFileDialog::tr("CSV files (*.csv)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog adds .csv when the chosen name has no suffix.
    dialog.setDefaultSuffix("csv");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().front();
    if (const kw::Result<void> written = write(path); !written.ok())
        QMessageBox::warning(
            parent, QGuiApplication::applicationDisplayName(),
            QFileDialog::tr("Can't write %1:\n%2").arg(path, CoreText(written.error())));
}
