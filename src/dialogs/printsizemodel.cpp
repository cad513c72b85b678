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
    // Each value that reads keeps its new value; one that does not keeps its last.
    if (controls.scale.size() <= static_cast<std::size_t>(kMaxScaleChars))
        m_strScale = controls.scale;
    if (const std::optional<int> width = ReadIntField(controls.width))
        m_nWidth = *width;
    if (const std::optional<int> height = ReadIntField(controls.height))
        m_nHeight = *height;
    for (const int field : {kFieldScale, kFieldWidth, kFieldHeight}) {
        if (std::optional<FieldError> error = CheckField(field))
            return error;
    }
    return std::nullopt;
}

std::optional<FieldError> PrintSizeModel::CheckField(int field) const {
    switch (field) {
    case kFieldScale:
        // The scale reads as its leading whole number ("50%" is 50); one without a number
        // is 0 and out of range.
        if (controls.scale.size() > static_cast<std::size_t>(kMaxScaleChars))
            return FieldError{field, MaxCharsMessage(kMaxScaleChars)};
        break;
    case kFieldWidth:
        if (!ReadIntField(controls.width))
            return FieldError{field, kMsgInteger};
        break;
    case kFieldHeight:
        if (!ReadIntField(controls.height))
            return FieldError{field, kMsgInteger};
        break;
    default:
        break;
    }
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

void PrintSizeModel::OnScaleEdited() {
    Read();
    controls.okEnabled = IsValid();
}

void PrintSizeModel::OnSizeChanged() {
    // Every value is checked, not only the one edited: a range of 0 pixels or a scale of 0
    // would be stored by OK otherwise. The edits keep the texts as typed (a text that is not a
    // number is reported on OK or when its edit loses the focus); the read-outs follow.
    Read();
    controls.okEnabled = IsValid();
    m_strWidthReadout = SizeReadout(*m_pDoc, m_nWidth);
    m_strHeightReadout = SizeReadout(*m_pDoc, m_nHeight);
    controls.widthReadout = m_strWidthReadout;
    controls.heightReadout = m_strHeightReadout;
}
