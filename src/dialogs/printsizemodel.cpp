#include "dialogs/printsizemodel.h"

#include "dialogs/workbenchsizemodel.h"
#include "model/wavedoc.h"

#include <cmath>

PrintSizeModel::PrintSizeModel(const CWaveDoc& doc)
    : m_strScale(FormatIntField(std::llround(doc.m_dPrintScale * 100))),
      m_nWidth(doc.m_sizePrint.cx), m_nHeight(doc.m_sizePrint.cy), m_pDoc(&doc) {}

void PrintSizeModel::Store(CWaveDoc& doc) const {
    doc.m_dPrintScale = Scale();
    doc.m_sizePrint = CSize(m_nWidth, m_nHeight);
}

double PrintSizeModel::Scale() const {
    return LeadingInt(m_strScale) / 100.0;
}

int PrintSizeModel::ScaleItemIndex(const std::string& text) {
    for (std::size_t i = 0; i < kScaleItems.size(); ++i) {
        if (text == kScaleItems[i])
            return static_cast<int>(i);
    }
    return -1;
}

void PrintSizeModel::Write() {
    m_strWidthReadout = SizeReadout(*m_pDoc, m_nWidth);
    m_strHeightReadout = SizeReadout(*m_pDoc, m_nHeight);
    controls.scale = m_strScale;
    controls.width = FormatIntField(m_nWidth);
    controls.height = FormatIntField(m_nHeight);
    controls.widthReadout = m_strWidthReadout;
    controls.heightReadout = m_strHeightReadout;
}

std::optional<FieldError> PrintSizeModel::Read() {
    if (controls.scale.size() > static_cast<std::size_t>(kMaxScaleChars))
        return FieldError{kFieldScale, MaxCharsMessage(kMaxScaleChars)};
    m_strScale = controls.scale;
    const std::optional<int> width = ReadIntField(controls.width);
    if (!width)
        return FieldError{kFieldWidth, kMsgInteger};
    m_nWidth = *width;
    const std::optional<int> height = ReadIntField(controls.height);
    if (!height)
        return FieldError{kFieldHeight, kMsgInteger};
    m_nHeight = *height;
    return std::nullopt;
}

bool PrintSizeModel::IsValid() const {
    const double scale = Scale();
    const long long maxWidth = 10LL * m_pDoc->m_sizeWorkbench.cx;
    const long long maxHeight = 10LL * m_pDoc->m_sizeWorkbench.cy;
    return scale >= 0.01 && scale <= 100 && m_nWidth >= kMinWidth && m_nWidth <= maxWidth &&
           m_nHeight >= kMinHeight && m_nHeight <= maxHeight;
}

void PrintSizeModel::OnInit() {
    Write();
    controls.okEnabled = IsValid();
}

std::optional<FieldError> PrintSizeModel::OnScaleEdited() {
    const std::optional<FieldError> error = Read();
    controls.okEnabled = IsValid();
    return error;
}

std::optional<FieldError> PrintSizeModel::OnSizeChanged() {
    // Every value is checked, not only the one edited: a range of 0 pixels or a scale of 0
    // would be stored by OK otherwise.
    const std::optional<FieldError> error = Read();
    controls.okEnabled = IsValid();
    Write();
    return error;
}
