#include "dialogs/qt/settingsdialogs.h"

#include "dialogs/qt/printsizedialog.h"
#include "dialogs/qt/runningdisplaydialog.h"
#include "dialogs/qt/unitsdialog.h"
#include "dialogs/qt/wavespeeddialog.h"
#include "dialogs/qt/workbenchsizedialog.h"
#include "model/wavedoc.h"
#include "view/messageboxsink.h"
#include "view/waveview.h"

#include <QDialog>

namespace {

// Runs dialog modally over the view; on OK its values go into the view's document. The
// dialog's field messages go where the view's messages go, except that message boxes open
// over the dialog rather than the view.
template <class Dialog> bool RunDialog(CWaveView& view, Dialog& dialog) {
    MessageSink* sink = view.Core().m_pMessages;
    if (sink && !dynamic_cast<MessageBoxSink*>(sink))
        dialog.SetMessageSink(sink);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.Store(*view.GetDocument());
    return true;
}

} // namespace

void InstallSettingsDialogs(CWaveView& view) {
    if (!view.GetDocument())
        return;
    view.SetSettingsDialog(ViewCommand::WorkbenchSize, [](CWaveView& v) {
        CWorkbenchSizeDialog dialog(*v.GetDocument(), &v);
        return RunDialog(v, dialog);
    });
    view.SetSettingsDialog(ViewCommand::Units, [](CWaveView& v) {
        CUnitsDialog dialog(v.GetDocument()->m_units, &v);
        return RunDialog(v, dialog);
    });
    view.SetSettingsDialog(ViewCommand::RunningDisplay, [](CWaveView& v) {
        CRunningDisplayDialog dialog(*v.GetDocument(), &v);
        return RunDialog(v, dialog);
    });
    view.SetSettingsDialog(ViewCommand::WaveSpeed, [](CWaveView& v) {
        CWaveSpeedDialog dialog(*v.GetDocument(), &v);
        return RunDialog(v, dialog);
    });
    view.SetSettingsDialog(ViewCommand::PrintSize, [](CWaveView& v) {
        CPrintSizeDialog dialog(*v.GetDocument(), &v);
        return RunDialog(v, dialog);
    });
}
