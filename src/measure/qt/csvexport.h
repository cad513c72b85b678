#pragma once
// Writing a panel's CSV text: through the safe writer, and from a save dialog with a warning
// when the file cannot be written.

#include "base/result.h"

#include <QString>

#include <functional>
#include <string>

class QWidget;

/// Writes text to path through the safe writer; fails with the reason.
kw::Result<void> WriteCsvFile(const QString& path, const std::string& text);

/// Asks for a CSV file name (suggested first) and calls write(path) with it; a failed write is
/// shown in a warning naming the file. Nothing happens when the user cancels.
void ExportCsvFromDialog(QWidget* parent, const QString& suggested,
                         const std::function<kw::Result<void>(const QString&)>& write);
