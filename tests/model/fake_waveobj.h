#pragma once
// A Workbench object for the model tests: it reports what the list asks of it, answers hit
// tests and Workbench checks as it is told, and saves one field of its own after the base
// record so that copies through the archive can be checked.

#include "model/archive.h"
#include "model/waveobj.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace model_core_test {

/// Records calls into a shared log as "<name>:<call>".
class FakeWaveObj : public CWaveObj {
public:
    static constexpr const char* kClassName = "CFakeWaveObj";

    FakeWaveObj() = default;
    FakeWaveObj(std::string name, int type, std::vector<std::string>* log = nullptr) : m_pLog(log) {
        m_strName = std::move(name);
        m_nType = type;
    }
    ~FakeWaveObj() override {
        if (m_pDestroyed)
            ++*m_pDestroyed;
    }

    const char* GetClassName() const override { return kClassName; }
    void Serialize(CArchive& ar) override {
        CWaveObj::Serialize(ar);
        if (ar.IsStoring())
            ar.WriteInt(m_nTag);
        else
            m_nTag = ar.ReadInt();
    }

    void Draw(Canvas& dc) override {
        Log("Draw");
        CWaveObj::Draw(dc);
    }
    int GetHandleCount() const override { return static_cast<int>(m_handles.size()); }
    CPoint GetHandle(int nHandle) const override { return m_handles[nHandle - 1]; }
    int HitTest(CPoint point, bool bSelected) const override {
        if (bSelected)
            return CWaveObj::HitTest(point, true);
        return m_bHitBody ? 1 : 0;
    }
    bool IntersectsRect(const CRect& rc) const override { return m_bInRect; }
    kw::Result<void> CheckInWorkbench(CVector2 vMin, CVector2 vMax) override {
        Log("Check");
        if (m_bInside)
            return {};
        return ReportOutsideWorkbench();
    }
    void ShowMeasureWindow(bool bShow) override { Log(bShow ? "Show" : "Hide"); }
    void AdvanceTime(double t) override { Log("Advance"); }

    std::vector<std::string>* m_pLog = nullptr; // not owned
    int* m_pDestroyed = nullptr;                // not owned
    std::vector<CPoint> m_handles;
    bool m_bHitBody = false;
    bool m_bInRect = false;
    bool m_bInside = true;
    int m_nTag = 0;

private:
    void Log(const std::string& call) {
        if (m_pLog)
            m_pLog->push_back(m_strName + ":" + call);
    }
};

/// Makes FakeWaveObj for its class name and nothing else.
inline ObjectFactory FakeFactory() {
    return [](std::string_view className) -> std::unique_ptr<CWaveObj> {
        if (className == FakeWaveObj::kClassName)
            return std::make_unique<FakeWaveObj>();
        return nullptr;
    };
}

} // namespace model_core_test
