/*
 * Builds and runs a detector's measurement panel: a cursor slider, a MeasurePlot, a scroll bar and
 * read-outs of time and each channel. An observer panel adds an analysis text and Listen controls;
 * a screen panel adds P and Intensity switches and a theory read-out. The MeasureRecord holds the
 * state: each entry point updates it, then SyncControls copies it back into the widgets. A view
 * inside a main window gets a dock whose place is saved in the settings; otherwise the panel
 * floats beside the window in a cascade. Closing goes through reject, which detaches the record
 * and tells the detector.
 */
#include "measure/qt/measuredlg.h"

#include "measure/measurecsv.h"
#include "measure/qt/csvexport.h"
#include "measure/qt/listencontrols.h"
#include "measure/qt/measureplot.h"
#include "model/wavedoc.h"
#include "view/coretext.h"
#include "view/waveview.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDockWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMoveEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <functional>
#include <string>

namespace {

// The next cascade position, shared by the panels of every document.
int g_nextCascade = 0;

// The columns of a panel's grid: check box, label and value of two read-outs side by side.
constexpr int kColumns = 6;

// Keeps a control's place in the layout while it is hidden, so the plot does not jump when the
// cursor slider or the scroll bar comes and goes.
void RetainSpaceWhenHidden(QWidget* widget) {
    QSizePolicy policy = widget->sizePolicy();
    // With this flag, a hidden widget still takes up its cell in the grid.
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

QString ToQString(const std::string& text) {
    return QString::fromStdString(text);
}

// The dock of a panel: its close box closes the panel as Escape does, and a floating dock
// remembers where it went.
class PanelDock : public QDockWidget {
public:
    // Either callback may be empty, and an empty one is skipped.
    PanelDock(const QString& title, QMainWindow* main, std::function<void()> closed,
              std::function<void()> moved)
        : QDockWidget(title, main), m_closed(std::move(closed)), m_moved(std::move(moved)) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        // The close callback runs on every close event that reaches the dock, after the base class
        // has handled it.
        QDockWidget::closeEvent(event);
        if (m_closed)
            m_closed();
    }
    void moveEvent(QMoveEvent* event) override {
        QDockWidget::moveEvent(event);
        // Only a floating dock's geometry is stored; a docked one is remembered by its area.
        if (isFloating() && m_moved)
            m_moved();
    }
    void resizeEvent(QResizeEvent* event) override {
        QDockWidget::resizeEvent(event);
        if (isFloating() && m_moved)
            m_moved();
    }

private:
    std::function<void()> m_closed;
    std::function<void()> m_moved;
};

// Where the panels' dock was, in the program's settings.
const char* const kDockArea = "measurePanel/area";
const char* const kDockFloating = "measurePanel/floating";
const char* const kDockGeometry = "measurePanel/geometry";

} // namespace

CMeasureDlg::CMeasureDlg(CWaveView& view, CWaveObj& detector)
    : QDialog(&view, Qt::Tool), m_pParentView(&view), m_record(detector, view.GetRun()) {
    // A non-modal tool window over the view that does not take focus when shown.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setModal(false);
    setSizeGripEnabled(true);
    setWindowTitle(ToQString(detector.m_strName));
    MakeReadable(*this);

    auto* grid = new QGridLayout(this);
    m_pGrid = grid;
    m_pCursor = new QSlider(Qt::Horizontal, this);
    m_pCursor->setTickPosition(QSlider::NoTicks);
    m_pCursor->setSingleStep(1);
    RetainSpaceWhenHidden(m_pCursor);
    // Hidden until the record shows a cursor; from then on SyncControls decides.
    m_pCursor->hide();
    grid->addWidget(m_pCursor, 0, 0, 1, kColumns);

    m_pPlot = new MeasurePlot(m_record, this);
    grid->addWidget(m_pPlot, 1, 0, 1, kColumns);
    grid->setRowStretch(1, 1);

    m_pScroll = new QScrollBar(Qt::Horizontal, this);
    m_pScroll->setSingleStep(1);
    RetainSpaceWhenHidden(m_pScroll);
    m_pScroll->hide();
    grid->addWidget(m_pScroll, 2, 0, 1, kColumns);

    // The read-outs two to a row (t and P, then x and y), so that a narrow panel keeps its
    // height for the plot: columns check box, label, value, twice.
    const int valueWidth = fontMetrics().horizontalAdvance("-0.0000 cm");
    m_pTimeLabel = new QLabel(this);
    m_pTime = new QLabel(this);
    m_pTime->setMinimumWidth(valueWidth);
    grid->addWidget(m_pTimeLabel, 3, 1);
    grid->addWidget(m_pTime, 3, 2);
    for (int c = 0; c < MeasureRecord::kChannels; ++c) {
        const auto k = static_cast<std::size_t>(c);
        // P beside t; x and y in the row below.
        const int at = c + 1;
        const int readRow = 3 + at / 2;
        const int column = 3 * (at % 2);
        // Only observer panels get a check box for each channel; a screen panel has the P and
        // Intensity boxes below instead.
        if (m_record.Kind() == kMeasureObserver) {
            m_pShow[k] = new QCheckBox(this);
            m_pShow[k]->setChecked(m_record.IsShown(c));
            connect(m_pShow[k], &QCheckBox::toggled, this, &CMeasureDlg::OnChannelToggled);
            grid->addWidget(m_pShow[k], readRow, column);
        }
        m_pLabel[k] = new QLabel(this);
        QPalette colour = m_pLabel[k]->palette();
        const Colour channel = MeasureRecord::Channel(c).colour;
        colour.setColor(QPalette::WindowText,
                        QColor(RedOf(channel), GreenOf(channel), BlueOf(channel)).darker(120));
        m_pLabel[k]->setPalette(colour);
        m_pValue[k] = new QLabel(this);
        m_pValue[k]->setMinimumWidth(valueWidth);
        grid->addWidget(m_pLabel[k], readRow, column + 1);
        grid->addWidget(m_pValue[k], readRow, column + 2);
    }
    // Only the value columns stretch, so check boxes and labels keep their natural width.
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(5, 1);

    // Rows 0 to 4 hold the cursor, the plot, the scroll bar and the two read-out rows.
    int row = 5;
    if (m_record.Kind() == kMeasureObserver) {
        m_pAnalysis = new QLabel(this);
        m_pAnalysis->setWordWrap(true);
        m_pAnalysis->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(m_pAnalysis, row++, 0, 1, kColumns);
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
        grid->addLayout(boxes, row++, 0, 1, kColumns);
        // The theory's read-out scrolls within a third of the panel, so that the plot keeps
        // its room however narrow the panel is.
        m_pTheoryText = new QLabel(this);
        m_pTheoryText->setWordWrap(true);
        m_pTheoryText->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_pTheoryText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_pTheoryScroll = new QScrollArea(this);
        m_pTheoryScroll->setWidget(m_pTheoryText);
        m_pTheoryScroll->setWidgetResizable(true);
        m_pTheoryScroll->setFrameShape(QFrame::NoFrame);
        m_pTheoryScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The Ignored vertical policy lets the row stretches set in SyncControls decide the
        // height, not the length of the text.
        m_pTheoryScroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
        m_pTheoryScroll->setMinimumHeight(4 * fontMetrics().lineSpacing());
        m_pTheoryScroll->hide();
        // Kept so that SyncControls can change this row's stretch.
        m_nTheoryRow = row;
        grid->addWidget(m_pTheoryScroll, row++, 0, 1, kColumns);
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
        // The record holds the fit setting, and the plot reads it when it repaints.
        m_pPlot->update();
    });
    if (m_record.Kind() == kMeasureScreen) {
        m_pTheory = new QPushButton(tr("Theory"), this);
        m_pTheory->setCheckable(true);
        m_pTheory->setAutoDefault(false);
        m_pTheory->setToolTip(tr("Overlays the intensity the slit in front of the screen "
                                 "predicts (the far-field law, or the Huygens-Fresnel sum when "
                                 "the screen is too close for it) and lists its orders"));
        m_pButtons->addWidget(m_pTheory);
        connect(m_pTheory, &QPushButton::toggled, this, &CMeasureDlg::OnTheoryToggled);
    }
    m_pExport = new QPushButton(tr("Export CSV..."), this);
    m_pExport->setAutoDefault(false);
    m_pButtons->addWidget(m_pExport);
    grid->addLayout(m_pButtons, row, 0, 1, kColumns);

    connect(m_pScroll, &QScrollBar::valueChanged, this, &CMeasureDlg::OnScrolled);
    connect(m_pCursor, &QSlider::valueChanged, this, &CMeasureDlg::OnCursorMoved);
    // A resized plot can change the widths the record reports, so the slider and scroll ranges are
    // applied again.
    connect(m_pPlot, &MeasurePlot::plotResized, this, &CMeasureDlg::SyncControls);
    connect(m_pExport, &QPushButton::clicked, this, &CMeasureDlg::OnExport);

    if (m_record.Kind() == kMeasureObserver) {
        m_pListen = new ListenControls(view, detector, this);
        // The Listen row goes in the first free row, below the buttons.
        grid->addWidget(m_pListen, grid->rowCount(), 0, 1, kColumns);
    }

    SyncControls();
    adjustSize();
}

void CMeasureDlg::MakeReadable(QWidget& widget) {
    // At least 12 points, which the screen's pixel ratio scales with everything else.
    QFont readable = widget.font();
    // A font set in pixels reports a point size of -1 and is left alone; only point sizes below
    // the minimum are raised.
    if (readable.pointSizeF() > 0 && readable.pointSizeF() < kMinimumPointSize) {
        readable.setPointSizeF(kMinimumPointSize);
        widget.setFont(readable);
    }
}

CMeasureDlg::~CMeasureDlg() {
    // deleteLater is used because this widget may still be the dock's child while it is being
    // destroyed.
    if (m_pDock)
        m_pDock->deleteLater();
}

QDockWidget* CMeasureDlg::Dock() const {
    return m_pDock;
}

bool CMeasureDlg::DockInMainWindow() {
    // Only a view inside a QMainWindow can dock. Otherwise false is returned, and ShowPanel places
    // a floating window instead.
    auto* main = qobject_cast<QMainWindow*>(m_pParentView->window());
    if (!main)
        return false;
    // The dock can outlive the panel, so its callbacks check a guarded pointer before they use it.
    QPointer<CMeasureDlg> self(this);
    auto* dock = new PanelDock(
        windowTitle(), main,
        [self] {
            if (self)
                self->reject();
        },
        [self] {
            if (self)
                self->RememberDockPlace();
        });
    dock->setObjectName(QStringLiteral("measurePanel"));
    // Closing the dock only hides it; the panel's lifetime is governed by reject and the detector.
    dock->setAttribute(Qt::WA_DeleteOnClose, false);
    m_pDock = dock;
    // Turned into a plain widget, so the tool-window flags do not follow it into the dock.
    setWindowFlags(Qt::Widget);
    dock->setWidget(this);

    const QSettings settings;
    const auto area = static_cast<Qt::DockWidgetArea>(
        settings.value(kDockArea, static_cast<int>(Qt::RightDockWidgetArea)).toInt());
    // A stored area other than left, top or bottom, including an unreadable value, falls back to
    // the right side.
    const Qt::DockWidgetArea place = area == Qt::LeftDockWidgetArea ||
                                             area == Qt::TopDockWidgetArea ||
                                             area == Qt::BottomDockWidgetArea
                                         ? area
                                         : Qt::RightDockWidgetArea;
    // Panels of the same area share it, one above the other.
    QDockWidget* neighbour = nullptr;
    // The last visible, docked panel found in that area becomes the neighbour.
    for (QDockWidget* other : main->findChildren<QDockWidget*>(QStringLiteral("measurePanel"))) {
        if (other != dock && other->isVisible() && !other->isFloating() &&
            main->dockWidgetArea(other) == place)
            neighbour = other;
    }
    if (neighbour)
        main->splitDockWidget(neighbour, dock,
                              place == Qt::TopDockWidgetArea || place == Qt::BottomDockWidgetArea
                                  ? Qt::Horizontal
                                  : Qt::Vertical);
    else
        main->addDockWidget(place, dock);
    connect(dock, &QDockWidget::dockLocationChanged, this, [this] { RememberDockPlace(); });
    connect(dock, &QDockWidget::topLevelChanged, this, [this] { RememberDockPlace(); });

    // A floating dock restores its saved geometry only when that geometry is valid, and skips the
    // sizing below.
    if (settings.value(kDockFloating, false).toBool()) {
        dock->setFloating(true);
        const QRect geometry = settings.value(kDockGeometry).toRect();
        if (geometry.isValid())
            dock->setGeometry(geometry);
        return true;
    }
    if (neighbour) {
        // The panels of the side share its height equally.
        QList<QDockWidget*> shared;
        for (QDockWidget* other : main->findChildren<QDockWidget*>(QStringLiteral("measurePanel")))
            if (other->isVisible() && !other->isFloating() && main->dockWidgetArea(other) == place)
                shared.append(other);
        shared.append(dock);
        const bool across = place == Qt::TopDockWidgetArea || place == Qt::BottomDockWidgetArea;
        const int extent = across ? main->width() : main->height();
        // The side's length is split evenly. For example, a window 800 px high with one panel
        // already on the right asks for 400 px for each of the two.
        main->resizeDocks(shared,
                          QList<int>(shared.size(), extent / static_cast<int>(shared.size())),
                          across ? Qt::Horizontal : Qt::Vertical);
        return true;
    }
    // The room beside the Workbench fitted into the rest of the window: the Workbench keeps
    // its height, the panel takes the width it does not need.
    int width = 0;
    {
        const QWidget* central = main->centralWidget();
        const CWaveDoc* doc = m_pParentView->GetDocument();
        // The aspect ratio falls back to 4:3 when there is no document or the Workbench height is
        // zero.
        const double aspect =
            doc && doc->m_sizeWorkbench.cy > 0
                ? static_cast<double>(doc->m_sizeWorkbench.cx) / doc->m_sizeWorkbench.cy
                : 4.0 / 3;
        const int centralWidth = central ? central->width() : main->width();
        const int centralHeight = central ? central->height() : main->height();
        // The view's rulers, scroll bars and bottom strip around the Workbench.
        const int chromeX = 32 + 24;
        const int chromeY = 24 + 24 + 8;
        // For example, a 1000 by 700 central area with a 4:3 Workbench gives (700 - 56) × 4/3 =
        // 858, plus 56 = 914, which leaves 86 for the panel; the clamp below then raises that.
        const int workbench = static_cast<int>((centralHeight - chromeY) * aspect) + chromeX;
        width = centralWidth - workbench;
    }
    const int least = std::max(minimumSizeHint().width(), fontMetrics().averageCharWidth() * 40);
    // The width is at least the panel's minimum or 40 average characters, and at most half the
    // window, unless that half is below the least width.
    width = std::clamp(width, least, std::max(least, main->width() / 2));
    main->resizeDocks({dock}, {width}, Qt::Horizontal);
    return true;
}

void CMeasureDlg::RememberDockPlace() const {
    // Nothing is saved while the dock is hidden, so closing a panel does not overwrite the place
    // that was remembered.
    if (!m_pDock || !m_pDock->isVisible())
        return;
    auto* main = qobject_cast<QMainWindow*>(m_pDock->parentWidget());
    QSettings settings;
    settings.setValue(kDockFloating, m_pDock->isFloating());
    if (m_pDock->isFloating()) {
        settings.setValue(kDockGeometry, m_pDock->geometry());
    } else if (main) {
        const Qt::DockWidgetArea area = main->dockWidgetArea(m_pDock);
        // An area of NoDockWidgetArea could not be restored, so the earlier stored area is kept.
        if (area != Qt::NoDockWidgetArea)
            settings.setValue(kDockArea, static_cast<int>(area));
    }
}

void CMeasureDlg::PlaceBesideMainWindow() {
    // The panel's right edge meets the right edge of the main window's client area; the
    // cascade steps down from its top.
    const QWidget* main = m_pParentView->window();
    const QRect client = main->geometry();
    const int k = g_nextCascade;
    // The positions are used in turn, up to kCascadeCount, and then the cascade starts again at
    // the top.
    g_nextCascade = (g_nextCascade + 1) % kCascadeCount;
    // For example, a window at x 100 and 1200 wide, with a panel frame 400 wide, puts the panel's
    // left edge at x 900.
    move(client.x() + client.width() - frameGeometry().width(), client.y() + kCascadeStep * k);
}

void CMeasureDlg::SyncControls() {
    {
        // Signals are blocked, so setting the range and value does not call OnScrolled back into
        // the record.
        const QSignalBlocker blocker(m_pScroll);
        m_pScroll->setRange(0, m_record.ScrollMaximum());
        // The record's page step may be zero, and the controls are given at least 1.
        m_pScroll->setPageStep(std::max(1, m_record.PageStep()));
        m_pScroll->setValue(m_record.ScrollPosition());
        m_pScroll->setVisible(m_record.ScrollBarShown());
    }
    {
        const QSignalBlocker blocker(m_pCursor);
        // The cursor runs from 1 to the plot width in the record's units.
        m_pCursor->setRange(1, m_record.PlotWidth());
        m_pCursor->setPageStep(std::max(1, m_record.PageStep()));
        m_pCursor->setValue(m_record.CursorPosition());
        m_pCursor->setVisible(m_record.CursorShown());
    }
    m_pTimeLabel->setText(CoreText(m_record.TimeLabel()));
    m_pTime->setText(CoreText(m_record.TimeText()));
    for (int c = 0; c < MeasureRecord::kChannels; ++c) {
        const auto k = static_cast<std::size_t>(c);
        m_pLabel[k]->setText(CoreText(m_record.Label(c)));
        m_pValue[k]->setText(CoreText(m_record.ValueText(c)));
    }
    if (m_pAnalysis) {
        QStringList lines;
        for (const std::string* text :
             {&m_record.FrequencyText(), &m_record.AmplitudeText(), &m_record.PhaseText()})
            if (!text->empty())
                lines << CoreText(*text);
        for (const std::string& text : m_record.DopplerTexts())
            lines << CoreText(text);
        m_pAnalysis->setText(lines.join('\n'));
    }
    if (m_pTheoryText) {
        QStringList lines;
        for (const std::string& text : m_record.TheoryTexts())
            lines << CoreText(text);
        m_pTheoryText->setText(lines.join('\n'));
        m_pTheoryScroll->setVisible(m_record.TheoryShown());
        // Shown, the read-out takes a third of the room the plot and it share.
        m_pGrid->setRowStretch(m_nTheoryRow, m_record.TheoryShown() ? 1 : 0);
        m_pGrid->setRowStretch(1, m_record.TheoryShown() ? 2 : 1);
    }
    m_pPlot->RefreshLayout();
}

void CMeasureDlg::ResetRecord() {
    m_record.Reset();
    SyncControls();
}

void CMeasureDlg::AddSample(double t) {
    m_record.AddSample(t);
    // Only observer panels have Listen controls that take samples.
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
        // A docked panel is hidden through its dock, and the widget stays inside it.
        if (m_pDock)
            m_pDock->hide();
        else
            hide();
        return;
    }
    if (const CWaveObj* detector = m_record.Detector())
        setWindowTitle(ToQString(detector->m_strName));
    // Docking is tried only while the panel is unplaced. If it fails, the floating placement below
    // runs and marks the panel as placed.
    if (!m_bPlaced && DockInMainWindow()) {
        m_bPlaced = true;
    }
    if (m_pDock) {
        m_pDock->setWindowTitle(windowTitle());
        this->show();
        m_pDock->show();
        m_pDock->raise();
        return;
    }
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
    // QDialog::reject hides only the panel; a docked panel's dock has to be hidden as well.
    QDialog::reject();
    if (m_pDock)
        m_pDock->hide();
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
    // Reads every box, not only the one that changed, so a single slot serves them all.
    for (int c = 0; c < MeasureRecord::kChannels; ++c)
        if (QCheckBox* box = m_pShow[static_cast<std::size_t>(c)])
            m_record.SetShown(c, box->isChecked());
    if (m_pShowValue)
        m_record.SetShown(MeasureRecord::kChannelP, m_pShowValue->isChecked());
    if (m_pShowIntensity)
        m_record.SetIntensityShown(m_pShowIntensity->isChecked());
    // Only which curves are drawn has changed, so a repaint is enough.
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
    // The suggested name is the panel's title, which is the detector's name, with .csv added.
    ExportCsvFromDialog(this, windowTitle() + ".csv",
                        [this](const QString& path) { return ExportCsv(path); });
}
