#pragma once
// Messages for the user as modal message boxes titled with the application name.

#include "model/viewcore.h"

#include <QPointer>
#include <QWidget>

/// The application name, the title of its message boxes and windows.
inline constexpr char kApplicationName[] = "Kestro Orvendale Waves";

/// Shows every message in a modal message box with an OK button over a parent window.
class MessageBoxSink : public MessageSink {
public:
    /// parent (not owned) may be null or go away before the sink.
    explicit MessageBoxSink(QWidget* parent = nullptr) : m_pParent(parent) {}
    void ShowMessage(const std::string& text) override;

private:
    QPointer<QWidget> m_pParent; // not owned
};
