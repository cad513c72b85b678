// Mouse and keyboard editing of the Workbench with the tools, the tool commands and
// Properties.

#include "view/waveview.h"

#include "model/viewcore.h"
#include "model/wavedoc.h"
#include "model/waveoblist.h"
#include "objects/wavecircle.h"
#include "objects/waveobserver.h"
#include "objects/waveplane.h"
#include "objects/wavepolygon.h"
#include "objects/wavescreen.h"
#include "objects/waveslit.h"
#include "objects/wavesphere.h"
#include "objects/wavetext.h"
#include "view/cursors.h"

#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

#include <memory>
#include <string>
#include <utility>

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

// Shift or Ctrl: toggle the selection on a click, constrain a handle drag.
bool ShiftOrCtrl(Qt::KeyboardModifiers modifiers) {
    return (modifiers & (Qt::ShiftModifier | Qt::ControlModifier)) != 0;
}

// Does vertex lie in the 9 x 9 pixel square around p? There a release closes the polygon.
bool NearVertex(CPoint vertex, CPoint p) {
    return CRect(p.x - 4, p.y - 4, p.x + 5, p.y + 5).PtInRect(vertex);
}

// The kind word followed by the document's counter for the kind; the counter moves on.
// word is English, marked for the catalogues; the name is in the user's language.
std::string NextName(const char* word, int& counter) {
    return QCoreApplication::translate("CWaveView", word).toStdString() + std::to_string(counter++);
}

// A new object of class T named by the kind word and the document's counter for the kind,
// placed by place(object).
template <class T, class Place>
std::unique_ptr<CWaveObj> MakeNamed(const char* word, int& counter, Place place) {
    auto object = std::make_unique<T>();
    object->m_strName = NextName(word, counter);
    place(*object);
    return object;
}

} // namespace

CommandState CWaveView::ToolCommandState(ViewCommand command) const {
    const bool editing = CanEdit();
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

// --- mouse ----------------------------------------------------------------------------------

CPoint CWaveView::EditPoint(QPoint device) const {
    const CPoint p = DeviceToLogical(device);
    return m_bSnapToGrid ? SnapPoint(p) : p;
}

void CWaveView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_pDoc) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_ptMouse = event->position().toPoint();
    m_bCapture = true;
    ToolButtonDown(EditPoint(m_ptMouse), event->modifiers());
}

void CWaveView::mouseMoveEvent(QMouseEvent* event) {
    m_ptMouse = event->position().toPoint();
    if (!m_pDoc)
        return;
    // A release that never arrived (the button came up while another window held the
    // mouse) ends the drag before the cursor is shown again.
    if (m_bCapture && !(event->buttons() & Qt::LeftButton))
        ToolButtonUp();
    if (m_bCapture)
        ToolDrag(EditPoint(m_ptMouse), event->modifiers());
    else
        ToolHover(DeviceToLogical(m_ptMouse), event->modifiers());
}

void CWaveView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_pDoc) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_ptMouse = event->position().toPoint();
    // The release after a double click ends no press of this view.
    if (m_bCapture)
        ToolButtonUp();
}

void CWaveView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click arrives only as this event (the base class would
    // turn it into a press).
    if (event->button() != Qt::LeftButton || !m_pDoc)
        return;
    m_ptMouse = event->position().toPoint();
    if (!CanEdit())
        return;
    if (m_nTool == kToolSelect && m_pDoc->GetObjects()->CountSelected() == 1)
        Execute(ViewCommand::Properties);
    else if (m_nTool == kToolPolygon)
        FinishPolygon();
}

void CWaveView::ToolButtonDown(CPoint p, Qt::KeyboardModifiers modifiers) {
    m_ptDown = p;
    const int tool = EditTool();
    switch (tool) {
    case kToolSelect:
        SelectButtonDown(p, modifiers);
        break;
    case kToolZoomIn:
    case kToolZoomOut:
        ZoomAt(p, tool == kToolZoomOut || modifiers.testFlag(Qt::ControlModifier));
        break;
    case kToolSphere:
    case kToolObserver:
    case kToolText:
        AddToolObject(MakeClickObject(tool, p));
        break;
    case kToolPlane:
    case kToolSlit:
    case kToolScreen:
    case kToolRect:
    case kToolCircle:
        StretchRubberBand(tool, p);
        break;
    case kToolPolygon:
        ShowViewCursor(*this, MakeToolCursor(ToolCursor::Cross));
        if (m_nPolygonPoints == 0) {
            m_ptPolygon[0] = p;
            m_nPolygonPoints = 1;
            m_ptDown = p;
        } else {
            // The band starts at the vertex stored last.
            m_ptDown = m_ptPolygon[m_nPolygonPoints - 1];
        }
        m_nRubberBand = kBandLine;
        m_rcRubberBand = CRect(m_ptDown, p);
        InvalidateDrawing();
        break;
    default:
        break;
    }
    m_ptLast = p;
}

void CWaveView::StretchRubberBand(int tool, CPoint p) {
    ShowViewCursor(*this, MakeToolCursor(ToolCursor::Cross));
    m_nRubberBand = tool == kToolRect ? kBandRect : tool == kToolCircle ? kBandCircle : kBandLine;
    m_rcRubberBand = CRect(m_ptDown, p);
    InvalidateDrawing();
}

void CWaveView::SelectButtonDown(CPoint p, Qt::KeyboardModifiers modifiers) {
    CWaveObList* objects = m_pDoc->GetObjects();

    // A handle of the one selected object: drag it.
    if (objects->CountSelected() == 1) {
        CWaveObj* selected = objects->GetFirstSelected();
        if (const int handle = selected->HitTest(p, true); handle != 0) {
            m_nDragHandle = handle;
            m_nDragMode = kDragHandle;
            m_pDoc->SaveUndoSnapshot();
            ShowViewCursor(*this, MakeHandleCursor(selected->GetHandleCursor(handle)));
            KickIdle();
            emit commandStatesChanged();
            return;
        }
    }

    if (CWaveObj* hit = objects->HitTestAll(p)) {
        // The object goes to the tail: drawn last in its group, found first from now on.
        objects->AddTail(objects->Remove(hit));
        m_nDragMode = kDragMove;
        m_pDoc->SaveUndoSnapshot();
        if (ShiftOrCtrl(modifiers)) {
            hit->m_bSelected = !hit->m_bSelected;
        } else if (!hit->m_bSelected) {
            objects->SetSelectedAll(false);
            hit->m_bSelected = true;
        }
        KickIdle();
    } else {
        m_nDragMode = kDragMarquee;
        objects->SetSelectedAll(false);
        m_nRubberBand = kBandFocus;
        m_rcRubberBand = CRect(p, p);
    }
    InvalidateDrawing();
    emit commandStatesChanged();
}

void CWaveView::ToolDrag(CPoint p, Qt::KeyboardModifiers modifiers) {
    const int tool = EditTool();
    switch (tool) {
    case kToolSelect:
        if (m_nDragMode == kDragMarquee) {
            ShowViewCursor(*this, MakeToolCursor(ToolCursor::Arrow));
            m_nRubberBand = kBandFocus;
            m_rcRubberBand = CRect(m_ptDown, p);
            InvalidateDrawing();
        } else if (m_nDragMode == kDragMove) {
            ShowViewCursor(*this, MakeToolCursor(ToolCursor::Arrow));
            // A refused move leaves the refusing objects behind; the offset is not made up.
            m_pDoc->GetObjects()->MoveSelectedBy(p - m_ptLast);
            InvalidateDrawing();
        } else if (m_nDragMode == kDragHandle) {
            if (CWaveObj* selected = m_pDoc->GetObjects()->GetFirstSelected()) {
                ShowViewCursor(*this, MakeHandleCursor(selected->GetHandleCursor(m_nDragHandle)));
                if (ShiftOrCtrl(modifiers))
                    selected->MoveHandleToConstrained(m_nDragHandle, p);
                else
                    selected->MoveHandleTo(m_nDragHandle, p);
            }
            InvalidateDrawing();
        }
        break;
    case kToolPlane:
    case kToolSlit:
    case kToolScreen:
    case kToolRect:
    case kToolCircle:
        StretchRubberBand(tool, p);
        break;
    case kToolPolygon:
        if (m_nPolygonPoints > 2 && NearVertex(m_ptPolygon[0], p))
            ShowViewCursor(*this, MakeToolCursor(ToolCursor::ClosePolygon));
        else
            ShowViewCursor(*this, MakeToolCursor(ToolCursor::Cross));
        m_nRubberBand = kBandLine;
        m_rcRubberBand = CRect(m_ptDown, p);
        InvalidateDrawing();
        break;
    case kToolNone:
        ShowViewCursor(*this, MakeToolCursor(ToolCursor::Wait));
        break;
    default:
        break;
    }
    m_ptLast = p;
}

void CWaveView::ToolHover(CPoint p, Qt::KeyboardModifiers modifiers) {
    const int tool = EditTool();
    switch (tool) {
    case kToolSelect: {
        QCursor cursor = MakeToolCursor(ToolCursor::Arrow);
        CWaveObList* objects = m_pDoc->GetObjects();
        if (objects->CountSelected() == 1) {
            CWaveObj* selected = objects->GetFirstSelected();
            if (const int handle = selected->HitTest(p, true); handle != 0)
                cursor = MakeHandleCursor(selected->GetHandleCursor(handle));
        }
        ShowViewCursor(*this, cursor);
        break;
    }
    case kToolZoomIn:
        ShowViewCursor(*this, MakeToolCursor(modifiers.testFlag(Qt::ControlModifier)
                                                 ? ToolCursor::ZoomOut
                                                 : ToolCursor::ZoomIn));
        break;
    case kToolZoomOut:
        ShowViewCursor(*this, MakeToolCursor(ToolCursor::ZoomOut));
        break;
    case kToolNone:
        ShowViewCursor(*this, MakeToolCursor(ToolCursor::Wait));
        break;
    default:
        ShowViewCursor(*this, MakeToolCursor(ToolCursor::Cross));
        break;
    }
}

void CWaveView::ToolButtonUp() {
    m_bCapture = false;
    const bool banded = m_nRubberBand != kBandNone;
    m_nRubberBand = kBandNone;
    const bool moved = m_ptLast != m_ptDown;
    const int tool = EditTool();
    switch (tool) {
    case kToolSelect:
        if (m_nDragMode == kDragMarquee) {
            CRect band = m_rcRubberBand;
            band.NormalizeRect();
            m_pDoc->GetObjects()->SelectInRect(band);
            emit commandStatesChanged();
        } else if ((m_nDragMode == kDragMove || m_nDragMode == kDragHandle) && moved) {
            m_pDoc->SetModifiedFlag(true);
            emit titleChanged();
        }
        m_nDragMode = kDragNone;
        break;
    case kToolPlane:
    case kToolRect:
    case kToolCircle:
    case kToolSlit:
    case kToolScreen:
        if (std::unique_ptr<CWaveObj> object = MakeBandObject(tool))
            AddToolObject(std::move(object));
        SetTool(kToolSelect);
        break;
    case kToolPolygon:
        // m_ptDown is the vertex stored last: a release elsewhere adds a vertex, one next to
        // the first vertex closes the outline (with three vertices or more).
        if (m_nPolygonPoints > 0 && moved) {
            if (NearVertex(m_ptPolygon[0], m_ptLast)) {
                if (m_nPolygonPoints > 2) {
                    FinishPolygon();
                    return;
                }
            } else if (m_nPolygonPoints < kMaxPolygonPoints) {
                m_ptPolygon[m_nPolygonPoints++] = m_ptLast;
            }
        }
        break;
    default:
        break;
    }
    if (banded || tool == kToolSelect)
        InvalidateDrawing();
}

std::unique_ptr<CWaveObj> CWaveView::MakeClickObject(int tool, CPoint p) {
    CViewCore* core = &m_core;
    switch (tool) {
    case kToolSphere:
        return MakeNamed<CWaveSphere>(QT_TRANSLATE_NOOP("CWaveView", "Spherical Wave"),
                                      m_pDoc->m_nNextSphere,
                                      [&](CWaveSphere& sphere) { sphere.CreateAt(core, p); });
    case kToolObserver:
        return MakeNamed<CWaveObserver>(
            QT_TRANSLATE_NOOP("CWaveView", "Observer"), m_pDoc->m_nNextObserver,
            [&](CWaveObserver& observer) { observer.CreateAt(core, p); });
    default: {
        // Texts are not numbered.
        auto text = std::make_unique<CWaveText>();
        text->m_strName = "Text";
        text->CreateAt(core, p);
        return text;
    }
    }
}

std::unique_ptr<CWaveObj> CWaveView::MakeBandObject(int tool) {
    const CPoint a = m_ptDown;
    const CPoint b = m_ptLast;
    // A band that did not move makes nothing, nor one without width or height a rectangle.
    if (a == b || (tool == kToolRect && (a.x == b.x || a.y == b.y)))
        return nullptr;
    CViewCore* core = &m_core;
    CWaveDoc& doc = *m_pDoc;
    switch (tool) {
    case kToolPlane:
        return MakeNamed<CWavePlane>(
            QT_TRANSLATE_NOOP("CWaveView", "Plane Wave"), doc.m_nNextPlane,
            [&](CWavePlane& plane) { plane.CreateFromPoints(core, a, b); });
    case kToolRect:
        return MakeNamed<CWavePolygon>(QT_TRANSLATE_NOOP("CWaveView", "Rect"), doc.m_nNextRect,
                                       [&](CWavePolygon& rect) { rect.CreateRect(core, a, b); });
    case kToolCircle:
        return MakeNamed<CWaveCircle>(
            QT_TRANSLATE_NOOP("CWaveView", "Circle"), doc.m_nNextCircle,
            [&](CWaveCircle& circle) { circle.CreateFromPoints(core, a, b); });
    case kToolSlit:
        return MakeNamed<CWaveSlit>(
            QT_TRANSLATE_NOOP("CWaveView", "Slit"), doc.m_nNextSlit,
            [&](CWaveSlit& slit) { slit.CreateFromPoints(core, a, b, false); });
    case kToolScreen:
        return MakeNamed<CWaveScreen>(
            QT_TRANSLATE_NOOP("CWaveView", "Screen"), doc.m_nNextScreen,
            [&](CWaveScreen& screen) { screen.CreateFromPoints(core, a, b); });
    default:
        return nullptr;
    }
}

void CWaveView::FinishPolygon() {
    const int count = m_nPolygonPoints;
    m_nPolygonPoints = 0;
    bool created = false;
    if (count > 2 && CWavePolygon::IsSimplePolygon(count, m_ptPolygon)) {
        auto polygon = std::make_unique<CWavePolygon>();
        // An outline that cannot be triangulated makes no body, as a crossing one.
        if (polygon->CreateFromPoints(&m_core, count, m_ptPolygon)) {
            polygon->m_strName =
                NextName(QT_TRANSLATE_NOOP("CWaveView", "Polygon"), m_pDoc->m_nNextPolygon);
            AddToolObject(std::move(polygon));
            created = true;
        }
    }
    InvalidateDrawing();
    SetTool(kToolSelect);
    if (!created)
        m_core.ShowMessage(tr("Invalid Polygon.").toStdString());
}

void CWaveView::AddToolObject(std::unique_ptr<CWaveObj> object) {
    m_pDoc->AddObject(std::move(object));
    SetTool(kToolSelect);
    InvalidateDrawing();
    emit titleChanged();
    emit commandStatesChanged();
}

// --- keyboard -------------------------------------------------------------------------------

void CWaveView::keyPressEvent(QKeyEvent* event) {
    // Only the arrow keys act; every other key is taken and ignored.
    event->accept();
    if (!m_pDoc)
        return;
    const int step = m_bSnapToGrid ? 5 : 1;
    CSize offset;
    switch (event->key()) {
    case Qt::Key_Left:
        offset = CSize(-step, 0);
        break;
    case Qt::Key_Up:
        offset = CSize(0, -step);
        break;
    case Qt::Key_Right:
        offset = CSize(step, 0);
        break;
    case Qt::Key_Down:
        offset = CSize(0, step);
        break;
    default:
        return;
    }
    if (m_bCapture) {
        // The button is held: the arrows move the cursor and fine-tune the drag.
        m_ptMouse += QPoint(offset.cx, offset.cy);
        QCursor::setPos(mapToGlobal(m_ptMouse));
        ToolDrag(EditPoint(m_ptMouse), Qt::NoModifier);
        return;
    }
    // While a run is shown the objects stay where the field was computed for them, unless the
    // live field follows them.
    if (!CanEdit())
        return;
    CWaveObList* objects = m_pDoc->GetObjects();
    if (objects->CountSelected() == 0)
        return;
    objects->MoveSelectedBy(offset);
    m_pDoc->SetModifiedFlag(true);
    emit titleChanged();
    InvalidateDrawing();
}
