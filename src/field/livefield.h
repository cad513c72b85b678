#pragma once
// The live field: while a run is shown, every change of the experiment builds its field anew
// in the background from a copy of the document, and the run switches to it when it is ready.
//
// Latest wins: at most one update is in flight; a newer request waits, and cancels the one in
// flight (down into the factorisation) unless both are drafts (the updates of a drag in
// progress, at accuracy 1), so that a drag keeps showing fields as it goes. Only the newest
// request waits; the ones it replaced are never built. Sources whose script was solved before
// are taken from the solution cache: moving an observer solves nothing, a new frequency of one
// source solves that source alone. A source solved again starts from what its last solve left
// (fem/solvememory.h): a small drag moves the last mesh's vertices instead of meshing anew and
// reuses the factorisation's analysis.
//
// Threading: every member is called on the owner's thread (the user-interface thread). The
// construction's workers call notify when an update moves on; notify must only hand a note to
// the owner's thread, which then calls Poll. The destructor cancels and joins the workers.

#include "fem/solvememory.h"
#include "field/construct.h"
#include "model/geometry.h"
#include "model/runfolder.h"
#include "model/viewcore.h"
#include "model/wavedoc.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CWaveExperiment;
class SolutionCache;

/// The zoomed Workbench a field is built for, with the view's Workbench rectangle (the objects'
/// device mapping).
struct LiveFrame : RunFrame {
    CRect workbench;
    /// The zoom the field is built at (0: the document's). A run keeps building at the frame
    /// it started with, so that zooming its view changes no field.
    double zoom = 0;
};

/// Where the time of one update went, in seconds.
struct LiveTimings {
    double snapshot = 0; ///< copying the document
    double scripts = 0;  ///< validating the objects and writing the scripts
    double solve = 0;    ///< the construction on the workers (cached sources take no time)
    double finish = 0;   ///< merging, maxima, colour scales and contours
};

/// What an update brought: a new field, why there is none, or that the field shown is the
/// field asked for (neither a field nor a message).
struct LiveResult {
    /// The experiment of the new field (null after a failure, or when the field shown stands).
    std::unique_ptr<CWaveExperiment> experiment;
    /// A failure's first message for the user, on one line ("" otherwise).
    std::string message;
    /// The objects whose name the validation showed (the offending ones), by name.
    std::vector<std::string> markedNames;
    LiveTimings timings;
    /// What each source's solve took over from the last solve of that source, in source order
    /// (all false for a source taken from the solution cache).
    std::vector<fem::SolveReuse> reuse;
};

class LiveField {
public:
    /// factory: the objects' factory (to copy documents); notify: see the threading note.
    LiveField(ObjectFactory factory, std::function<void()> notify);
    ~LiveField();
    LiveField(const LiveField&) = delete;
    LiveField& operator=(const LiveField&) = delete;

    /// The solved sources, shared with run starts (a Run after an unchanged experiment solves
    /// nothing).
    const std::shared_ptr<SolutionCache>& Cache() const { return m_pCache; }

    /// A new state to show: the document as it is now (copied at once, with the zoom it shows)
    /// on frame, at the document's accuracy or, for a draft, at accuracy 1. Nothing happens
    /// when the document, the frame and the draft flag are those of the last request (or of
    /// the baseline). True when a request was made.
    bool Request(CWaveDoc& doc, const LiveFrame& frame, bool draft);
    /// The state a run was started with: a request for it changes nothing.
    void SetBaseline(CWaveDoc& doc, const LiveFrame& frame);

    /// Collects an update that has ended and starts the waiting request, if any. current is the
    /// experiment shown: a request whose field would be the same as current's starts nothing
    /// and says so (a result without field and message). Returns what a finished (not
    /// cancelled) update brought.
    std::optional<LiveResult> Poll(const CWaveExperiment* current);

    /// Is an update in flight or waiting?
    bool Busy() const { return m_pUpdate != nullptr || m_pending.has_value(); }
    /// Waits until the update in flight moves on or timeout passes (for headless callers).
    void WaitForChange(std::chrono::milliseconds timeout);
    /// Cancels the update in flight, forgets the waiting request and joins the workers.
    void Stop();

    /// What each source's solve of the last update collected took over from the one before
    /// (LiveResult::reuse).
    const std::vector<fem::SolveReuse>& LastReuse() const { return m_lastReuse; }

    /// The number of updates started (after the unchanged ones were left out) and cancelled.
    int StartedUpdates() const { return m_nStarted; }
    int CancelledUpdates() const { return m_nCancelled; }

private:
    struct PendingRequest {
        std::vector<std::uint8_t> bytes;
        double zoom = 1;
        LiveFrame frame;
        bool draft = false;
        double snapshotSeconds = 0;
    };
    struct Update;

    // What the last solves of the plan's sources left, by source and accuracy level: the
    // memories of the plan's level, made where missing; those of other levels but the draft
    // level and of sources beyond the plan's are dropped.
    std::vector<std::shared_ptr<fem::SolveMemory>> MemoriesFor(std::size_t sources, int level);

    // Starts the waiting request: nothing when it started (or had nothing to do), else the
    // result of a request that failed before solving.
    std::optional<LiveResult> StartPending(const CWaveExperiment* current);
    // The result of the update in flight, which has ended.
    std::optional<LiveResult> Collect();

    ObjectFactory m_factory;
    std::function<void()> m_notify;
    std::shared_ptr<SolutionCache> m_pCache;
    RunFolder m_folder;
    std::optional<PendingRequest> m_pending;
    // What the last request (or the baseline) was made of.
    std::vector<std::uint8_t> m_lastBytes;
    double m_dLastZoom = 0;
    LiveFrame m_lastFrame;
    bool m_bLastDraft = false;
    std::unique_ptr<Update> m_pUpdate;
    // By (source index, accuracy level): a drag's accuracy-1 updates and the release's updates
    // at the document's accuracy each move their own last mesh.
    std::map<std::pair<std::size_t, int>, std::shared_ptr<fem::SolveMemory>> m_memories;
    std::vector<fem::SolveReuse> m_lastReuse;
    int m_nStarted = 0;
    int m_nCancelled = 0;
};
