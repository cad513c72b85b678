/*
 * Edits a document's running display settings through a RunningDisplayModel built from the
 * document. Gather copies every control into the model's controls, and Scatter copies them back.
 * The model decides the values, whether OK is enabled and which edits are enabled; ShowEnabled
 * mirrors those onto the widgets. Every edit or choice gathers and asks the model again. Refused
 * texts are reported on OK through ReadForOk, or when the user leaves the phase level, time step
 * or contour number edit. The colour scale choice is not part of the model: it is read from and
 * written to QSettings.
 */
#include "dialogs/qt/runningdisplaydialog.h"

#include "field/colourmaps.h"

#include <QButtonGroup>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QVBoxLayout>

#include <algorithm>

CRunningDisplayDialog::CRunningDisplayDialog(const CWaveDoc& doc, QWidget* parent)
    : SettingsDialogBase(tr("Running Display..."), QStringLiteral("running-display"), parent),
      m_model(doc), m_pPhaseLevel(new QLineEdit(this)), m_pPhaseUnit(new QLabel(this)),
      m_pTimeStep(new QLineEdit(this)), m_pTimeUnit(new QLabel(this)),
      m_pContourNumber(new QLineEdit(this)), m_pColourScale(new QComboBox(this)) {
    auto* modes = new QGroupBox(tr("&Display Mode"), this);
    auto* modeLayout = new QVBoxLayout(modes);
    auto* group = new QButtonGroup(this);
    // The names are in mode order, because each button's group id and its index in m_pModes are
    // the mode number that Gather and Scatter use.
    const QString names[RunningDisplayModel::kModeCount] = {
        tr("Greyness"),
        tr("Cophaseline"),
        tr("Contour"),
        tr("Colour: the wave on a colour scale"),
        tr("Intensity: the time average, standing still"),
        tr("Phase: hue for the phase, brightness for the amplitude")};
    for (int mode = 0; mode < RunningDisplayModel::kModeCount; ++mode) {
        m_pModes[mode] = new QRadioButton(names[mode], modes);
        group->addButton(m_pModes[mode], mode);
        modeLayout->addWidget(m_pModes[mode]);
    }
    // The group box hands its focus to the first radio button, so the box can receive the focus
    // even though it has no input of its own.
    modes->setFocusProxy(m_pModes[RunningDisplayModel::kGreyness]);

    m_pPhaseLevel->setMaxLength(RunningDisplayModel::kMaxChars);
    m_pTimeStep->setMaxLength(RunningDisplayModel::kMaxChars);
    auto* grid = new QGridLayout;
    auto* phaseLabel = new QLabel(tr("&Phase Level:"), this);
    phaseLabel->setBuddy(m_pPhaseLevel);
    auto* timeLabel = new QLabel(tr("&Time Step:"), this);
    timeLabel->setBuddy(m_pTimeStep);
    auto* contourLabel = new QLabel(tr("&Contour Number:"), this);
    contourLabel->setBuddy(m_pContourNumber);
    grid->addWidget(phaseLabel, 0, 0);
    grid->addWidget(m_pPhaseLevel, 0, 1);
    grid->addWidget(m_pPhaseUnit, 0, 2);
    grid->addWidget(timeLabel, 1, 0);
    grid->addWidget(m_pTimeStep, 1, 1);
    grid->addWidget(m_pTimeUnit, 1, 2);
    grid->addWidget(contourLabel, 2, 0);
    grid->addWidget(m_pContourNumber, 2, 1);
    m_pContourNumber->setToolTip(tr("The number of contour levels, 1 to 50"));
    auto* scaleLabel = new QLabel(tr("Colour &Scale:"), this);
    scaleLabel->setBuddy(m_pColourScale);
    m_pColourScale->addItem(tr("Blue, white, red"));
    m_pColourScale->addItem(tr("Purple, white, orange (for colour-blind eyes)"));
    // A stored value outside 0..1 is clamped, so 5 shows index 1. A missing or non-numeric value
    // reads as 0.
    m_pColourScale->setCurrentIndex(
        std::clamp(QSettings().value(QLatin1String(kColourScaleSetting), 0).toInt(), 0, 1));
    grid->addWidget(scaleLabel, 3, 0);
    grid->addWidget(m_pColourScale, 3, 1, 1, 2);

    // The top of the colour pictures' scale.
    auto* scaleBox = new QGroupBox(tr("Picture Scale (Colour, Intensity, Phase)"), this);
    auto* scaleGrid = new QGridLayout(scaleBox);
    m_pScaleKind = new QComboBox(scaleBox);
    m_pScaleKind->addItem(tr("Automatic, over the whole field"));
    m_pScaleKind->addItem(tr("Fixed value"));
    m_pScaleKind->addItem(tr("Automatic, over a region"));
    m_pScaleKind->setToolTip(tr("Over a region, for example behind a slit, the fringes there "
                                "use the whole scale"));
    auto* kindLabel = new QLabel(tr("S&cale:"), scaleBox);
    kindLabel->setBuddy(m_pScaleKind);
    scaleGrid->addWidget(kindLabel, 0, 0);
    scaleGrid->addWidget(m_pScaleKind, 0, 1, 1, 4);
    m_pScaleValue = new QLineEdit(scaleBox);
    m_pScaleValue->setMaxLength(RunningDisplayModel::kMaxChars);
    m_pScaleValue->setToolTip(tr("The top of the scale: an amplitude in Colour and Phase, an "
                                 "intensity in Intensity"));
    auto* valueLabel = new QLabel(tr("&Value:"), scaleBox);
    valueLabel->setBuddy(m_pScaleValue);
    scaleGrid->addWidget(valueLabel, 1, 0);
    scaleGrid->addWidget(m_pScaleValue, 1, 1);
    const QString unit = QString::fromStdString(m_model.controls.distanceUnit);
    const QString corners[4] = {tr("Left:"), tr("Bottom:"), tr("Right:"), tr("Top:")};
    for (int i = 0; i < 4; ++i) {
        m_pRegion[i] = new QLineEdit(scaleBox);
        m_pRegion[i]->setMaxLength(RunningDisplayModel::kMaxChars);
        auto* label = new QLabel(corners[i], scaleBox);
        label->setBuddy(m_pRegion[i]);
        // i / 2 picks the row and i % 2 the column pair: Left sits in row 2, columns 0–1; Bottom
        // in row 2, columns 2–3; Right in row 3, columns 0–1; Top in row 3, columns 2–3.
        scaleGrid->addWidget(label, 2 + i / 2, (i % 2) * 2);
        scaleGrid->addWidget(m_pRegion[i], 2 + i / 2, (i % 2) * 2 + 1);
    }
    // Column 4 carries one distance unit label for each of the two region rows.
    scaleGrid->addWidget(new QLabel(unit, scaleBox), 2, 4);
    scaleGrid->addWidget(new QLabel(unit, scaleBox), 3, 4);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(modes);
    layout->addLayout(grid);
    layout->addWidget(scaleBox);
    layout->addWidget(Buttons());

    // The model is told first, so ShowEnabled reads the enabled flags for the new mode.
    connect(group, &QButtonGroup::idClicked, this, [this](int mode) {
        m_model.OnModeClicked(mode);
        ShowEnabled();
    });
    // A text that is not a number is reported on OK or when the user leaves its edit.
    const auto onText = [this] {
        // The whole dialog is gathered, not only the edited field, so the model rechecks every
        // field before OK's state is copied from okEnabled.
        Gather();
        m_model.OnTextChanged();
        OkButton()->setEnabled(m_model.controls.okEnabled);
    };
    connect(m_pScaleValue, &QLineEdit::textEdited, this, onText);
    for (QLineEdit* edit : m_pRegion)
        connect(edit, &QLineEdit::textEdited, this, onText);
    // Changing the scale kind changes which of the scale value and region edits are enabled, so
    // ShowEnabled follows the text check.
    connect(m_pScaleKind, &QComboBox::activated, this, [this, onText] {
        onText();
        ShowEnabled();
    });
    connect(m_pPhaseLevel, &QLineEdit::textEdited, this, onText);
    connect(m_pTimeStep, &QLineEdit::textEdited, this, onText);
    connect(m_pContourNumber, &QLineEdit::textEdited, this, onText);
    // Only these three fields are checked on leaving; the scale value and region edits are checked
    // on OK.
    CheckWhenLeft(m_pPhaseLevel, RunningDisplayModel::kFieldPhaseLevel);
    CheckWhenLeft(m_pTimeStep, RunningDisplayModel::kFieldTimeStep);
    CheckWhenLeft(m_pContourNumber, RunningDisplayModel::kFieldContourNumber);

    // OnInit fills the controls before Scatter shows them. ShowEnabled comes after Scatter because
    // it reads the scale kind that Scatter set. Report comes last, so its focus goes into a
    // control that is already laid out.
    const auto error = m_model.OnInit();
    Scatter();
    ShowEnabled();
    Report(error);
}

bool CRunningDisplayDialog::ReadForOk() {
    Gather();
    const auto error = m_model.OnOk();
    Report(error);
    // A reported error or an invalid model keeps the dialog open. The colour scale is saved only
    // when OK succeeds, so Cancel leaves the stored preference unchanged.
    const bool ok = !error && m_model.IsValid();
    if (ok)
        QSettings().setValue(QLatin1String(kColourScaleSetting), m_pColourScale->currentIndex());
    return ok;
}

// Fields other than these three give null, so Report shows their message but leaves the focus
// where it is.
QWidget* CRunningDisplayDialog::FieldControl(int field) const {
    switch (field) {
    case RunningDisplayModel::kFieldPhaseLevel:
        return m_pPhaseLevel;
    case RunningDisplayModel::kFieldTimeStep:
        return m_pTimeStep;
    case RunningDisplayModel::kFieldContourNumber:
        return m_pContourNumber;
    default:
        return nullptr;
    }
}

// Gathers first, so the check sees the text the control shows now rather than the model's last
// copy.
std::optional<FieldError> CRunningDisplayDialog::CheckFieldText(int field) {
    Gather();
    return m_model.CheckField(field);
}

void CRunningDisplayDialog::Gather() {
    RunningDisplayModel::Controls& controls = m_model.controls;
    // If no button is checked, controls.mode keeps its previous value.
    for (int mode = 0; mode < RunningDisplayModel::kModeCount; ++mode) {
        if (m_pModes[mode]->isChecked())
            controls.mode = mode;
    }
    controls.phaseLevel = Text(m_pPhaseLevel);
    controls.timeStep = Text(m_pTimeStep);
    controls.contourNumber = Text(m_pContourNumber);
    controls.scaleKind = m_pScaleKind->currentIndex();
    controls.scaleValue = Text(m_pScaleValue);
    controls.regionLeft = Text(m_pRegion[0]);
    controls.regionBottom = Text(m_pRegion[1]);
    controls.regionRight = Text(m_pRegion[2]);
    controls.regionTop = Text(m_pRegion[3]);
}

void CRunningDisplayDialog::Scatter() {
    const RunningDisplayModel::Controls& controls = m_model.controls;
    // A mode outside the buttons' range leaves every button as it was.
    if (controls.mode >= 0 && controls.mode < RunningDisplayModel::kModeCount)
        m_pModes[controls.mode]->setChecked(true);
    Show(m_pPhaseLevel, controls.phaseLevel);
    Show(m_pPhaseUnit, controls.phaseUnit);
    Show(m_pTimeStep, controls.timeStep);
    Show(m_pTimeUnit, controls.timeUnit);
    Show(m_pContourNumber, controls.contourNumber);
    // The index is written without a range check, unlike the mode above.
    m_pScaleKind->setCurrentIndex(controls.scaleKind);
    Show(m_pScaleValue, controls.scaleValue);
    Show(m_pRegion[0], controls.regionLeft);
    Show(m_pRegion[1], controls.regionBottom);
    Show(m_pRegion[2], controls.regionRight);
    Show(m_pRegion[3], controls.regionTop);
    OkButton()->setEnabled(controls.okEnabled);
}

void CRunningDisplayDialog::ShowEnabled() {
    m_pPhaseLevel->setEnabled(m_model.controls.phaseLevelEnabled);
    m_pContourNumber->setEnabled(m_model.controls.contourNumberEnabled);
    // The colour scale applies only to the Colour mode, whatever the model's other flags say.
    m_pColourScale->setEnabled(m_model.controls.mode == RunningDisplayModel::kColour);
    const int kind = m_pScaleKind->currentIndex();
    // The combo's index is compared with PictureScale::Kind as an int, so its items must stay in
    // the enum's order. Fixed enables only the value edit, Region only the four region edits, and
    // the automatic kind enables neither.
    m_pScaleValue->setEnabled(kind == static_cast<int>(PictureScale::Kind::Fixed));
    for (QLineEdit* edit : m_pRegion)
        edit->setEnabled(kind == static_cast<int>(PictureScale::Kind::Region));
}
