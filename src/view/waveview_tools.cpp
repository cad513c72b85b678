// Mouse and keyboard editing of the Workbench with the tools, the tool commands and
// Properties.

#include "view/waveview.h"

#include "model/wavedoc.h"
#include "model/waveoblist.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// The tool each tool command selects.
int ToolOf(ViewCommand command) {
    switch (command) {
    case ViewCommand::ToolSelect:
        return kToolSelect;
    case ViewCommand::ToolPlane:
        return kToolPlane;
    case ViewCommand::ToolSphere:
        return kToolSphere;
    case ViewCommand::ToolRect:
        return kToolRect;
    case ViewCommand::ToolCircle:
        return kToolCircle;
    case ViewCommand::ToolPolygon:
        return kToolPolygon;
    case ViewCommand::ToolSlit:
        return kToolSlit;
    case ViewCommand::ToolObserver:
        return kToolObserver;
    case ViewCommand::ToolScreen:
        return kToolScreen;
    case ViewCommand::ToolText:
        return kToolText;
    default:
        return kToolNone;
    }
}

} // namespace

CommandState CWaveView::ToolCommandState(ViewCommand command) const {
    const bool editing = m_core.m_nRunState == 0 && !m_bStarting;
    if (command == ViewCommand::Properties)
        return {editing && m_nTool == kToolSelect && m_pDoc->m_pObjects->CountSelected() == 1,
                false, false};
    return {editing, m_nTool == ToolOf(command), true};
}

void CWaveView::ExecuteTool(ViewCommand command) {
    if (command == ViewCommand::Properties) {
        CWaveObj* object = m_pDoc->m_pObjects->GetFirstSelected();
        if (!object)
            return;
        m_pDoc->SaveUndoSnapshot();
        if (object->EditProperties()) {
            m_pDoc->SetModifiedFlag(true);
            InvalidateDrawing();
            emit titleChanged();
        }
        emit commandStatesChanged();
        return;
    }
    SetTool(ToolOf(command));
    emit commandStatesChanged();
}

void CWaveView::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
}

void CWaveView::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
}

void CWaveView::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
}

void CWaveView::mouseDoubleClickEvent(QMouseEvent* event) {
    QWidget::mouseDoubleClickEvent(event);
}

void CWaveView::keyPressEvent(QKeyEvent* event) {
    QWidget::keyPressEvent(event);
}
