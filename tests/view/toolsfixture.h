#pragma once
// Shared set-up of the tool tests: a shown view on an empty document and helpers that send
// real mouse events (with the button state Qt carries in a drag) and find objects.

#include "viewfixture.h"

#include "model/waveoblist.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPoint>

/// The tolerance of positions computed through the view's mapping, metres.
inline constexpr double kEps = 1e-9;

inline void ExpectNear(CVector2 actual, CVector2 expected, double tolerance = kEps) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

/// A 500 x 400 view on a new document: the Workbench rectangle starts at x = 32, world
/// (0, 0) lies at widget point (32, 355) and 1 m is 100 pixels.
class ToolsFixture : public ViewFixture {
protected:
    void SetUp() override { MakeView(500, 400); }

    /// The widget point of a world point (metres).
    QPoint At(double x, double y) const {
        const CPoint logical = view->Core().WorldToDevice(CVector2(x, y));
        const CPoint scroll = view->ScrollPosition();
        return {logical.x - scroll.x, logical.y - scroll.y};
    }

    void Send(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers) {
        QMouseEvent event(type, QPointF(p), QPointF(view->mapToGlobal(p)), button, buttons,
                          modifiers);
        QApplication::sendEvent(view.get(), &event);
    }
    void Press(QPoint p, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, modifiers);
    }
    /// A move with the left button held.
    void DragTo(QPoint p, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, modifiers);
    }
    void Release(QPoint p, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, modifiers);
    }
    /// A move without a button.
    void Hover(QPoint p, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Send(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton, modifiers);
    }
    void Click(QPoint p, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Press(p, modifiers);
        Release(p, modifiers);
    }
    /// Press at from, two moves, release at to.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Press(from, modifiers);
        DragTo((from + to) / 2, modifiers);
        DragTo(to, modifiers);
        Release(to, modifiers);
    }
    /// What the window system sends: press, release, double click, release.
    void DoubleClick(QPoint p) {
        Click(p);
        Send(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        Release(p);
    }

    CWaveObList& Objects() const { return *doc->GetObjects(); }
    /// The object i of the document's list (head first).
    CWaveObj* Object(std::size_t i) const { return Objects().GetAt(i); }

    /// A spherical source made with its tool at world (x, y); it is then the only selection.
    CWaveObj* AddSphere(double x, double y) {
        view->Execute(ViewCommand::ToolSphere);
        Click(At(x, y));
        return Object(Objects().GetCount() - 1);
    }
};
