#include "dialogs/runningdisplaymodel.h"

#include "model/units.h"
#include "model/wavedoc.h"

RunningDisplayModel::RunningDisplayModel(const CWaveDoc& doc)
    : m_nDisplayMode(doc.m_nDisplayMode), m_nContourNumber(doc.m_nContourNumber), m_pDoc(&doc) {
    m_strPhaseLevel = doc.m_units.FormatValue(kQuantityRotation, doc.m_dPhaseLevel, m_strPhaseUnit);
    m_strTimeStep = doc.m_units.FormatValue(kQuantityTime, doc.m_dTimeStep, m_strTimeUnit);
}

double RunningDisplayModel::TimeStep() const {
    return m_pDoc->m_units.ParseValue(kQuantityTime, m_strTimeStep);
}

double RunningDisplayModel::PhaseLevel() const {
    return m_pDoc->m_units.ParseValue(kQuantityRotation, m_strPhaseLevel);
}

void RunningDisplayModel::Store(CWaveDoc& doc) const {
    doc.m_dTimeStep = TimeStep();
    doc.m_dPhaseLevel = PhaseLevel();
    doc.m_nDisplayMode = m_nDisplayMode;
    doc.m_nContourNumber = m_nContourNumber;
    doc.SetModifiedFlag(true);
}

void RunningDisplayModel::Write() {
    controls.mode = m_nDisplayMode;
    controls.phaseLevel = m_strPhaseLevel;
    controls.phaseUnit = m_strPhaseUnit;
    controls.timeStep = m_strTimeStep;
    controls.timeUnit = m_strTimeUnit;
    controls.contourNumber = FormatIntField(m_nContourNumber);
    controls.okEnabled = IsValid();
}

std::optional<FieldError> RunningDisplayModel::Read() {
    m_nDisplayMode = controls.mode;
    m_strPhaseLevel = controls.phaseLevel;
    m_strTimeStep = controls.timeStep;
    const std::optional<int> number = ReadIntField(controls.contourNumber);
    if (!number)
        return FieldError{kFieldContourNumber, kMsgInteger};
    m_nContourNumber = *number;
    return std::nullopt;
}

bool RunningDisplayModel::IsValid() const {
    // Written so that a value that is not a number is refused. The phase level must stay
    // less than a full turn either way: 360 degrees convert to exactly the two pi constant and
    // are refused, 359 degrees are accepted.
    const double timeStep = TimeStep();
    const double phaseLevel = PhaseLevel();
    return timeStep >= 0 && timeStep <= kMaxTimeStep && phaseLevel > -kMaxPhaseLevel &&
           phaseLevel < kMaxPhaseLevel && m_nContourNumber >= kMinContourNumber &&
           m_nContourNumber <= kMaxContourNumber;
}

std::optional<FieldError> RunningDisplayModel::OnInit() {
    Write();
    controls.phaseLevelEnabled = controls.mode == kCophaseline;
    controls.contourNumberEnabled = controls.mode == kContour;
    const std::optional<FieldError> error = Read();
    Write();
    return error;
}

void RunningDisplayModel::OnModeClicked(int mode) {
    controls.mode = mode;
    controls.phaseLevelEnabled = mode == kCophaseline;
    controls.contourNumberEnabled = mode == kContour;
}

std::optional<FieldError> RunningDisplayModel::OnTextChanged() {
    // Every value is checked, not only the one edited: OK must never store a value that
    // failed its check.
    const std::optional<FieldError> error = Read();
    controls.okEnabled = IsValid();
    return error;
}

std::optional<FieldError> RunningDisplayModel::OnContourNumberChanged() {
    const std::optional<FieldError> error = Read();
    Write();
    return error;
}
