#include "view/messageboxsink.h"

#include <QMessageBox>
#include <QString>

void MessageBoxSink::ShowMessage(const std::string& text) {
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kApplicationName),
                    QString::fromStdString(text), QMessageBox::Ok, m_pParent.data());
    box.exec();
}
