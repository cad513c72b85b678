#include "model/canvas.h"

#include <cmath>

const Colour g_crColorTable[8] = {
    Rgb(0, 0, 0),       // black
    Rgb(0, 0, 255),     // blue
    Rgb(0, 255, 255),   // cyan
    Rgb(0, 255, 0),     // green
    Rgb(255, 0, 255),   // magenta
    Rgb(255, 0, 0),     // red
    Rgb(255, 255, 0),   // yellow
    Rgb(255, 255, 255), // white
};

Colour TableColour(int index) {
    if (index < 0 || index >= 8)
        return g_crColorTable[0];
    return g_crColorTable[index];
}

void DrawArrow(Canvas& canvas, CPoint from, CPoint to) {
    canvas.MoveTo(from);
    canvas.LineTo(to);

    // The head: two strokes of 8 pixels, 30 degrees either side of the shaft.
    const CVector2 tip(to);
    const CVector2 back = (CVector2(from) - tip).Normalized() * 8.0;
    const CVector2 p1 = tip + back.Rotate(kw::kCompatibleSixthPi);
    const CVector2 p2 = tip + back.Rotate(-kw::kCompatibleSixthPi);

    canvas.MoveTo(to);
    canvas.LineTo(CPoint(static_cast<int>(p1.x), static_cast<int>(p1.y)));
    canvas.MoveTo(to);
    canvas.LineTo(CPoint(static_cast<int>(p2.x), static_cast<int>(p2.y)));
}
