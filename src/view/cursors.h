#pragma once
// The mouse cursors of the Workbench view: the standard arrow, cross and wait cursors, the
// cursors of object handles, and three drawn ones (zoom in, zoom out, close the polygon).

#include "model/waveobj.h"

#include <QCursor>

class QWidget;

/// The cursors the tools show over the Workbench.
enum class ToolCursor {
    Arrow,        ///< the Select tool away from handles
    Cross,        ///< the drawing tools
    Wait,         ///< while a run exists
    ZoomIn,       ///< a magnifier with a plus
    ZoomOut,      ///< a magnifier with a minus
    ClosePolygon, ///< the Polygon tool over its first vertex: a release closes the outline
};

/// Width and height of the drawn cursors, logical pixels.
inline constexpr int kDrawnCursorSize = 32;

/// The Qt cursor of a tool cursor. The drawn ones are made once and shared, so two calls
/// give cursors with the same pixmap.
QCursor MakeToolCursor(ToolCursor kind);

/// The Qt cursor for an object's handle cursor.
QCursor MakeHandleCursor(HandleCursor kind);

/// Do two cursors look the same (same shape, and for drawn cursors the same pixmap)?
bool SameCursor(const QCursor& a, const QCursor& b);

/// Shows cursor over widget. Its direct child widgets that have no cursor of their own get
/// the arrow, so scroll bars and buttons do not take over a tool's cursor.
void ShowViewCursor(QWidget& widget, const QCursor& cursor);
