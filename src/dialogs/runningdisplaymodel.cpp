#include "dialogs/runningdisplaymodel.h"

#include "model/units.h"
#include "model/wavedoc.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The value of a double field in quantity q of units (internal units), or NaN when the text is
// not a number.
double FieldValue(const CUnitSystem& units, int q, const std::string& text) {
    const std::optional<double> value = ReadDoubleField(text);
    if (!value)
        return std::numeric_limits<double>::quiet_NaN();
    return units.FromDisplay(q, *value);
}

} // namespace

RunningDisplayModel::RunningDisplayModel(const CWaveDoc& doc)
    : m_nDisplayMode(doc.m_nDisplayMode), m_nContourNumber(doc.m_nContourNumber), m_pDoc(&doc) {
    m_strPhaseLevel = doc.m_units.FormatValue(kQuantityRotation, doc.m_dPhaseLevel, m_strPhaseUnit);
    m_strTimeStep = doc.m_units.FormatValue(kQuantityTime, doc.m_dTimeStep, m_strTimeUnit);
    const PictureScale& scale = doc.m_pictureScale;
    m_nScaleKind = static_cast<int>(scale.kind);
    m_strScaleValue = CUnitSystem::FormatNumber(scale.value);
    // A region not chosen yet starts as the whole Workbench.
    CVector2 low = scale.regionMin, high = scale.regionMax;
    if (scale.kind != PictureScale::Kind::Region) {
        low = CVector2(0, 0);
        // 5000 pixels per metre at zoom 1 and a world scale of 1.
        const double pixelsPerMetre = doc.m_dWorldScale * 5000;
        high = CVector2(doc.m_sizeWorkbench.cx / pixelsPerMetre,
                        doc.m_sizeWorkbench.cy / pixelsPerMetre);
    }
    std::string unit;
    const double corners[4] = {low.x, low.y, high.x, high.y};
    for (int i = 0; i < 4; ++i)
        m_strRegion[i] = doc.m_units.FormatValue(kQuantityDistance, corners[i], unit);
    controls.distanceUnit = unit;
}

PictureScale RunningDisplayModel::Scale() const {
    PictureScale scale;
    scale.kind = static_cast<PictureScale::Kind>(std::clamp(m_nScaleKind, 0, 2));
    const std::optional<double> value = ReadDoubleField(m_strScaleValue);
    scale.value = value ? *value : std::numeric_limits<double>::quiet_NaN();
    double corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = FieldValue(m_pDoc->m_units, kQuantityDistance, m_strRegion[i]);
    scale.regionMin = CVector2(corners[0], corners[1]);
    scale.regionMax = CVector2(corners[2], corners[3]);
    // What an automatic or fixed scale does not use keeps the document's values, so that the
    // file's bytes do not change for it.
    const PictureScale& stored = m_pDoc->m_pictureScale;
    if (scale.kind != PictureScale::Kind::Fixed)
        scale.value = stored.value;
    if (scale.kind != PictureScale::Kind::Region) {
        scale.regionMin = stored.regionMin;
        scale.regionMax = stored.regionMax;
    }
    return scale;
}

double RunningDisplayModel::TimeStep() const {
    return FieldValue(m_pDoc->m_units, kQuantityTime, m_strTimeStep);
}

double RunningDisplayModel::PhaseLevel() const {
    return FieldValue(m_pDoc->m_units, kQuantityRotation, m_strPhaseLevel);
}

void RunningDisplayModel::Store(CWaveDoc& doc) const {
    doc.m_dTimeStep = TimeStep();
    // A phase level left as no number in a disabled edit keeps the document's.
    if (!std::isnan(PhaseLevel()))
        doc.m_dPhaseLevel = PhaseLevel();
    doc.m_nDisplayMode = m_nDisplayMode;
    doc.m_nContourNumber = m_nContourNumber;
    if (const PictureScale scale = Scale(); scale.IsValid())
        doc.m_pictureScale = scale;
    doc.SetModifiedFlag(true);
}

void RunningDisplayModel::Write() {
    controls.mode = m_nDisplayMode;
    controls.phaseLevel = m_strPhaseLevel;
    controls.phaseUnit = m_strPhaseUnit;
    controls.timeStep = m_strTimeStep;
    controls.timeUnit = m_strTimeUnit;
    controls.contourNumber = FormatIntField(m_nContourNumber);
    controls.scaleKind = m_nScaleKind;
    controls.scaleValue = m_strScaleValue;
    controls.regionLeft = m_strRegion[0];
    controls.regionBottom = m_strRegion[1];
    controls.regionRight = m_strRegion[2];
    controls.regionTop = m_strRegion[3];
    controls.okEnabled = IsValid();
}

std::optional<FieldError> RunningDisplayModel::Read() {
    m_nDisplayMode = controls.mode;
    m_strPhaseLevel = controls.phaseLevel;
    m_strTimeStep = controls.timeStep;
    const std::optional<int> number = ReadIntField(controls.contourNumber);
    if (number)
        m_nContourNumber = *number;
    m_nScaleKind = controls.scaleKind;
    m_strScaleValue = controls.scaleValue;
    m_strRegion[0] = controls.regionLeft;
    m_strRegion[1] = controls.regionBottom;
    m_strRegion[2] = controls.regionRight;
    m_strRegion[3] = controls.regionTop;
    for (const int field : {kFieldPhaseLevel, kFieldTimeStep, kFieldContourNumber}) {
        if (std::optional<FieldError> error = CheckField(field))
            return error;
    }
    return std::nullopt;
}

std::optional<FieldError> RunningDisplayModel::CheckField(int field) const {
    // A disabled edit cannot take the focus to be mended: its value is kept (the phase level)
    // or its last number is (the contour number).
    switch (field) {
    case kFieldPhaseLevel:
        if (controls.mode == kCophaseline && !ReadDoubleField(controls.phaseLevel))
            return FieldError{field, kMsgEnterNumber};
        break;
    case kFieldTimeStep:
        if (!ReadDoubleField(controls.timeStep))
            return FieldError{field, kMsgEnterNumber};
        break;
    case kFieldContourNumber:
        if (controls.mode == kContour && !ReadIntField(controls.contourNumber))
            return FieldError{field, kMsgInteger};
        break;
    default:
        break;
    }
    return std::nullopt;
}

bool RunningDisplayModel::IsValid() const {
    // A text that is not a number does not turn OK off: OK reports it. The time step must lie
    // where a file may hold it, above 0 (the animation would stand still). The phase level must
    // stay less than a full turn either way: 360 degrees convert to exactly the two pi constant and
    // are refused, 359 degrees are accepted.
    const double timeStep = TimeStep();
    const double phaseLevel = PhaseLevel();
    const bool timeStepOk =
        std::isnan(timeStep) || (timeStep >= kMinTimeStep && timeStep <= kMaxTimeStep);
    const bool phaseLevelOk =
        std::isnan(phaseLevel) || (phaseLevel > -kMaxPhaseLevel && phaseLevel < kMaxPhaseLevel);
    return timeStepOk && phaseLevelOk && m_nContourNumber >= kMinContourNumber &&
           m_nContourNumber <= kMaxContourNumber && Scale().IsValid();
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

void RunningDisplayModel::OnTextChanged() {
    // Every value is checked, not only the one edited: OK must never store a value that
    // failed its check. A text that is not a number is reported on OK or when its edit loses
    // the focus, never while the user types.
    Read();
    controls.okEnabled = IsValid();
}
