#pragma once
// Stand-ins for the construction tests of the field layer: a wave source and a body that write
// small hand-made script pieces, and run services that record what a run asks of them and can
// press Cancel.

#include "field/experiment.h"
#include "field/runservices.h"
#include "model/scriptcontext.h"
#include "model/waveobj.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace construct_test {

/// A point source drawn as a small circle of label 2 (u = f on it) around m_vPos.
class FakeSource : public CWaveObj {
public:
    FakeSource(std::string name, CVector2 pos, double frequency = 1.0, double amplitude = 1.0) {
        m_strName = std::move(name);
        m_nType = kTypeSphere;
        m_vPos = pos;
        m_dFrequency = frequency;
        m_dAmplitude = amplitude;
    }
    const char* GetClassName() const override { return "CFakeSource"; }
    kw::Result<void> PrepareScript(ScriptContext& context) override {
        ++prepareCalls;
        if (!m_bValid || m_dAmplitude == 0)
            return {};
        if (refuse)
            return Refuse(m_strName + " refuses.");
        if (writesPointFile) {
            const std::string name =
                "sphere" + std::to_string(context.m_nSphereFileCount++) + ".dta";
            const std::string line = std::to_string(m_vPos.x) + "  " + std::to_string(m_vPos.y);
            if (!context.WriteWorkFile(name, line + "\n").ok())
                return kw::Fail("the point file can't be written");
        }
        char text[512];
        std::snprintf(text, sizeof text,
                      "border(2,0,2*pi,16){x:=%f+0.05*cos(t); y:=%f+0.05*sin(t)};\n\t", m_vPos.x,
                      m_vPos.y);
        m_strScriptBorder = text;
        m_strScriptBoundary = "onbdy(2) u=f;\n\t";
        std::snprintf(text, sizeof text, "k:=%f;\n\tf=%f*(cos(0)+I*sin(0));\n\t",
                      m_dFrequency * 2 * kw::kCompatiblePi / context.m_dWaveSpeed, m_dAmplitude);
        m_strScriptCoef = text;
        ++context.m_nSourceCount;
        return {};
    }
    std::optional<SourceWave> GetSourceWave() const override {
        return SourceWave{m_dFrequency, m_dAmplitude, m_nWaveColor};
    }

    double m_dFrequency;
    double m_dAmplitude;
    int m_nWaveColor = 3;
    bool refuse = false;
    bool writesPointFile = false;
    int prepareCalls = 0;
};

/// A body that writes fixed pieces, to see where each lands in the script.
class FakeBody : public CWaveObj {
public:
    FakeBody(std::string tag, int type = kTypeCircle) : m_tag(std::move(tag)) { m_nType = type; }
    const char* GetClassName() const override { return "CFakeBody"; }
    kw::Result<void> PrepareScript(ScriptContext&) override {
        if (!m_bValid)
            return {};
        m_strScriptBorder = "<" + m_tag + " border>";
        m_strScriptBoundary = "<" + m_tag + " boundary>";
        m_strScriptCoef = "<" + m_tag + " coef>";
        m_strScriptPrelude = "<" + m_tag + " prelude>";
        return {};
    }

private:
    std::string m_tag;
};

/// Headless services that record the run's calls; cancelWhen decides at each progress update
/// whether Cancel is pressed.
class RecordingServices : public HeadlessRunServices {
public:
    using HeadlessRunServices::HeadlessRunServices;

    void BeginProgress(int sources) override {
        calls.push_back("begin " + std::to_string(sources));
    }
    bool UpdateProgress(int bar) override {
        bars.push_back(bar);
        if (cancelWhen && cancelWhen(bar))
            cancelled = true;
        return !cancelled;
    }
    void EndProgress() override { calls.push_back("end"); }
    void StartLoop(const std::string& file) override { calls.push_back("loop " + file); }
    void StopLoop() override { calls.push_back("stop"); }
    void PlayNotification() override { calls.push_back("notify"); }

    std::vector<std::string> calls;
    std::vector<int> bars;
    std::function<bool(int bar)> cancelWhen;
    bool cancelled = false;
};

} // namespace construct_test
