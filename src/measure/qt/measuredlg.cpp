#include "measure/qt/measuredlg.h"

#include "measure/measurecsv.h"
#include "measure/qt/csvexport.h"
#include "measure/qt/listencontrols.h"
#include "measure/qt/measureplot.h"
#include "view/waveview.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <string>

namespace {

// The next cascade position, shared by the panels of every document.
int g_nextCascade = 0;

// Keeps a control's place in the layout while it is hidden, so the plot does not jump when the
// cursor slider or the scroll bar comes and goes.
void RetainSpaceWhenHidden(QWidget* widget) {
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

QString ToQString(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

CMeasureDlg::CMeasureDlg(CWaveView& view, CWaveObj& detector)
    : QDialog(&view, Qt::Tool), m_pParentView(&view), m_record(detector, view.GetRun()) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setModal(false);
    setSizeGripEnabled(true);
    setWindowTitle(ToQString(detector.m_strName));

    auto* grid = new QGridLayout(this);
    m_pCursor = new QSlider(Qt::Horizontal, this);
    m_pCursor->setTickPosition(QSlider::NoTicks);
    m_pCursor->setSingleStep(1);
    RetainSpaceWhenHidden(m_pCursor);
    m_pCursor->hide();
    grid->addWidget(m_pCursor, 0, 0, 1, 3);

    m_pPlot = new MeasurePlot(m_record, this);
    grid->addWidget(m_pPlot, 1, 0, 1, 3);
    grid->setRowStretch(1, 1);

    m_pScroll = new QScrollBar(Qt::Horizontal, this);
    m_pScroll->setSingleStep(1);
    RetainSpaceWhenHidden(m_pScroll);
    m_pScroll->hide();
    grid->addWidget(m_pScroll, 2, 0, 1, 3);

    const int valueWidth = fontMetrics().horizontalAdvance("-0.0000e-000 cm");
    m_pTimeLabel = new QLabel(this);
    m_pTime = new QLabel(this);
    m_pTime->setMinimumWidth(valueWidth);
    grid->addWidget(m_pTimeLabel, 3, 1);
    grid->addWidget(m_pTime, 3, 2);
    for (int c = 0; c < MeasureRecord::kChannels; ++c) {
        const auto k = static_cast<std::size_t>(c);
        if (m_record.Kind() == kMeasureObserver) {
            m_pShow[k] = new QCheckBox(this);
            m_pShow[k]->setChecked(m_record.IsShown(c));
            connect(m_pShow[k], &QCheckBox::toggled, this, &CMeasureDlg::OnChannelToggled);
            grid->addWidget(m_pShow[k], 3 + 1 + c, 0);
        }
        m_pLabel[k] = new QLabel(this);
        QPalette colour = m_pLabel[k]->palette();
        const Colour channel = MeasureRecord::Channel(c).colour;
        colour.setColor(QPalette::WindowText,
                        QColor(RedOf(channel), GreenOf(channel), BlueOf(channel)).darker(120));
        m_pLabel[k]->setPalette(colour);
        m_pValue[k] = new QLabel(this);
        m_pValue[k]->setMinimumWidth(valueWidth);
        grid->addWidget(m_pLabel[k], 3 + 1 + c, 1);
        grid->addWidget(m_pValue[k], 3 + 1 + c, 2);
    }
    grid->setColumnStretch(2, 1);

    int row = 3 + 1 + MeasureRecord::kChannels;
    if (m_record.Kind() == kMeasureObserver) {
        m_pAnalysis = new QLabel(this);
        m_pAnalysis->setWordWrap(true);
        m_pAnalysis->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(m_pAnalysis, row++, 0, 1, 3);
    } else {
        auto* boxes = new QHBoxLayout;
        m_pShowValue = new QCheckBox(tr("P"), this);
        m_pShowValue->setToolTip(tr("The wave along the screen now"));
        m_pShowValue->setChecked(m_record.ValueShown());
        m_pShowIntensity = new QCheckBox(tr("Intensity"), this);
        m_pShowIntensity->setToolTip(tr("The time average of P\u00b2"));
        m_pShowIntensity->setChecked(m_record.IntensityShown());
        boxes->addWidget(m_pShowValue);
        boxes->addWidget(m_pShowIntensity);
        boxes->addStretch(1);
        grid->addLayout(boxes, row++, 0, 1, 3);
        m_pTheoryText = new QLabel(this);
        m_pTheoryText->setWordWrap(true);
        m_pTheoryText->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_pTheoryText->hide();
        grid->addWidget(m_pTheoryText, row++, 0, 1, 3);
        connect(m_pShowValue, &QCheckBox::toggled, this, &CMeasureDlg::OnChannelToggled);
        connect(m_pShowIntensity, &QCheckBox::toggled, this, &CMeasureDlg::OnChannelToggled);
    }

    // The buttons in one row, so that a panel may gain more of them.
    m_pButtons = new QHBoxLayout;
    m_pFit = new QCheckBox(tr("Fit P"), this);
    m_pFit->setToolTip(tr("The P axis spans the recorded values instead of the largest value "
                          "of the whole field"));
    m_pButtons->addWidget(m_pFit);
    m_pButtons->addStretch(1);
    connect(m_pFit, &QCheckBox::toggled, this, [this](bool fit) {
        m_record.SetValueFit(fit);
        m_pPlot->update();
    });
    if (m_record.Kind() == kMeasureScreen) {
        m_pTheory = new QPushButton(tr("Theory"), this);
        m_pTheory->setCheckable(true);
        m_pTheory->setAutoDefault(false);
        m_pTheory->setToolTip(tr("Overlays the far-field intensity of the slit in front of the "
                                 "screen and lists its orders"));
        m_pButtons->addWidget(m_pTheory);
        connect(m_pTheory, &QPushButton::toggled, this, &CMeasureDlg::OnTheoryToggled);
    }
    m_pExport = new QPushButton(tr("Export CSV..."), this);
    m_pExport->setAutoDefault(false);
    m_pButtons->addWidget(m_pExport);
    grid->addLayout(m_pButtons, row, 0, 1, 3);

    connect(m_pScroll, &QScrollBar::valueChanged, this, &CMeasureDlg::OnScrolled);
    connect(m_pCursor, &QSlider::valueChanged, this, &CMeasureDlg::OnCursorMoved);
    connect(m_pPlot, &MeasurePlot::plotResized, this, &CMeasureDlg::SyncControls);
    connect(m_pExport, &QPushButton::clicked, this, &CMeasureDlg::OnExport);

    if (m_record.Kind() == kMeasureObserver) {
        m_pListen = new ListenControls(view, detector, this);
        grid->addWidget(m_pListen, grid->rowCount(), 0, 1, grid->columnCount());
    }

    SyncControls();
    adjustSize();
}

CMeasureDlg::~CMeasureDlg() = default;

void CMeasureDlg::PlaceBesideMainWindow() {
    // The panel's right edge meets the right edge of the main window's client area; the
    // cascade steps down from its top.
    const QWidget* main = m_pParentView->window();
    const QRect client = main->geometry();
    const int k = g_nextCascade;
    g_nextCascade = (g_nextCascade + 1) % kCascadeCount;
    move(client.x() + client.width() - frameGeometry().width(), client.y() + kCascadeStep * k);
}

void CMeasureDlg::SyncControls() {
    {
        const QSignalBlocker blocker(m_pScroll);
        m_pScroll->setRange(0, m_record.ScrollMaximum());
        m_pScroll->setPageStep(std::max(1, m_record.PageStep()));
        m_pScroll->setValue(m_record.ScrollPosition());
        m_pScroll->setVisible(m_record.ScrollBarShown());
    }
    {
        const QSignalBlocker blocker(m_pCursor);
        m_pCursor->setRange(1, m_record.PlotWidth());
        m_pCursor->setPageStep(std::max(1, m_record.PageStep()));
        m_pCursor->setValue(m_record.CursorPosition());
        m_pCursor->setVisible(m_record.CursorShown());
    }
    m_pTimeLabel->setText(ToQString(m_record.TimeLabel()));
    m_pTime->setText(ToQString(m_record.TimeText()));
    for (int c = 0; c < MeasureRecord::kChannels; ++c) {
        const auto k = static_cast<std::size_t>(c);
        m_pLabel[k]->setText(ToQString(m_record.Label(c)));
        m_pValue[k]->setText(ToQString(m_record.ValueText(c)));
    }
    if (m_pAnalysis) {
        QStringList lines;
        for (const std::string* text :
             {&m_record.FrequencyText(), &m_record.AmplitudeText(), &m_record.PhaseText()})
            if (!text->empty())
                lines << ToQString(*text);
        for (const std::string& text : m_record.DopplerTexts())
            lines << ToQString(text);
        m_pAnalysis->setText(lines.join('\n'));
    }
    if (m_pTheoryText) {
        QStringList lines;
        for (const std::string& text : m_record.TheoryTexts())
            lines << ToQString(text);
        m_pTheoryText->setText(lines.join('\n'));
        m_pTheoryText->setVisible(m_record.TheoryShown());
    }
    m_pPlot->update();
}

void CMeasureDlg::ResetRecord() {
    m_record.Reset();
    SyncControls();
}

void CMeasureDlg::AddSample(double t) {
    m_record.AddSample(t);
    if (m_pListen)
        m_pListen->OnSample(t);
    SyncControls();
}

void CMeasureDlg::RefreshForField(double t) {
    m_record.RefreshForField(t);
    SyncControls();
}

void CMeasureDlg::ShowTimeCursor() {
    m_record.ShowCursor();
    SyncControls();
}

void CMeasureDlg::HideTimeCursor() {
    m_record.HideCursor();
    SyncControls();
}

void CMeasureDlg::ShowPanel(bool show) {
    m_record.Show(show);
    if (!show) {
        hide();
        return;
    }
    if (const CWaveObj* detector = m_record.Detector())
        setWindowTitle(ToQString(detector->m_strName));
    this->show();
    // Placed once its frame is known, so that the frame's right edge meets the main window's.
    if (!m_bPlaced) {
        m_bPlaced = true;
        PlaceBesideMainWindow();
    }
    raise();
}

void CMeasureDlg::Detach() {
    if (m_pListen)
        m_pListen->Detach();
    m_record.Detach();
}

void CMeasureDlg::reject() {
    QDialog::reject();
    // The detector drops its panel object, which lets this window delete itself later; the
    // record forgets the detector first, so nothing here reaches it again.
    if (CWaveObj* detector = m_record.Detector()) {
        if (m_pListen)
            m_pListen->Detach();
        m_record.Detach();
        detector->MeasureWindowClosed();
    }
}

void CMeasureDlg::OnScrolled(int position) {
    m_record.SetScrollPosition(position);
    SyncControls();
}

void CMeasureDlg::OnCursorMoved(int position) {
    m_record.SetCursorPosition(position);
    SyncControls();
}

void CMeasureDlg::OnChannelToggled() {
    for (int c = 0; c < MeasureRecord::kChannels; ++c)
        if (QCheckBox* box = m_pShow[static_cast<std::size_t>(c)])
            m_record.SetShown(c, box->isChecked());
    if (m_pShowValue)
        m_record.SetShown(MeasureRecord::kChannelP, m_pShowValue->isChecked());
    if (m_pShowIntensity)
        m_record.SetIntensityShown(m_pShowIntensity->isChecked());
    m_pPlot->update();
}

void CMeasureDlg::OnTheoryToggled(bool shown) {
    m_record.SetTheoryShown(shown);
    SyncControls();
}

kw::Result<void> CMeasureDlg::ExportCsv(const QString& path) {
    return WriteCsvFile(path, MeasureCsv(m_record));
}

void CMeasureDlg::OnExport() {
    ExportCsvFromDialog(this, windowTitle() + ".csv",
                        [this](const QString& path) { return ExportCsv(path); });
}
