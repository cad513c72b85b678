#include "field/livefield.h"

#include "field/experiment.h"
#include "field/runservices.h"
#include "field/solutioncache.h"
#include "model/waveoblist.h"

#include <cstdio>
#include <exception>
#include <new>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// The solves of a live field allocate and free tens of megabytes several times a second. The
// heap keeps what they free (up to these sizes) instead of handing it back to the system, so
// that the next solve does not fault every page in anew (a third of a small solve's time).
void KeepFreedMemoryForSolves() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
#endif
}

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The first message of a failed update, on one line for the status bar.
std::string OneLine(const std::vector<std::string>& messages) {
    std::string text = messages.empty() ? std::string() : messages.front();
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
    CollectingMessageSink messages;
    std::unique_ptr<CWaveExperiment> experiment;
    std::unique_ptr<ConstructionRun> run;
    std::vector<bool> shownBefore; // each object's name flag before validation
    bool draft = false;
    bool cancelled = false;
    LiveTimings timings;
    Clock::time_point solveStart;
    std::vector<std::shared_ptr<fem::SolveMemory>> memories; // the plan's, by source

    // The names of the objects that the validation marked.
    std::vector<std::string> MarkedNames() const {
        std::vector<std::string> names;
        const auto& objects = doc->GetObjects()->Objects();
        for (std::size_t i = 0; i < objects.size() && i < shownBefore.size(); ++i)
            if (objects[i]->m_bShowName && !shownBefore[i])
                names.push_back(objects[i]->m_strName);
        return names;
    }
};

LiveField::LiveField(ObjectFactory factory, std::function<void()> notify)
    : m_factory(std::move(factory)), m_notify(std::move(notify)),
      m_pCache(std::make_shared<SolutionCache>()) {
    KeepFreedMemoryForSolves();
}

LiveField::~LiveField() {
    Stop();
}

namespace {

bool SameFrame(const LiveFrame& a, const LiveFrame& b) {
    return a.width == b.width && a.height == b.height && a.vMin.x == b.vMin.x &&
           a.vMin.y == b.vMin.y && a.vMax.x == b.vMax.x && a.vMax.y == b.vMax.y &&
           a.workbench == b.workbench;
}

// The zoom a field on frame is built at.
double ZoomOf(const CWaveDoc& doc, const LiveFrame& frame) {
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
        memory->last = {};
        memories.push_back(memory);
    }
    return memories;
}

std::optional<LiveResult> LiveField::Collect() {
    std::unique_ptr<Update> update = std::move(m_pUpdate);
    const kw::Result<void> solved = update->run->Finish();
    std::string message = solved.ok() ? std::string() : solved.error();
    update->timings.solve = SecondsSince(update->solveStart);
    update->run.reset();
    if (update->cancelled) {
        ++m_nCancelled;
        return std::nullopt;
    }
    LiveResult result;
    if (solved.ok()) {
        const auto start = Clock::now();
        try {
            update->experiment->FinishConstruct();
            result.experiment = std::move(update->experiment);
        } catch (const std::bad_alloc& e) {
            message = ConstructFailureMessage(e);
        }
        update->timings.finish = SecondsSince(start);
    }
    if (!result.experiment) {
        std::vector<std::string> messages = update->messages.messages;
        if (!message.empty())
            messages.insert(messages.begin(), message);
        result.message = OneLine(messages);
        result.markedNames = update->MarkedNames();
    }
    result.timings = update->timings;
    for (const auto& memory : update->memories)
        result.reuse.push_back(memory->last);
    m_lastReuse = result.reuse;
    return result;
}

std::optional<LiveResult> LiveField::StartPending(const CWaveExperiment* current) {
    PendingRequest request = std::move(*m_pending);
    m_pending.reset();
    auto update = std::make_unique<Update>();
    update->draft = request.draft;
    update->timings.snapshot = request.snapshotSeconds;
    const LiveFrame& frame = request.frame;

    LiveResult failure;
    auto fail = [&](std::string text) {
        if (text.empty())
            text = OneLine(update->messages.messages);
        failure.message = std::move(text);
        if (update->doc)
            failure.markedNames = update->MarkedNames();
        failure.timings = update->timings;
        return std::optional<LiveResult>(std::move(failure));
    };

    auto start = Clock::now();
    try {
        update->doc = std::make_unique<CWaveDoc>(m_factory);
        if (!update->doc->LoadFromBytes(request.bytes).ok())
            return fail("The experiment can't be copied for the live field.");
        update->doc->m_dZoom = request.zoom;
        if (request.draft)
            update->doc->m_nAccuracy = 1;
        update->view = std::make_unique<CViewCore>(update->doc.get());
        update->view->m_rcWorkbench = frame.workbench;
        update->view->m_pMessages = &update->messages;
        update->doc->SetView(update->view.get());
        for (const auto& obj : update->doc->GetObjects()->Objects())
            update->shownBefore.push_back(obj->m_bShowName);
        update->timings.snapshot += SecondsSince(start);

        start = Clock::now();
        if (!update->doc->GetObjects()->CheckAllInWorkbench(frame.vMin, frame.vMax))
            return fail({});
        update->experiment =
            MakeRunExperiment(*update->doc, frame.width, frame.height, frame.vMin, frame.vMax);
        HeadlessRunServices services(&m_folder, &update->messages);
        services.SetCache(m_pCache);
        std::optional<ConstructPlan> plan = PrepareConstruct(
            *update->doc->GetObjects(), update->experiment.get(), frame.vMin, frame.vMax, services);
        if (!plan)
            return fail({});
        plan->memories = MemoriesFor(plan->jobs.size(), plan->accuracyLevel);
        update->memories = plan->memories;
        update->timings.scripts = SecondsSince(start);

        update->solveStart = Clock::now();
        update->run = std::make_unique<ConstructionRun>(std::move(*plan), update->experiment.get(),
                                                        frame.vMin, frame.vMax,
                                                        services.WorkerThreads(), m_notify);
    } catch (const std::exception& e) {
        update->run.reset();
        return fail(ConstructFailureMessage(e));
    }
    const std::string key = LiveFieldKey(*update->experiment, update->run->SourceKeys());
    update->experiment->m_strFieldKey = key;
    if (current && current->m_strFieldKey == key) {
        // The field shown is this one already (an observer moved, a text changed).
        update->run->Cancel();
        update->run->Join();
        return std::nullopt;
    }
    ++m_nStarted;
    m_pUpdate = std::move(update);
    // A run whose sources were all cached may have ended already; the note comes from the
    // workers, so the owner polls again.
    return std::nullopt;
}

std::string LiveFieldKey(const CWaveExperiment& exp, const std::vector<std::string>& sourceKeys) {
    char head[256];
    std::snprintf(head, sizeof head, "%d x %d speed %.17g mode %d phase %.17g contours %d\n",
                  exp.m_nWidth, exp.m_nHeight, exp.m_dWaveSpeed, exp.m_nDisplayMode,
                  exp.m_dPhaseLevel, exp.m_nContourNumber);
    std::string key = head;
    const CVector2 a = exp.PixelToWorld(0, 0);
    const CVector2 b = exp.PixelToWorld(exp.m_nWidth, exp.m_nHeight);
    char corners[128];
    std::snprintf(corners, sizeof corners, "%.17g %.17g %.17g %.17g\n", a.x, a.y, b.x, b.y);
    key += corners;
    const PictureScale& scale = exp.m_pictureScale;
    char scaleText[160];
    std::snprintf(scaleText, sizeof scaleText, "scale %d %.17g %.17g %.17g %.17g %.17g\n",
                  static_cast<int>(scale.kind), scale.value, scale.regionMin.x, scale.regionMin.y,
                  scale.regionMax.x, scale.regionMax.y);
    key += scaleText;
    for (const std::string& source : sourceKeys)
        key += std::to_string(source.size()) + ":" + source;
    return key;
}
