#pragma once
// The help window: the program's short manual (HTML shipped with the program) in a browser
// window of its own.

#include <QString>

class QWidget;

/// Shows the help window at topic (a page name such as "tools"; empty: the contents),
/// creating it on first use.
void ShowHelp(const QString& topic = {}, QWidget* parent = nullptr);
