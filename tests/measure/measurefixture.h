#pragma once
// Shared set-up of the panel record tests: a document with a view core at 100 pixels per
// metre, a synthetic run whose field is known exactly, and detectors whose panels are records.

#include "field/experiment.h"
#include "field/waverun.h"
#include "measure/measurerecord.h"
#include "model/scriptcontext.h"
#include "model/viewcore.h"
#include "model/wavedoc.h"
#include "objects/registry.h"
#include "objects/waveobserver.h"
#include "objects/wavescreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

/// A document, its view core and a run of one solution with a field linear in x:
/// u = (a + b * px, 0) at field pixel px, so at whole seconds (f = 1 Hz) P = a + b * px exactly.
class MeasureFixture : public ::testing::Test {
protected:
    static constexpr double kFieldA = 0.1;
    static constexpr double kFieldB = 0.002;
    /// The largest value of the field: at the Workbench's right edge (x = 4 m, grid column 50),
    /// beyond which it stays.
    static constexpr double kTotalMax = kFieldA + kFieldB * 8 * 50;

    void SetUp() override {
        view.SetDocument(&doc);
        view.m_panelFactory = [this](CWaveObj& detector) -> std::unique_ptr<MeasurePanel> {
            return std::make_unique<MeasureRecord>(detector, &run);
        };
        auto experiment = std::make_unique<CWaveExperiment>(400, 300, 0.5, 0, 0.0, 6);
        Solution* solution = experiment->AddSolution(1.0, 1.0, 1);
        for (int j = 0; j < solution->m_nRows; ++j)
            for (int i = 0; i < solution->m_nCols; ++i)
                solution->m_pGrid[static_cast<std::size_t>(j) * solution->m_nCols + i] =
                    CVector2(kFieldA + kFieldB * 8 * std::min(i, 50), 0);
        experiment->FinishConstruct();
        run.Replace(std::move(experiment));
    }

    /// The field at whole seconds at world x (metres, 100 pixels per metre).
    static double FieldAt(double x) { return kFieldA + kFieldB * static_cast<int>(x * 100 + 0.5); }

    /// An observer at pos moving at velocity (m/s) along angle, with its panel open.
    std::unique_ptr<CWaveObserver> MakeObserver(CVector2 pos, double velocity = 0,
                                                double angle = 0) {
        auto observer = std::make_unique<CWaveObserver>();
        observer->m_pView = &view;
        observer->m_vPos = pos;
        observer->m_dVelocity = velocity;
        observer->m_dAngle = angle;
        observer->OpenMeasureWindow();
        return observer;
    }

    /// A screen from end1 to end2 with its panel open.
    std::unique_ptr<CWaveScreen> MakeScreen(CVector2 end1, CVector2 end2) {
        auto screen = std::make_unique<CWaveScreen>();
        screen->m_pView = &view;
        screen->m_vEnd1 = end1;
        screen->m_vEnd2 = end2;
        screen->m_vPos = (end1 + end2) / 2;
        screen->OpenMeasureWindow();
        return screen;
    }

    /// The record behind a detector's panel.
    template <class T> static MeasureRecord& RecordOf(T& detector) {
        auto* record = dynamic_cast<MeasureRecord*>(detector.m_pMeasureWnd.get());
        EXPECT_NE(record, nullptr);
        return *record;
    }

    CWaveDoc doc{WaveObjectFactory()};
    WaveRun run{doc};
    CViewCore view;
    ScriptContext context;
};
