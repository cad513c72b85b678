/*
 * Builds a form with one preset list, four unit lists and a scale edit over a UnitsModel loaded
 * from a unit system. Every reaction makes the same round trip: Gather copies the lists' indices
 * and the edit's text into the model's control state, a model handler changes that state, and
 * Scatter puts it back into the widgets. Only the preset list and the distance list start that
 * round trip; the frequency, time and rotation lists are read at the next Gather. On OK, ReadForOk
 * gathers, lets the model check the values and reports any error.
 */
#include "dialogs/qt/unitsdialog.h"

#include "model/units.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QVBoxLayout>

CUnitsDialog::CUnitsDialog(const CUnitSystem& units, QWidget* parent)
    : SettingsDialogBase(tr("Units"), QStringLiteral("units"), parent),
      m_pSystem(new QComboBox(this)), m_pScale(new QLineEdit(this)) {
    m_model.LoadFrom(units);

    // The items are in the order of the unit system's index tables, unsorted.
    m_pSystem->addItems({tr("SI"), tr("English"), tr("CGS")});
    // The lists are indexed by base quantity (0 distance, 1 frequency, 2 time, 3 rotation), and an
    // item's position is the index that Gather stores in controls.unit.
    const QStringList items[4] = {
        {tr("Meter (m)"), tr("Foot (ft)"), tr("Centimeter (cm)"), tr("Kilometer (km)")},
        {tr("Hertz (Hz)"), tr("Kilohertz (kHz)"), tr("Megahertz (MHz)")},
        {tr("Second (s)"), tr("Minute (m)"), tr("Hour (h)")},
        {tr("Radian (rad)"), tr("Degree (deg)")},
    };
    for (int q = 0; q < 4; ++q) {
        m_pUnits[q] = new QComboBox(this);
        m_pUnits[q]->addItems(items[q]);
    }

    auto* form = new QFormLayout;
    const auto addRow = [&](const QString& label, QWidget* field) {
        auto* buddy = new QLabel(label, this);
        buddy->setBuddy(field);
        form->addRow(buddy, field);
    };
    addRow(tr("&Units:"), m_pSystem);
    addRow(tr("&Distance:"), m_pUnits[0]);
    addRow(tr("&Frequency:"), m_pUnits[1]);
    addRow(tr("&Time:"), m_pUnits[2]);
    addRow(tr("&Rotation:"), m_pUnits[3]);
    addRow(tr("&Coordinate Scale:"), m_pScale);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Buttons());

    // Gather runs first so the handler sees every list's current choice, and Scatter afterwards
    // shows whatever the model changed in the other lists.
    connect(m_pSystem, &QComboBox::activated, this, [this] {
        Gather();
        m_model.OnSystemChosen();
        Scatter();
    });
    connect(m_pUnits[0], &QComboBox::activated, this, [this] {
        Gather();
        const auto error = m_model.OnDistanceChosen();
        Scatter();
        // The error is reported after Scatter, so the lists already show the model's state when
        // the message appears.
        Report(error);
    });

    // Scatter needs OnInit to have filled the control state from the loaded units first.
    m_model.OnInit();
    Scatter();
}

bool CUnitsDialog::ReadForOk() {
    Gather();
    const auto error = m_model.OnOk();
    Report(error);
    return !error;
}

QWidget* CUnitsDialog::FieldControl(int field) const {
    // Only the scale edit can be named by a field number; any other field has no control here.
    return field == UnitsModel::kFieldScale ? m_pScale : nullptr;
}

void CUnitsDialog::Gather() {
    UnitsModel::Controls& controls = m_model.controls;
    controls.system = m_pSystem->currentIndex();
    for (int q = 0; q < 4; ++q)
        controls.unit[q] = m_pUnits[q]->currentIndex();
    controls.scaleText = Text(m_pScale);
}

void CUnitsDialog::Scatter() {
    const UnitsModel::Controls& controls = m_model.controls;
    m_pSystem->setCurrentIndex(controls.system);
    for (int q = 0; q < 4; ++q)
        m_pUnits[q]->setCurrentIndex(controls.unit[q]);
    Show(m_pScale, controls.scaleText);
}
