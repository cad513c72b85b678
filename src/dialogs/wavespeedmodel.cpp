/*
 * Holds the speed as text in the document's units. Read parses it, converts it to metres per
 * second and sets the message, and Write copies the text, label and message to the controls,
 * enabling OK only with no message.
 */
#include "dialogs/wavespeedmodel.h"

#include "dialogs/numberfield.h"
#include "model/wavedoc.h"

#include <limits>

WaveSpeedModel::WaveSpeedModel(const CWaveDoc& doc) : m_units(doc.m_units) {
    // FormatValue also fills m_strLabel with the unit label.
    m_strValue = m_units.FormatValue(kQuantitySpeed, doc.m_dWaveSpeed, m_strLabel);
}

double WaveSpeedModel::Speed() const {
    const std::optional<double> speed = ReadDoubleField(m_strValue);
    if (!speed)
        return std::numeric_limits<double>::quiet_NaN();
    return m_units.FromDisplay(kQuantitySpeed, *speed);
}

void WaveSpeedModel::Store(CWaveDoc& doc) const {
    doc.m_dWaveSpeed = Speed();
    doc.SetModifiedFlag(true);
}

void WaveSpeedModel::Write() {
    controls.value = m_strValue;
    controls.label = m_strLabel;
    controls.message = m_strMessage;
    controls.okEnabled = m_strMessage.empty();
}

void WaveSpeedModel::Read() {
    m_strValue = controls.value;
    // A text that is not a number gets its own message and skips the range test.
    if (!ReadDoubleField(m_strValue)) {
        m_strMessage = kMsgEnterNumber;
        return;
    }
    const double speed = Speed();
    // A wave stands still at speed 0. Written so that a speed that is not a number (0 / 0
    // under a zero scale) is refused.
    const bool inRange = speed > kMinSpeed && speed <= kMaxSpeed;
    m_strMessage = inRange ? "" : kMsgOutOfRange;
}

void WaveSpeedModel::OnInit() {
    // The first Write gives Read a text to parse, and the second shows the message it set.
    Write();
    Read();
    Write();
}

void WaveSpeedModel::OnValueChanged() {
    Read();
    Write();
}

bool WaveSpeedModel::OnOk() {
    // The text is read again but not written, so the controls keep their state.
    Read();
    return m_strMessage.empty();
}
