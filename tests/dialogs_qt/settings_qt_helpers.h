#pragma once
// Typing into the settings dialogs' real controls, as a user would.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

namespace settings_test {

/// Selects the whole text of edit and types text over it (an empty text deletes it).
inline void TypeOver(QLineEdit* edit, const char* text) {
    edit->setFocus();
    edit->selectAll();
    if (*text == '\0')
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

/// Chooses item index of a drop-down list with the arrow keys, one item at a time.
inline void Choose(QComboBox* list, int index) {
    list->setFocus();
    while (list->currentIndex() < index)
        QTest::keyClick(list, Qt::Key_Down);
    while (list->currentIndex() > index)
        QTest::keyClick(list, Qt::Key_Up);
}

/// Presses a button from the keyboard (the space bar), as a radio button is chosen.
inline void PressKey(QAbstractButton* button) {
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
}

/// Shows window and makes it the active window, so that focus changes take effect.
inline void ShowActive(QWidget& window) {
    window.show();
    QApplication::setActiveWindow(&window);
    (void)QTest::qWaitForWindowActive(&window, 1000);
}

} // namespace settings_test
