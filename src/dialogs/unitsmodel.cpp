#include "dialogs/unitsmodel.h"

#include "model/wavedoc.h"

const int UnitsModel::kPresets[3][4] = {
    {0, 0, 0, 0}, // SI: metre, hertz, second, radian
    {1, 0, 0, 1}, // English: foot, hertz, second, degree
    {2, 0, 0, 0}, // CGS: centimetre, hertz, second, radian
};

void UnitsModel::LoadFrom(const CUnitSystem& units) {
    m_nSystem = units.m_nSystem;
    for (int q = 0; q < 4; ++q)
        m_nUnit[q] = units.m_nUnit[q];
    m_dScale = units.m_dScale;
}

void UnitsModel::StoreInto(CUnitSystem& units) const {
    units.m_nSystem = m_nSystem;
    for (int q = 0; q < 4; ++q)
        units.m_nUnit[q] = m_nUnit[q];
    units.m_dScale = m_dScale;
}

void UnitsModel::Store(CWaveDoc& doc) const {
    StoreInto(doc.m_units);
    doc.SetModifiedFlag(true);
}

double UnitsModel::ScaleForDistanceUnit(int unit) {
    // Centimetres and kilometres relabel the experiment's scale; feet convert.
    switch (unit) {
    case 2:
        return 0.01;
    case 3:
        return 1000.0;
    default:
        return 1.0;
    }
}

void UnitsModel::Write() {
    controls.system = m_nSystem;
    for (int q = 0; q < 4; ++q)
        controls.unit[q] = m_nUnit[q];
    controls.scaleText = FormatDoubleField(m_dScale);
}

std::optional<FieldError> UnitsModel::Read() {
    m_nSystem = controls.system;
    for (int q = 0; q < 4; ++q)
        m_nUnit[q] = controls.unit[q];
    const std::optional<double> scale = ReadDoubleField(controls.scaleText);
    if (!scale)
        return FieldError{kFieldScale, kMsgEnterNumber};
    if (!(*scale >= 0 && *scale <= kMaxScale))
        return FieldError{kFieldScale, NumberRangeMessage(0, kMaxScale)};
    m_dScale = *scale;
    return std::nullopt;
}

void UnitsModel::OnSystemChosen() {
    // Only the Units list is read: a scale typed but not read yet is shown as last read.
    m_nSystem = controls.system;
    if (m_nSystem >= 0 && m_nSystem < 3) {
        for (int q = 0; q < 4; ++q)
            m_nUnit[q] = kPresets[m_nSystem][q];
    }
    Write();
}

std::optional<FieldError> UnitsModel::OnDistanceChosen() {
    // The lists are read before the scale, so a bad scale text still takes the chosen unit,
    // and the unit's scale replaces that text.
    const std::optional<FieldError> error = Read();
    m_dScale = ScaleForDistanceUnit(m_nUnit[0]);
    Write();
    return error;
}
