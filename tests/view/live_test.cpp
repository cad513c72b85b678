// The live field: with it on, a run shown stays editable and every change builds the field
// anew in the background. Real mouse drags on a running double slit, latest-wins cancelling,
// a change that makes the experiment invalid, the solution cache on Run, and cancelled updates
// that leave no thread, memory or folder behind.

#include "toolsfixture.h"

#include "field/experiment.h"
#include "field/livefield.h"
#include "field/solution.h"
#include "field/waverun.h"
#include "model/runfolder.h"
#include "objects/waveline.h"
#include "objects/waveplane.h"
#include "view/runbar.h"

#include <QFile>
#include <QSignalSpy>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <unistd.h>

namespace {

long ProcStatus(const char* field) {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(static_cast<int>(std::strlen(field))).trimmed().split(' ')[0].toLong();
    return -1;
}

/// This process's run folders in the temporary directory.
int RunFolderCount() {
    const std::string prefix = std::string(kRunFolderPrefix) + std::to_string(getpid()) + "-";
    int count = 0;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), error))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            ++count;
    return count;
}

/// A Measure panel that samples the field along its screen whenever the field is replaced.
class ProfilePanel : public MeasurePanel {
public:
    ProfilePanel(CWaveObj& screen, const CWaveView& view) : m_screen(screen), m_view(view) {}
    void Reset() override {}
    void AddSample(double) override {}
    void ShowCursor() override {}
    void HideCursor() override {}
    void Show(bool) override {}
    void RefreshForField(double t) override {
        profile = Profile(m_view.GetExperiment(), t);
        ++refreshes;
    }
    /// The field at nine points along the screen at time t.
    std::vector<double> Profile(const CWaveExperiment* experiment, double t) const {
        std::vector<double> values;
        for (int i = 1; i <= 9; ++i) {
            const CVector2 p = m_screen.m_vPos + CVector2(0, (i - 5) * 0.25);
            values.push_back(experiment ? experiment->ValueAt(p.x, p.y, m_screen.m_pView, t) : 0);
        }
        return values;
    }
    std::vector<double> profile;
    int refreshes = 0;

private:
    CWaveObj& m_screen;
    const CWaveView& m_view;
};

/// A copy of a document with its own view core and run (the view outlives the document).
struct FreshRun {
    std::unique_ptr<CViewCore> view;
    std::unique_ptr<CWaveDoc> doc;
    std::unique_ptr<WaveRun> run;
    const CWaveExperiment* Experiment() const { return run->Experiment(); }
};

} // namespace

/// The double slit running with the live field on, at accuracy 1 so that updates are quick.
class LiveFieldTest : public ToolsFixture {
protected:
    void SetUp() override {
        LoadExample("double-slit.wve");
        doc->m_nAccuracy = 1;
        doc->SetModifiedFlag(false);
        MakeView(500, 400);
        view->SetLiveField(true);
    }

    void StartRun() {
        view->Execute(ViewCommand::Run);
        WaitUntil([&] { return view->RunState() == kRunning && view->Frame() >= 2; });
        ASSERT_EQ(view->RunState(), kRunning);
        ASSERT_NE(view->GetExperiment(), nullptr);
    }

    void WaitForLiveField() {
        WaitUntil([&] { return !view->IsLiveUpdating(); });
        ASSERT_FALSE(view->IsLiveUpdating());
    }

    /// A fresh run start of the document as it is now.
    FreshRun StartFreshRun() {
        FreshRun fresh;
        fresh.doc = std::make_unique<CWaveDoc>(WaveObjectFactory());
        CWaveDoc* copy = fresh.doc.get();
        EXPECT_TRUE(copy->LoadFromBytes(doc->SaveToBytes()).ok());
        copy->m_dZoom = doc->m_dZoom;
        fresh.view = std::make_unique<CViewCore>(copy);
        fresh.view->m_rcWorkbench = view->Core().m_rcWorkbench;
        fresh.view->m_pMessages = &messages;
        copy->SetView(fresh.view.get());
        int l = 0, r = 0, t = 0, b = 0;
        view->Core().GetWorkbenchExtent(l, r, t, b);
        CVector2 vMin, vMax;
        view->Core().GetWorldExtent(vMin, vMax);
        HeadlessRunServices services(&copy->GetRunFolder());
        fresh.run = std::make_unique<WaveRun>(*copy);
        EXPECT_TRUE(fresh.run->Start({r - l, b - t, vMin, vMax}, services).ok());
        return fresh;
    }

    /// The largest difference between the grids of the field shown and of expected.
    double GridDifference(const CWaveExperiment& expected) const {
        const CWaveExperiment& shown = *view->GetExperiment();
        EXPECT_EQ(shown.GetSize(), expected.GetSize());
        double worst = 0;
        for (int i = 0; i < std::min(shown.GetSize(), expected.GetSize()); ++i) {
            const auto& a = shown.GetAt(i)->m_pGrid;
            const auto& b = expected.GetAt(i)->m_pGrid;
            EXPECT_EQ(a.size(), b.size());
            for (std::size_t k = 0; k < std::min(a.size(), b.size()); ++k)
                worst = std::max({worst, std::abs(a[k].x - b[k].x), std::abs(a[k].y - b[k].y)});
        }
        return worst;
    }

    /// The root mean square difference of the grids of a and b over that of b's grids.
    static double GridRelativeDistance(const CWaveExperiment& a, const CWaveExperiment& b) {
        double difference = 0;
        double size = 0;
        for (int i = 0; i < std::min(a.GetSize(), b.GetSize()); ++i) {
            const auto& u = a.GetAt(i)->m_pGrid;
            const auto& v = b.GetAt(i)->m_pGrid;
            for (std::size_t k = 0; k < std::min(u.size(), v.size()); ++k) {
                difference +=
                    (u[k].x - v[k].x) * (u[k].x - v[k].x) + (u[k].y - v[k].y) * (u[k].y - v[k].y);
                size += v[k].x * v[k].x + v[k].y * v[k].y;
            }
        }
        return size > 0 ? std::sqrt(difference / size) : 0;
    }

    CWaveObj& ByName(const std::string& name) const {
        for (const auto& obj : Objects().Objects())
            if (obj->m_strName == name)
                return *obj;
        throw std::runtime_error("no object " + name);
    }
    // A press brings the object pressed to the tail of the list: found by name.
    CWaveObj& Slit() const { return ByName("Slit1"); }
    CWaveLine& Screen() const { return dynamic_cast<CWaveLine&>(ByName("Screen1")); }
};

TEST_F(LiveFieldTest, ARunKeepsTheWorkbenchEditableAndOffFreezesIt) {
    StartRun();
    for (ViewCommand command : {ViewCommand::ToolSelect, ViewCommand::ToolSphere,
                                ViewCommand::SelectAll, ViewCommand::Accuracy2})
        EXPECT_TRUE(view->GetCommandState(command).enabled) << static_cast<int>(command);
    EXPECT_EQ(view->Tool(), kToolSelect);
    // The zoom commands zoom the picture of the field as it is.
    EXPECT_TRUE(view->GetCommandState(ViewCommand::ZoomIn).enabled);
    EXPECT_TRUE(view->GetCommandState(ViewCommand::FitWorkbench).enabled);
    EXPECT_TRUE(view->Core().m_bLiveEditing);

    view->SetLiveField(false);
    EXPECT_FALSE(view->GetCommandState(ViewCommand::ToolSelect).enabled);
    EXPECT_FALSE(view->GetCommandState(ViewCommand::SelectAll).enabled);
    EXPECT_EQ(view->Tool(), kToolNone);
}

TEST_F(LiveFieldTest, DraggingTheSlitShowsTheMovedExperimentsFieldWithoutRestartingTime) {
    ProfilePanel* panel = nullptr;
    view->Core().m_panelFactory = [&panel, this](CWaveObj& detector) {
        auto made = std::make_unique<ProfilePanel>(detector, *view);
        panel = made.get();
        return made;
    };
    Screen().OpenMeasureWindow();
    StartRun();
    const CWaveExperiment* first = view->GetExperiment();
    const int frameBefore = view->Frame();

    // The wall between the openings, dragged 20 pixels to the right in steps of 5.
    const QPoint from = At(1.5, 2.5);
    Press(from);
    for (int step = 1; step <= 4; ++step) {
        DragTo(from + QPoint(5 * step, 0));
        Wait(30);
    }
    Release(from + QPoint(20, 0));
    WaitForLiveField();
    Wait(50);
    WaitForLiveField();

    EXPECT_NEAR(Slit().m_vPos.x, 1.5 + 20 / view->Core().PixelsPerMetre(), 1e-9);
    ASSERT_NE(view->GetExperiment(), first) << "the field was not replaced";
    EXPECT_EQ(view->GetExperiment()->Parameters().m_nAccuracy, 1);
    const FreshRun fresh = StartFreshRun();
    ASSERT_NE(fresh.Experiment(), nullptr);
    EXPECT_LT(GridDifference(*fresh.Experiment()), 1e-9);
    // Time went on through the update.
    EXPECT_GE(view->Frame(), frameBefore);
    EXPECT_EQ(view->RunState(), kRunning);

    // The screen's panel shows the new field's profile.
    ASSERT_NE(panel, nullptr);
    ASSERT_GT(panel->refreshes, 0);
    const double t = view->RunTime();
    const std::vector<double> expected = panel->Profile(fresh.Experiment(), t);
    const std::vector<double> shown = panel->Profile(view->GetExperiment(), t);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(shown[i], expected[i], 1e-9) << i;
}

TEST_F(LiveFieldTest, ASmallDragMovesTheLastMeshAndShowsTheMovedExperimentsField) {
    StartRun();
    const double metresPerPixel = 1 / view->Core().PixelsPerMetre();
    // A pixel at a time: the first update meshes anew, the next moves that mesh's vertices.
    const QPoint from = At(1.5, 2.5);
    Press(from);
    DragTo(from + QPoint(1, 0));
    WaitForLiveField();
    DragTo(from + QPoint(2, 0));
    WaitForLiveField();
    Release(from + QPoint(2, 0));
    WaitForLiveField();

    EXPECT_NEAR(Slit().m_vPos.x, 1.5 + 2 * metresPerPixel, 1e-9);
    const std::vector<fem::SolveReuse>& reuse = view->GetLiveField()->LastReuse();
    ASSERT_EQ(reuse.size(), 1u);
    EXPECT_TRUE(reuse[0].movedMesh) << reuse[0].meshRefusal;
    EXPECT_TRUE(reuse[0].analysis);
    // A mesh whose vertices moved is not the mesher's own for the moved slit: the field is the
    // moved experiment's within the accuracy level's error, not to the last digit.
    const FreshRun fresh = StartFreshRun();
    ASSERT_NE(fresh.Experiment(), nullptr);
    EXPECT_LT(GridRelativeDistance(*view->GetExperiment(), *fresh.Experiment()), 0.15);
}

TEST_F(LiveFieldTest, TheNewestOfTenQuickChangesIsTheOnlyFieldShown) {
    StartRun();
    std::vector<double> shownFrequencies;
    QObject::connect(view.get(), &CWaveView::liveFieldReplaced, [&] {
        shownFrequencies.push_back(view->GetExperiment()->GetAt(0)->m_dFrequency);
    });
    auto& plane = dynamic_cast<CWavePlane&>(ByName("Plane Wave1"));
    for (int i = 0; i < 10; ++i) {
        plane.m_dFrequency = 1.0 + 0.1 * i;
        view->CheckLiveChange();
    }
    WaitForLiveField();
    ASSERT_EQ(shownFrequencies.size(), 1u);
    EXPECT_DOUBLE_EQ(shownFrequencies.front(), 1.9);
    EXPECT_GE(view->GetLiveField()->CancelledUpdates(), 1);
}

TEST_F(LiveFieldTest, AChangeThatMakesTheExperimentInvalidKeepsTheLastGoodField) {
    StartRun();
    const CWaveExperiment* good = view->GetExperiment();
    // The screen reaches out of the Workbench (3 m high).
    Screen().m_vEnd1 = CVector2(3.6, 3.2);
    view->CheckLiveChange();
    WaitForLiveField();
    EXPECT_EQ(view->GetExperiment(), good);
    EXPECT_TRUE(view->LiveStatusText().contains("outside the Workbench"))
        << view->LiveStatusText().toStdString();
    EXPECT_TRUE(Screen().m_bShowName);
    EXPECT_EQ(view->RunState(), kRunning);
    EXPECT_TRUE(messages.messages.empty()) << "no message box for a live update";

    // The picture says that it is out of date: an amber band over the top of the field.
    EXPECT_TRUE(view->FieldOutOfDate());
    const CRect workbench = view->GetWorkbenchRect();
    const auto amberAt = [&](const QImage& image) {
        int amber = 0;
        for (int x = workbench.left; x < workbench.right; ++x)
            amber += image.pixelColor(x, workbench.top + 4) == QColor(255, 204, 0) ? 1 : 0;
        return amber;
    };
    EXPECT_GT(amberAt(view->RenderOffscreen()), workbench.Width() / 4);

    // Back inside: the message and the band go.
    Screen().m_vEnd1 = CVector2(3.6, 2.8);
    view->CheckLiveChange();
    WaitForLiveField();
    EXPECT_TRUE(view->LiveStatusText().isEmpty());
    EXPECT_FALSE(view->FieldOutOfDate());
    EXPECT_EQ(amberAt(view->RenderOffscreen()), 0);
}

TEST_F(LiveFieldTest, ZoomingARunRefillsThePictureOnlyAndStopKeepsTheZoom) {
    StartRun();
    WaitForLiveField();
    const CWaveExperiment* shown = view->GetExperiment();
    const int started = view->GetLiveField()->StartedUpdates();
    const double before = doc->m_dZoom;
    const int width = shown->Picture()->Width();

    view->Execute(ViewCommand::ZoomIn);
    EXPECT_DOUBLE_EQ(doc->m_dZoom, CWaveView::NextZoom(before, false));
    // The same field, its picture twice as wide, evaluated anew for the area on screen.
    EXPECT_EQ(view->GetExperiment(), shown);
    EXPECT_NEAR(shown->Picture()->Width(), 2 * width, 1);
    EXPECT_GT(shown->Picture()->LastEvaluatedPixels(), 0);
    view->CheckLiveChange();
    WaitForLiveField();
    EXPECT_EQ(view->GetLiveField()->StartedUpdates(), started) << "no field was computed";
    EXPECT_EQ(view->GetExperiment(), shown);

    // A change after the zoom is built on the run's frame and shown at the zoom of now.
    auto& plane = dynamic_cast<CWavePlane&>(ByName("Plane Wave1"));
    plane.m_dFrequency = 2.2;
    view->CheckLiveChange();
    WaitForLiveField();
    ASSERT_NE(view->GetExperiment(), shown);
    EXPECT_NEAR(view->GetExperiment()->Picture()->Width(), 2 * width, 1);

    // Fit Workbench during the run, then Stop: the view stays as the user left it.
    view->Execute(ViewCommand::FitWorkbench);
    const double fitted = doc->m_dZoom;
    EXPECT_NE(fitted, 2 * before);
    view->Execute(ViewCommand::Stop);
    EXPECT_DOUBLE_EQ(doc->m_dZoom, fitted);
}

TEST_F(LiveFieldTest, RunAfterStopReusesTheSolvedSources) {
    StartRun();
    const fem::Sampler* solved = view->GetExperiment()->GetAt(0)->Fields().front().get();
    view->Execute(ViewCommand::Stop);
    StartRun();
    EXPECT_EQ(view->GetExperiment()->GetAt(0)->Fields().front().get(), solved);
}

TEST_F(LiveFieldTest, SupersededUpdatesLeaveNoThreadMemoryOrFolderBehind) {
    StartRun();
    auto& plane = dynamic_cast<CWavePlane&>(ByName("Plane Wave1"));
    auto storm = [&](double base) {
        for (int i = 0; i < 20; ++i) {
            plane.m_dFrequency = base + 0.01 * i;
            view->CheckLiveChange();
            Wait(i % 4 == 0 ? 20 : 0);
        }
        WaitForLiveField();
    };
    storm(1.0);
    const long threads = ProcStatus("Threads:");
    const long memory = ProcStatus("VmRSS:");
    const int folders = RunFolderCount();
    storm(1.5);
    EXPECT_EQ(ProcStatus("Threads:"), threads);
    // One more solution in the cache at most, not twenty.
    EXPECT_LT(ProcStatus("VmRSS:") - memory, 60 * 1024) << "kB";
    EXPECT_EQ(RunFolderCount(), folders);
    view->SetLiveField(false);
    EXPECT_LE(RunFolderCount(), folders);
}

TEST_F(LiveFieldTest, DeleteAndUndoDuringTheRunShowTheirFieldsTheUndoneOneFromTheCache) {
    StartRun();
    const fem::Sampler* withSlit = view->GetExperiment()->GetAt(0)->Fields().front().get();
    Objects().SetSelectedAll(false);
    Slit().m_bSelected = true;
    view->Execute(ViewCommand::Delete);
    WaitForLiveField();
    ASSERT_EQ(Objects().GetCount(), 3u);
    const fem::Sampler* withoutSlit = view->GetExperiment()->GetAt(0)->Fields().front().get();
    EXPECT_NE(withoutSlit, withSlit);

    view->Execute(ViewCommand::Undo);
    WaitForLiveField();
    ASSERT_EQ(Objects().GetCount(), 4u);
    // The slit is back, and so is its field, without a solve.
    EXPECT_EQ(view->GetExperiment()->GetAt(0)->Fields().front().get(), withSlit);
    EXPECT_EQ(view->RunState(), kRunning);
}
