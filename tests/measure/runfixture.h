#pragma once
// A solved run without a window system: a document (an example file or one built in the test)
// with a view core whose detectors' panels are records, started as the desktop view starts it
// and advanced frame by frame.

#include "field/experiment.h"
#include "field/runservices.h"
#include "field/waverun.h"
#include "measure/measurerecord.h"
#include "model/viewcore.h"
#include "model/wavedoc.h"
#include "model/wavedocfile.h"
#include "objects/registry.h"
#include "objects/waveobserver.h"
#include "objects/wavescreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class SolvedRun : public ::testing::Test {
protected:
    void SetUp() override {
        view.m_pMessages = &messages;
        view.m_panelFactory = [this](CWaveObj& detector) -> std::unique_ptr<MeasurePanel> {
            return std::make_unique<MeasureRecord>(detector, &run);
        };
    }
    void TearDown() override {
        if (started)
            run.End();
        view.m_runState = kEditing;
    }

    /// Loads an example file into the document.
    void LoadExample(const std::string& name) {
        const kw::Result<void> loaded =
            LoadWaveDocFile(doc, std::string(KW_EXAMPLES_DIR) + "/" + name);
        ASSERT_TRUE(loaded.ok()) << loaded.error();
    }

    /// The object called name, or null.
    CWaveObj* Named(const std::string& name) const {
        for (const auto& obj : doc.GetObjects()->Objects())
            if (obj->m_strName == name)
                return obj.get();
        return nullptr;
    }

    /// Attaches the view, opens the panels of the named detectors and constructs the run.
    void Start(std::initializer_list<const char*> detectors) {
        doc.SetView(&view);
        for (const char* name : detectors) {
            CWaveObj* detector = Named(name);
            ASSERT_NE(detector, nullptr) << name;
            detector->OpenMeasureWindow();
        }
        int left = 0, right = 0, top = 0, bottom = 0;
        view.GetWorkbenchExtent(left, right, top, bottom);
        CVector2 vMin, vMax;
        view.GetWorldExtent(vMin, vMax);
        HeadlessRunServices services(&doc.GetRunFolder());
        const kw::Result<void> constructed =
            run.Start({right - left, bottom - top, vMin, vMax}, services);
        ASSERT_TRUE(constructed.ok()) << constructed.error();
        started = true;
        view.m_runState = kRunning;
    }

    /// Frames 1 .. frames at the document's time step.
    void Advance(int frames) {
        for (int frame = 1; frame <= frames; ++frame)
            doc.GetObjects()->AdvanceTimeAll(frame * doc.m_dTimeStep);
    }

    /// The record behind the named detector's panel.
    const MeasureRecord& RecordOf(const std::string& name) const {
        CWaveObj* detector = Named(name);
        EXPECT_NE(detector, nullptr) << name;
        const MeasureRecord* record = nullptr;
        if (auto* observer = dynamic_cast<CWaveObserver*>(detector))
            record = dynamic_cast<const MeasureRecord*>(observer->m_pMeasureWnd.get());
        else if (auto* screen = dynamic_cast<CWaveScreen*>(detector))
            record = dynamic_cast<const MeasureRecord*>(screen->m_pMeasureWnd.get());
        EXPECT_NE(record, nullptr) << name;
        return *record;
    }

    CWaveDoc doc{WaveObjectFactory()};
    WaveRun run{doc};
    CViewCore view{&doc};
    CollectingMessageSink messages;
    bool started = false;
};
