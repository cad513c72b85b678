#include "measure/qt/csvexport.h"

#include "model/safefile.h"

#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>

bool WriteCsvFile(const QString& path, const std::string& text, QString* error) {
    if (const kw::Result<void> written =
            WriteFileSafely(QFile::encodeName(path).toStdString(), text);
        !written.ok()) {
        if (error)
            *error = QString::fromStdString(written.error());
        return false;
    }
    return true;
}

void ExportCsvFromDialog(QWidget* parent, const QString& suggested,
                         const std::function<bool(const QString&, QString*)>& write) {
    QFileDialog dialog(parent, QFileDialog::tr("Export CSV"), suggested,
                       QFileDialog::tr("CSV files (*.csv)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("csv");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().front();
    QString error;
    if (!write(path, &error))
        QMessageBox::warning(parent, QGuiApplication::applicationDisplayName(),
                             QFileDialog::tr("Can't write %1:\n%2").arg(path, error));
}
