#include "model/viewcore.h"

#include "model/wavedoc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The settings of a new document, used while no document is attached.
constexpr double kDefaultZoom = 1.0;
constexpr double kDefaultWorldScale = 0.02;
constexpr CSize kDefaultWorkbench{400, 300};

// Device coordinates are kept within this range so that sums of a few of them (a ruler
// offset, a handle size) cannot overflow an int, however far away a world point lies.
constexpr double kDeviceLimit = 1 << 30;

// Truncation towards zero of a pixel extent computed in doubles.
int TruncatePixels(double v) {
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::clamp(v, -kDeviceLimit, kDeviceLimit));
}

// Lines of text are measured as UTF-8 characters, not bytes: every byte that does not continue
// a sequence starts a character. This is not the decoder of archive.cpp (NextUtf8), which turns
// malformed input into U+FFFD one byte at a time: an estimate of the width needs no validation,
// and its rule (a stray continuation byte adds nothing) keeps the width of saved texts as it
// has always been measured.
int CountCharacters(const std::string& text) {
    int count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

} // namespace

CSize ApproximateTextExtent(const std::string& line, const LogFont& font) {
    const int charHeight = font.lfHeight == 0 ? 16 : std::abs(font.lfHeight);
    const int leading = (charHeight + 4) / 8;
    const int charWidth = static_cast<int>(std::lround(0.55 * charHeight));
    const int characters = line.empty() ? 1 : CountCharacters(line);
    return {characters * charWidth, charHeight + leading};
}

double CViewCore::GetZoom() const {
    return m_pDoc ? m_pDoc->m_dZoom : kDefaultZoom;
}

double CViewCore::PixelsPerMetre() const {
    const double worldScale = m_pDoc ? m_pDoc->m_dWorldScale : kDefaultWorldScale;
    return GetZoom() * worldScale * 5000;
}

double CViewCore::PixelsToMetres(int px) const {
    return px / PixelsPerMetre();
}

int CViewCore::MetresToPixels(double m) const {
    const double pixels = m * PixelsPerMetre();
    // Half away from zero: add 0.5 when positive, subtract it otherwise, then truncate.
    return TruncatePixels(pixels > 0 ? pixels + 0.5 : pixels - 0.5);
}

CPoint CViewCore::WorldToDevice(CVector2 v) const {
    if (m_bPrinting)
        return {MetresToPixels(v.x), -MetresToPixels(v.y)};
    return {MetresToPixels(v.x) + m_rcWorkbench.left, m_rcWorkbench.Height() - MetresToPixels(v.y)};
}

CVector2 CViewCore::DeviceToWorld(CPoint p) const {
    const double k = PixelsPerMetre();
    if (m_bPrinting)
        return {p.x / k, -p.y / k};
    return {(p.x - m_rcWorkbench.left) / k, (m_rcWorkbench.Height() - p.y) / k};
}

void CViewCore::GetWorldExtent(CVector2& vMin, CVector2& vMax) const {
    const double zoom = GetZoom();
    const CSize size = m_pDoc ? m_pDoc->m_sizeWorkbench : kDefaultWorkbench;
    vMin = CVector2(0, 0);
    vMax = CVector2(PixelsToMetres(TruncatePixels(size.cx * zoom)),
                    PixelsToMetres(TruncatePixels(zoom * size.cy)));
}

void CViewCore::GetWorkbenchExtent(int& l, int& r, int& t, int& b) const {
    const double zoom = GetZoom();
    const CSize size = m_pDoc ? m_pDoc->m_sizeWorkbench : kDefaultWorkbench;
    l = 0;
    r = TruncatePixels(size.cx * zoom);
    t = TruncatePixels(-zoom * size.cy);
    b = 0;
}

CSize CViewCore::MeasureText(const std::string& line, const LogFont& font) const {
    if (!m_pMeasureCanvas)
        return ApproximateTextExtent(line, font);
    const LogFont previous = m_pMeasureCanvas->SelectFont(font);
    const CSize extent = m_pMeasureCanvas->GetTextExtent(line);
    m_pMeasureCanvas->SelectFont(previous);
    return extent;
}

void CViewCore::ShowMessage(const std::string& text) const {
    if (m_pMessages)
        m_pMessages->ShowMessage(text);
}
