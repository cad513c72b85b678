// The Edit menu of the Workbench: Undo, Cut, Copy, Paste, Delete and Select All.

#include "view/waveview.h"

#include "model/archive.h"
#include "model/wavedoc.h"
#include "view/clipboard.h"

#include <QByteArray>
#include <QGuiApplication>

#include <cstdint>
#include <span>
#include <vector>

namespace {

// The offset of pasted objects from the ones they were copied from, pixels right and down.
constexpr CSize kPasteOffset{40, 40};

// Shows the wait cursor while it lives.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

CommandState CWaveView::EditCommandState(ViewCommand command) const {
    if (!m_pDoc)
        return {false, false, false};
    const bool editing = CanEdit();
    const CWaveObList& objects = *m_pDoc->GetObjects();
    switch (command) {
    case ViewCommand::Undo:
        // The modified flag, not the snapshot, enables Undo. Over a live run only the objects
        // go back: the zoom stays as the field was computed.
        return {editing && m_pDoc->IsModified() &&
                    (m_core.m_runState == kEditing || m_core.m_undoKind == kUndoDocument),
                false, false};
    case ViewCommand::Cut:
    case ViewCommand::Copy:
    case ViewCommand::Delete:
        return {editing && objects.CountSelected() > 0, false, false};
    case ViewCommand::Paste:
        return {editing && ClipboardHoldsObjects(), false, false};
    case ViewCommand::SelectAll:
        return {editing && !objects.IsEmpty(), false, false};
    default:
        return {false, false, false};
    }
}

void CWaveView::ExecuteEdit(ViewCommand command) {
    CWaveObList& objects = *m_pDoc->GetObjects();
    switch (command) {
    case ViewCommand::Undo:
        // Whichever of the object snapshot and the view state was saved last is exchanged;
        // the undo kind stays, so the next Undo exchanges back (redo).
        if (m_core.m_undoKind == kUndoDocument) {
            m_pDoc->Undo();
            m_pDoc->GetObjects()->SetView(m_pDoc->GetView());
        } else if (m_core.m_undoKind == kUndoView) {
            SwapViewState();
        }
        InvalidateDrawing();
        break;
    case ViewCommand::Copy:
    case ViewCommand::Cut: {
        std::vector<std::uint8_t> bytes;
        bool copied = true;
        try {
            bytes = EncodeSelectedObjects(objects, m_pDoc->GetFactory());
        } catch (const ArchiveError&) {
            // An object that cannot be written leaves the clipboard as it was.
            copied = false;
        }
        if (copied) {
            const WaitCursor wait;
            PutObjectsOnClipboard(bytes);
        }
        if (command == ViewCommand::Cut) {
            m_pDoc->DeleteSelectedObjects();
            InvalidateDrawing();
        }
        break;
    }
    case ViewCommand::Delete:
        m_pDoc->DeleteSelectedObjects();
        InvalidateDrawing();
        break;
    case ViewCommand::Paste: {
        const WaitCursor wait;
        const QByteArray data = ClipboardObjectBytes();
        const std::span<const std::uint8_t> bytes(
            reinterpret_cast<const std::uint8_t*>(data.constData()),
            static_cast<std::size_t>(data.size()));
        // The data is read completely before the document changes: damaged data changes
        // nothing, not even the selection or the undo snapshot.
        if (!DecodeObjects(bytes, m_pDoc->GetFactory()).ok()) {
            m_core.ShowMessage(tr(kDamagedClipboardMessage).toStdString());
            break;
        }
        m_pDoc->SaveUndoSnapshot();
        objects.SetSelectedAll(false);
        try {
            // Loading appends the objects at the tail, all of them or none.
            CArchive ar(bytes, m_pDoc->GetFactory());
            objects.Serialize(ar);
        } catch (const ArchiveError&) {
            m_core.ShowMessage(tr(kDamagedClipboardMessage).toStdString());
            break;
        }
        objects.SetView(m_pDoc->GetView());
        m_pDoc->SetModifiedFlag(true);
        // The pasted objects arrive selected; one that cannot move stays where it is.
        objects.MoveSelectedBy(kPasteOffset);
        InvalidateDrawing();
        break;
    }
    case ViewCommand::SelectAll:
        objects.SetSelectedAll(true);
        InvalidateDrawing();
        break;
    default:
        return;
    }
    emit titleChanged();
    emit commandStatesChanged();
}
