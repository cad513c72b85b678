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
    // Each value that reads keeps its new value; one that does not keeps its last.
    if (const std::optional<unsigned> width = ReadUnsignedField(controls.width))
        m_nWidth = *width;
    if (const std::optional<unsigned> height = ReadUnsignedField(controls.height))
        m_nHeight = *height;
    for (const int field : {kFieldWidth, kFieldHeight}) {
        if (std::optional<FieldError> error = CheckField(field))
            return error;
    }
    return std::nullopt;
}

std::optional<FieldError> WorkbenchSizeModel::CheckField(int field) const {
    const std::string* text = field == kFieldWidth    ? &controls.width
                              : field == kFieldHeight ? &controls.height
                                                      : nullptr;
    if (text && !ReadUnsignedField(*text))
        return FieldError{field, kMsgPositiveInteger};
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

void WorkbenchSizeModel::OnSizeChanged() {
    // Both values are checked, not only the one edited: a Workbench outside its ranges
    // would be stored by OK otherwise. The edits keep the texts as typed (a text that is not
    // a number is reported on OK or when its edit loses the focus); the read-outs follow.
    Read();
    controls.okEnabled = IsValid();
    m_strWidthReadout = SizeReadout(*m_pDoc, m_nWidth);
    m_strHeightReadout = SizeReadout(*m_pDoc, m_nHeight);
    controls.widthReadout = m_strWidthReadout;
    controls.heightReadout = m_strHeightReadout;
}
