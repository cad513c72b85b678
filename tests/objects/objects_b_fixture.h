#pragma once
// Test doubles for the detector and text tests: a Measure panel that logs the calls it gets,
// and a measuring canvas whose text extents follow a fixed, known metric.

#include "model/recordingcanvas.h"
#include "model/waveobj.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

/// A Measure panel that appends every call it receives to a shared log, including its own
/// destruction ("~"), so that tests can check calls after the panel is gone.
class FakePanel : public MeasurePanel {
public:
    explicit FakePanel(std::shared_ptr<std::vector<std::string>> log) : m_log(std::move(log)) {}
    ~FakePanel() override { m_log->push_back("~"); }
    void Reset() override { m_log->push_back("Reset"); }
    void AddSample(double t) override { m_log->push_back("AddSample(" + std::to_string(t) + ")"); }
    void ShowCursor() override { m_log->push_back("ShowCursor"); }
    void HideCursor() override { m_log->push_back("HideCursor"); }
    void Show(bool show) override { m_log->push_back(show ? "Show(1)" : "Show(0)"); }

private:
    std::shared_ptr<std::vector<std::string>> m_log;
};

/// Measures text with a fixed metric at a character height H = |lfHeight|: "A" is 3H/4 wide,
/// "B" 5H/8, a blank H/4, any other byte H/2; every line is 5H/4 high. The last font a
/// measurement used is kept.
class MeasuringCanvas : public RecordingCanvas {
public:
    LogFont SelectFont(const LogFont& font) override {
        m_measureFont = font;
        return RecordingCanvas::SelectFont(font);
    }
    CSize GetTextExtent(const std::string& text) override {
        const int h = std::abs(m_measureFont.lfHeight);
        int eighths = 0;
        for (char c : text)
            eighths += c == 'A' ? 6 : c == 'B' ? 5 : c == ' ' ? 2 : 4;
        usedHeights.push_back(m_measureFont.lfHeight);
        return {eighths * h / 8, 5 * h / 4};
    }
    /// The font heights of every measurement, in order.
    std::vector<int> usedHeights;

private:
    LogFont m_measureFont;
};
