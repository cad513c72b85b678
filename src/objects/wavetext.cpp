/*
 * Text label: its anchor, reserved vector, alignment and a fixed-size font record are saved and
 * loaded, and its text is laid out as lines measured in the zoomed font. MeasureBox builds the
 * device box from the top-left world point, the widest line and the summed line heights.
 * UpdateDevicePoints caches that box in m_rcText for Draw and MoveBy, while GetHandle and HitTest
 * measure it afresh. A move offsets the cached box and re-anchors the label through CreateAt.
 */
#include "objects/wavetext.h"

#include "model/archive.h"
#include "model/viewcore.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// The face name field of the font record: 32 8-bit characters including the ending NUL.
constexpr std::size_t kFaceNameBytes = 32;
constexpr const char* kDefaultFace = "Arial";

} // namespace

CWaveText::CWaveText() {
    m_nType = kTypeText;
    m_nColor = 0; // black, as a colour value
    m_strName = "Text";
}

void CWaveText::WriteFontRecord(CArchive& ar, const LogFont& font) {
    ar.WriteInt(font.lfHeight);
    ar.WriteInt(font.lfWidth);
    ar.WriteInt(font.lfEscapement);
    ar.WriteInt(font.lfOrientation);
    ar.WriteInt(font.lfWeight);
    // The eight one-byte fields go out as a single 8-byte block in this order, and ReadFontRecord
    // unpacks them in the same order.
    const std::array<std::uint8_t, 8> flags{
        font.lfItalic,       font.lfUnderline,     font.lfStrikeOut, font.lfCharSet,
        font.lfOutPrecision, font.lfClipPrecision, font.lfQuality,   font.lfPitchAndFamily};
    ar.WriteBytes(flags);

    std::string face;
    // If the conversion fails, the default face is saved instead.
    if (!Utf8ToCp1252(font.lfFaceName, face))
        face = kDefaultFace;
    // The field is zero-filled and at most 31 bytes are copied, so the last byte stays NUL; a
    // 40-character name keeps only its first 31.
    std::array<std::uint8_t, kFaceNameBytes> bytes{};
    const std::size_t kept = std::min(face.size(), kFaceNameBytes - 1);
    std::copy_n(face.begin(), kept, bytes.begin());
    ar.WriteBytes(bytes);
}

LogFont CWaveText::ReadFontRecord(CArchive& ar) {
    LogFont font;
    font.lfHeight = ar.ReadInt();
    font.lfWidth = ar.ReadInt();
    font.lfEscapement = ar.ReadInt();
    font.lfOrientation = ar.ReadInt();
    font.lfWeight = ar.ReadInt();
    std::array<std::uint8_t, 8> flags{};
    ar.ReadBytes(flags);
    font.lfItalic = flags[0];
    font.lfUnderline = flags[1];
    font.lfStrikeOut = flags[2];
    font.lfCharSet = flags[3];
    font.lfOutPrecision = flags[4];
    font.lfClipPrecision = flags[5];
    font.lfQuality = flags[6];
    font.lfPitchAndFamily = flags[7];

    std::array<std::uint8_t, kFaceNameBytes> bytes{};
    ar.ReadBytes(bytes);
    // The name ends at the first NUL, and a field with no NUL yields all 32 bytes.
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    font.lfFaceName = Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::size_t>(end - bytes.begin())));
    return font;
}

void CWaveText::Serialize(CArchive& ar) {
    CWaveObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteVector(m_vTopLeft);
        ar.WriteVector(m_vReserved);
        ar.WriteInt(m_nAlign);
        WriteFontRecord(ar, m_lfFont);
    } else {
        m_vTopLeft = ar.ReadVector();
        m_vReserved = ar.ReadVector();
        m_nAlign = ar.ReadInt();
        m_lfFont = ReadFontRecord(ar);
    }
}

std::vector<std::string> CWaveText::SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    // The loop stops at the end of the text, so "a\r\nb\n" gives "a" and "b" with no empty third
    // line, while "a\n\nb" keeps its empty middle line.
    while (pos < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) {
            lines.push_back(text.substr(pos));
            break;
        }
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 1;
        // "\r\n" is one line break.
        if (text[end] == '\r' && pos < text.size() && text[pos] == '\n')
            ++pos;
    }
    return lines;
}

LogFont CWaveText::GetZoomedFont() const {
    LogFont font = m_lfFont;
    const double zoom = m_pView ? m_pView->GetZoom() : 1.0;
    // A height from a damaged file must not overflow when scaled.
    const double height = std::trunc(m_lfFont.lfHeight * zoom);
    constexpr double kLimit = std::numeric_limits<std::int32_t>::max();
    // For example, height -16 at zoom 1.5 gives -24. A product beyond the 32-bit range is clamped
    // to its limit, and one that is not a number becomes 0.
    font.lfHeight =
        std::isnan(height) ? 0 : static_cast<std::int32_t>(std::clamp(height, -kLimit, kLimit));
    return font;
}

void CWaveText::UpdateDevicePoints() {
    if (!m_pView)
        return;
    m_rcText = MeasureBox();
}

CRect CWaveText::MeasureBox() const {
    // Without a view nothing can be measured, so the last cached box stands.
    if (!m_pView)
        return m_rcText;
    const CPoint tl = m_pView->WorldToDevice(m_vTopLeft);
    const LogFont font = GetZoomedFont();
    CSize size;
    for (const std::string& line : SplitLines(m_strName)) {
        // An empty line is measured as a space, so it still adds one line's height.
        const CSize extent = m_pView->MeasureText(line.empty() ? " " : line, font);
        size.cx = std::max(size.cx, extent.cx);
        size.cy += extent.cy;
    }
    // An empty text still gets an 8 by 8 box, so it can be hit and selected.
    if (size == CSize(0, 0))
        size = CSize(8, 8);
    return CRect(tl.x, tl.y, tl.x + size.cx, tl.y + size.cy);
}

TextAlign CWaveText::Alignment() const {
    // Any value other than 1 or 2, including one read from a file, falls back to left alignment.
    switch (m_nAlign) {
    case 1:
        return TextAlign::Center;
    case 2:
        return TextAlign::Right;
    default:
        return TextAlign::Left;
    }
}

void CWaveText::Draw(Canvas& dc) {
    if (!m_pView)
        return;
    UpdateDevicePoints();
    dc.SetBackgroundTransparent(true);
    // m_nColor is used directly as a colour value here, not looked up through TableColour.
    dc.SetTextColour(static_cast<Colour>(m_nColor));
    const LogFont oldFont = dc.SelectFont(GetZoomedFont());
    dc.DrawText(m_strName, m_rcText, Alignment());
    dc.SelectFont(oldFont);
    CWaveObj::Draw(dc);
}

CPoint CWaveText::GetHandle(int nHandle) const {
    const CRect r = MeasureBox();
    const int w = r.Width();
    const int h = r.Height();
    switch (nHandle) {
    case 1:
        return {r.left, r.top};
    case 2:
        return {r.left + w / 2, r.top};
    case 3:
        return {r.right, r.top};
    case 4:
        return {r.right, r.top + h / 2};
    case 5:
        return {r.right, r.bottom};
    case 6:
        return {r.left + w / 2, r.bottom};
    case 7:
        return {r.left, r.bottom};
    case 8:
        return {r.left, r.top + h / 2};
    }
    return {};
}

int CWaveText::HitTest(CPoint point, bool bSelected) const {
    // A label is never resized: its handles only mark the selection.
    if (bSelected || !m_pView)
        return 0;
    CRect box = MeasureBox();
    // The box is normalized first, so a box whose edges are reversed still takes hits.
    box.NormalizeRect();
    return box.PtInRect(point) ? 1 : 0;
}

bool CWaveText::MoveBy(const CSize& delta) {
    if (!m_pView)
        return false;
    // The cached box is refreshed so the offset starts from the current layout. Its shifted
    // top-left corner is then turned back into the world anchor.
    UpdateDevicePoints();
    m_rcText.OffsetRect(delta);
    CreateAt(m_pView, m_rcText.TopLeft());
    return true;
}

bool CWaveText::CreateAt(CViewCore* pView, CPoint pt) {
    m_pView = pView;
    m_vTopLeft = pView->DeviceToWorld(pt);
    m_vReserved = CVector2(0, 0);
    return true;
}
