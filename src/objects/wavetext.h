#pragma once
// The text label: lines of text in a chosen font, colour and alignment, anchored at the
// top-left corner of its box.

#include "model/canvas.h"
#include "model/geometry.h"
#include "model/waveobj.h"

#include <string>
#include <vector>

/// A label on the Workbench (type 9). Its text is m_strName, lines separated by "\r\n"; its
/// m_nColor holds a colour value (0x00BBGGRR), not a table index. It takes no part in a run.
class CWaveText : public CWaveObj {
public:
    /// A new label "Text" in 16-pixel Arial, black, left aligned.
    CWaveText();

    /// The saved class name.
    const char* GetClassName() const override { return "CWaveText"; }
    /// Base record, then top-left corner, reserved vector, alignment and the 60-byte font.
    void Serialize(CArchive& ar) override;

    /// The text in its box; drawn in every run state, valid or not.
    void Draw(Canvas& dc) override;
    /// Corners and edge midpoints of the box, clockwise from the top-left.
    int GetHandleCount() const override { return 8; }
    /// Handle n of the box (measured now).
    CPoint GetHandle(int nHandle) const override;
    /// A hit anywhere in the box; the handles are never grabbed.
    int HitTest(CPoint point, bool bSelected) const override;
    /// Always moves, also off the Workbench.
    bool MoveBy(const CSize& delta) override;
    /// A label is never tested against the Workbench.
    kw::Result<void> CheckInWorkbench(CVector2 vMin, CVector2 vMax) override { return {}; }
    /// Caches the box (m_rcText) measured from the text and the zoomed font.
    void UpdateDevicePoints() override;
    /// The box as UpdateDevicePoints caches it (the cached one without a view).
    CRect MeasureBox() const;

    /// The Text tool: stores the view and puts the top-left corner at pt.
    bool CreateAt(CViewCore* pView, CPoint pt);
    /// The font with its height scaled by the view's zoom (truncated); m_lfFont is unchanged.
    LogFont GetZoomedFont() const;
    /// The lines of text: a line ends at "\r\n", a lone "\r" or a lone "\n"; an empty text has
    /// no lines, and a break at the very end starts no further line.
    static std::vector<std::string> SplitLines(const std::string& text);

    /// Writes a font as the 60-byte record of the file (Windows-1252 face name, at most 31
    /// characters, NUL-padded); a face name without an 8-bit form is saved as "Arial".
    static void WriteFontRecord(CArchive& ar, const LogFont& font);
    /// Reads a 60-byte font record; the face name ends at the first NUL.
    static LogFont ReadFontRecord(CArchive& ar);

    CVector2 m_vTopLeft;  ///< world position of the box's top-left corner
    CVector2 m_vReserved; ///< always (0, 0); kept in the file
    int m_nAlign = 0;     ///< 0 left, 1 centre, 2 right
    LogFont m_lfFont;     ///< height in logical units at zoom 1
    CRect m_rcText;       ///< device rectangle of the box

private:
    TextAlign Alignment() const;
};
