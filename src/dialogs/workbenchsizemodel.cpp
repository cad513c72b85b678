#include "dialogs/workbenchsizemodel.h"

#include "model/units.h"
#include "model/wavedoc.h"

std::string SizeReadout(const CWaveDoc& doc, long long pixels) {
    // The length at zoom 1: the world scale gives the pixels per metre.
    const double metres = static_cast<double>(pixels) / (doc.m_dWorldScale * 5000);
    std::string label;
    const std::string value = doc.m_units.FormatValue(kQuantityDistance, metres, label);
    return "pixels = " + value + label;
}

WorkbenchSizeModel::WorkbenchSizeModel(const CWaveDoc& doc)
    : m_nWidth(static_cast<unsigned>(doc.m_sizeWorkbench.cx)),
      m_nHeight(static_cast<unsigned>(doc.m_sizeWorkbench.cy)), m_pDoc(&doc) {}

void WorkbenchSizeModel::Store(CWaveDoc& doc) const {
    doc.m_sizeWorkbench = CSize(static_cast<int>(m_nWidth), static_cast<int>(m_nHeight));
    doc.SetModifiedFlag(true);
}

void WorkbenchSizeModel::Write() {
    m_strWidthReadout = SizeReadout(*m_pDoc, m_nWidth);
    m_strHeightReadout = SizeReadout(*m_pDoc, m_nHeight);
    controls.width = FormatIntField(m_nWidth);
    controls.height = FormatIntField(m_nHeight);
    controls.widthReadout = m_strWidthReadout;
    controls.heightReadout = m_strHeightReadout;
}

std::optional<FieldError> WorkbenchSizeModel::Read() {
    const std::optional<unsigned> width = ReadUnsignedField(controls.width);
    if (!width)
        return FieldError{kFieldWidth, kMsgPositiveInteger};
    m_nWidth = *width;
    const std::optional<unsigned> height = ReadUnsignedField(controls.height);
    if (!height)
        return FieldError{kFieldHeight, kMsgPositiveInteger};
    m_nHeight = *height;
    return std::nullopt;
}

bool WorkbenchSizeModel::IsValid() const {
    return m_nWidth >= kMinWidth && m_nWidth <= kMaxWidth && m_nHeight >= kMinHeight &&
           m_nHeight <= kMaxHeight;
}

void WorkbenchSizeModel::OnInit() {
    Write();
    controls.okEnabled = IsValid();
}

std::optional<FieldError> WorkbenchSizeModel::OnSizeChanged() {
    // Both values are checked, not only the one edited: a Workbench outside its ranges
    // would be stored by OK otherwise.
    const std::optional<FieldError> error = Read();
    controls.okEnabled = IsValid();
    Write();
    return error;
}
