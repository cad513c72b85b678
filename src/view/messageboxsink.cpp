/*
 * Shows each message, translated through CoreText, in a blocking warning box over its parent.
 */
#include "view/messageboxsink.h"

#include "view/coretext.h"

#include <QMessageBox>
#include <QString>

void MessageBoxSink::ShowMessage(const std::string& text) {
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kApplicationName), CoreText(text),
                    QMessageBox::Ok, m_pParent.data());
    box.exec();
}
