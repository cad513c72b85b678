/*
 * Keeps the background rebuild of the shown field up to date with the user's edits. Request
 * snapshots the document as bytes, skips it when nothing changed and leaves it as the single
 * pending request. Poll collects a finished update and then starts the pending one. StartPending
 * builds a private copy of the document, prepares the run and launches a ConstructionRun, or
 * returns a result at once. Collect joins the run and finishes its experiment. Between calls these
 * share m_pending, m_pUpdate, the fingerprint of the last request and the per-source solve
 * memories.
 */
#include "field/livefield.h"

#include "field/experiment.h"
#include "field/runservices.h"
#include "field/solutioncache.h"
#include "model/waveoblist.h"

#include <cstdio>
#include <exception>
#include <new>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The first message of a failure, on one line for the status bar.
std::string OneLine(const kw::Failure& failure) {
    // An empty list of messages gives an empty string.
    std::string text = failure.messages().empty() ? std::string() : failure.messages().front();
    for (char& c : text)
        if (c == '\n')
            c = ' ';
    return text;
}

} // namespace

/// One update in flight: the copy of the document it builds from (the jobs point into its
/// objects), the experiment being filled and the construction's workers.
struct LiveField::Update {
    std::unique_ptr<CWaveDoc> doc;
    std::unique_ptr<CViewCore> view;
    std::unique_ptr<CWaveExperiment> experiment;
    // Declared after doc, view and experiment, so destroying an Update destroys the run and its
    // workers before what they point into.
    std::unique_ptr<ConstructionRun> run;
    bool draft = false;
    bool cancelled = false;
    LiveTimings timings;
    Clock::time_point solveStart;
    // The same objects held in m_memories, so after the solve each one's last says what it reused.
    std::vector<std::shared_ptr<fem::SolveMemory>> memories; // the plan's, by source
};

namespace {

// The result of an update that failed: its first message and the objects it marked.
LiveResult FailedResult(const kw::Failure& failure, const LiveTimings& timings) {
    // experiment stays null and reuse stays empty.
    LiveResult result;
    result.message = OneLine(failure);
    result.markedNames = failure.subjects();
    result.timings = timings;
    return result;
}

} // namespace

LiveField::LiveField(ObjectFactory factory, std::function<void()> notify)
    : m_factory(std::move(factory)), m_notify(std::move(notify)),
      m_pCache(std::make_shared<SolutionCache>()) {}

LiveField::~LiveField() {
    Stop();
}

namespace {

// Zoom is not compared here; Request checks it separately against m_dLastZoom.
bool SameFrame(const LiveFrame& a, const LiveFrame& b) {
    return a.width == b.width && a.height == b.height && a.vMin.x == b.vMin.x &&
           a.vMin.y == b.vMin.y && a.vMax.x == b.vMax.x && a.vMax.y == b.vMax.y &&
           a.workbench == b.workbench;
}

// The zoom a field on frame is built at.
double ZoomOf(const CWaveDoc& doc, const LiveFrame& frame) {
    // A zoom of 0 (or less) means the document's own zoom.
    return frame.zoom > 0 ? frame.zoom : doc.m_dZoom;
}

// The document's bytes as at zoom: the view's own zoom is no change of the experiment.
std::vector<std::uint8_t> BytesAtZoom(CWaveDoc& doc, double zoom) {
    const double shown = doc.m_dZoom;
    const std::optional<double> stored = doc.m_storedZoom;
    doc.m_dZoom = zoom;
    doc.m_storedZoom.reset();
    std::vector<std::uint8_t> bytes = doc.SaveToBytes();
    doc.m_dZoom = shown;
    doc.m_storedZoom = stored;
    return bytes;
}

} // namespace

// The baseline counts as non-draft, so only a non-draft request for the same state is skipped.
void LiveField::SetBaseline(CWaveDoc& doc, const LiveFrame& frame) {
    m_dLastZoom = ZoomOf(doc, frame);
    m_lastBytes = BytesAtZoom(doc, m_dLastZoom);
    m_lastFrame = frame;
    m_bLastDraft = false;
}

bool LiveField::Request(CWaveDoc& doc, const LiveFrame& frame, bool draft) {
    const auto start = Clock::now();
    const double zoom = ZoomOf(doc, frame);
    std::vector<std::uint8_t> bytes = BytesAtZoom(doc, zoom);
    if (bytes == m_lastBytes && zoom == m_dLastZoom && SameFrame(frame, m_lastFrame) &&
        draft == m_bLastDraft)
        return false;
    // The fingerprint moves on even before the request is built, and any pending request it
    // replaces is never built.
    m_lastBytes = bytes;
    m_dLastZoom = zoom;
    m_lastFrame = frame;
    m_bLastDraft = draft;
    PendingRequest request;
    request.bytes = std::move(bytes);
    request.zoom = zoom;
    request.frame = frame;
    request.draft = draft;
    request.snapshotSeconds = SecondsSince(start);
    m_pending = std::move(request);
    // A drag's updates follow one another; anything else makes the one in flight stale.
    if (m_pUpdate && !m_pUpdate->cancelled && !(m_pUpdate->draft && draft)) {
        m_pUpdate->cancelled = true;
        m_pUpdate->run->Cancel();
    }
    return true;
}

std::optional<LiveResult> LiveField::Poll(const CWaveExperiment* current) {
    std::optional<LiveResult> result;
    // Collecting first frees the slot, so the pending request can start in the same call.
    if (m_pUpdate && m_pUpdate->run->IsFinished())
        result = Collect();
    if (!m_pUpdate && m_pending)
        if (std::optional<LiveResult> failed = StartPending(current))
            result = std::move(failed);
    return result;
}

void LiveField::WaitForChange(std::chrono::milliseconds timeout) {
    if (m_pUpdate)
        m_pUpdate->run->WaitForChange(timeout);
}

// Forgetting the memories makes the next solve of each source start from scratch.
void LiveField::Stop() {
    m_pending.reset();
    if (m_pUpdate) {
        m_pUpdate->run->Cancel();
        m_pUpdate->run->Join();
        m_pUpdate.reset();
    }
    m_memories.clear();
}

std::vector<std::shared_ptr<fem::SolveMemory>> LiveField::MemoriesFor(std::size_t sources,
                                                                      int level) {
    // Draft memories survive a release at full accuracy, so the next drag resumes from its own
    // draft mesh. For example, at level 3 with 2 sources, the entries (0,1), (1,1), (0,3) and
    // (1,3) stay, (2,3) and (0,2) go, and (0,3) and (1,3) are returned.
    constexpr int kDraftLevel = 1;
    std::erase_if(m_memories, [&](const auto& entry) {
        const auto& [source, memoryLevel] = entry.first;
        return source >= sources || (memoryLevel != level && memoryLevel != kDraftLevel);
    });
    std::vector<std::shared_ptr<fem::SolveMemory>> memories;
    for (std::size_t source = 0; source < sources; ++source) {
        std::shared_ptr<fem::SolveMemory>& memory = m_memories[{source, level}];
        if (!memory)
            memory = std::make_shared<fem::SolveMemory>();
        // Cleared so that the reuse reported afterwards describes only this solve.
        memory->last = {};
        memories.push_back(memory);
    }
    return memories;
}

std::optional<LiveResult> LiveField::Collect() {
    // Taking the update out leaves the slot empty, so Busy reflects only the pending request.
    std::unique_ptr<Update> update = std::move(m_pUpdate);
    update->run->Join();
    // The time runs from launch until this collection, so it includes the wait for Poll.
    update->timings.solve = SecondsSince(update->solveStart);
    if (update->cancelled) {
        update->run.reset();
        ++m_nCancelled;
        return std::nullopt;
    }
    const auto start = Clock::now();
    const kw::Result<void> finished = FinishRun(*update->run, *update->experiment);
    // The run is destroyed while the experiment it was built on still lives in update.
    update->run.reset();
    update->timings.finish = SecondsSince(start);
    if (!finished.ok())
        return FailedResult(finished.failure(), update->timings);
    LiveResult result;
    result.experiment = std::move(update->experiment);
    result.timings = update->timings;
    for (const auto& memory : update->memories)
        result.reuse.push_back(memory->last);
    m_lastReuse = result.reuse;
    return result;
}

std::optional<LiveResult> LiveField::StartPending(const CWaveExperiment* current) {
    // Consumed first, so a request that fails is not tried again.
    PendingRequest request = std::move(*m_pending);
    m_pending.reset();
    auto update = std::make_unique<Update>();
    update->draft = request.draft;
    update->timings.snapshot = request.snapshotSeconds;
    const LiveFrame& frame = request.frame;

    auto start = Clock::now();
    try {
        // Any std::exception thrown while copying, preparing or launching becomes a failure result
        // below.
        update->doc = std::make_unique<CWaveDoc>(m_factory);
        if (!update->doc->LoadFromBytes(request.bytes).ok())
            return FailedResult(kw::Fail("The experiment can't be copied for the live field."),
                                update->timings);
        update->doc->m_dZoom = request.zoom;
        if (request.draft)
            update->doc->m_nAccuracy = 1;
        update->view = std::make_unique<CViewCore>(update->doc.get());
        update->view->m_rcWorkbench = frame.workbench;
        update->doc->SetView(update->view.get());
        update->timings.snapshot += SecondsSince(start);

        start = Clock::now();
        HeadlessRunServices services(&m_folder);
        services.SetCache(m_pCache);
        kw::Result<PreparedRun> prepared = PrepareRun(
            *update->doc->GetObjects(), MakeRunExperiment(*update->doc, frame), services);
        if (!prepared.ok())
            return FailedResult(prepared.failure(), update->timings);
        // Hands the plan one memory per job, at the plan's accuracy level.
        prepared.value().plan.memories =
            MemoriesFor(prepared.value().plan.jobs.size(), prepared.value().plan.accuracyLevel);
        update->memories = prepared.value().plan.memories;
        update->timings.scripts = SecondsSince(start);

        update->experiment = std::move(prepared.value().experiment);
        update->solveStart = Clock::now();
        update->run =
            std::make_unique<ConstructionRun>(std::move(prepared.value().plan), *update->experiment,
                                              services.WorkerThreads(), m_notify);
    } catch (const std::exception& e) {
        update->run.reset();
        return FailedResult(kw::Fail(ConstructFailureMessage(e)), update->timings);
    }
    const std::string key = LiveFieldKey(*update->experiment, update->run->SourceKeys());
    // In this case the update is discarded on return and is not counted as started.
    if (current && current->FieldKey() == key) {
        // The field shown is this one already (an observer moved, a text changed): nothing is
        // built, and a message of an earlier failed update no longer holds.
        update->run->Cancel();
        update->run->Join();
        LiveResult shown;
        shown.timings = update->timings;
        return shown;
    }
    ++m_nStarted;
    m_pUpdate = std::move(update);
    // A run whose sources were all cached may have ended already; the note comes from the
    // workers, so the owner polls again.
    return std::nullopt;
}
