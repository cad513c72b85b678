#pragma once
// Shared set-up of the object tests: a view core over the default Workbench (400 x 300 pixels,
// 100 pixels per metre, rulers hidden), a message sink, the script context of a run at
// accuracy 2 over (0, 0)-(4, 3) with c = 0.5 m/s, and a private work folder for point files.

#include "base/result.h"
#include "model/archive.h"
#include "model/geometry.h"
#include "model/scriptcontext.h"
#include "model/viewcore.h"
#include "model/waveobj.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

/// One degree in radians, with the shortened pi the objects use.
inline constexpr double kDegree = kw::kCompatiblePi / 180;

/// How often word occurs in text.
inline int CountOf(const std::string& text, const std::string& word) {
    int count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++count;
    return count;
}

/// Fixture with a default view, collected messages and the script context of a run.
class ObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.m_pMessages = &messages;
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kw-objects-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        workFolder = pattern;
        context = MakeContext();
    }

    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(workFolder, ignored);
    }

    /// A fresh context as a run at accuracy 2 on the default Workbench (300 pixels of 3 m,
    /// zoom 1) sets it up: h = 3 m / (300 / 8), grid step 3 m / 37, labels from 3, sphere files
    /// from 1.
    ScriptContext MakeContext(double waveSpeed = 0.5) const {
        ScriptContext fresh;
        fresh.m_dMeshStep = 3.0 / (300.0 / 8);
        fresh.m_dGridStep = 3.0 / (300 / 8);
        fresh.m_dWaveSpeed = waveSpeed;
        fresh.m_workFolder = workFolder;
        return fresh;
    }

    /// The messages of a check that failed go to messages, as the window shows them; true when
    /// it passed.
    bool Shown(const kw::Result<void>& result) {
        if (!result.ok())
            for (const std::string& message : result.failure().messages())
                messages.ShowMessage(message);
        return result.ok();
    }
    /// obj's PrepareScript in the context (the fixture's by default), its refusal shown.
    bool Prepare(CWaveObj& obj, ScriptContext& in) { return Shown(obj.PrepareScript(in)); }
    bool Prepare(CWaveObj& obj) { return Prepare(obj, context); }
    /// obj's Workbench check, its failure shown.
    bool Check(CWaveObj& obj, CVector2 vMin, CVector2 vMax) {
        return Shown(obj.CheckInWorkbench(vMin, vMax));
    }

    CollectingMessageSink messages;
    CViewCore view;
    std::filesystem::path workFolder;
    ScriptContext context;
};

/// Saves obj into bytes through the archive.
inline std::vector<std::uint8_t> SaveObject(CWaveObj& obj) {
    std::vector<std::uint8_t> bytes;
    CArchive ar(bytes);
    obj.Serialize(ar);
    return bytes;
}

/// Loads a T from bytes; every byte must be consumed.
template <class T> std::unique_ptr<T> LoadObject(const std::vector<std::uint8_t>& bytes) {
    CArchive ar(bytes, [](std::string_view) { return std::unique_ptr<CWaveObj>(); });
    auto obj = std::make_unique<T>();
    obj->Serialize(ar);
    EXPECT_EQ(ar.Remaining(), 0u);
    return obj;
}

/// Writes the base record of CWaveObj with the given type code, for hand-made records.
inline void WriteBaseRecord(CArchive& ar, int type) {
    ar.WriteInt(0);         // selected
    ar.WriteString("Body"); // name
    ar.WriteInt(0);         // show name
    ar.WriteInt(1);         // valid
    ar.WriteVector({1, 1}); // position
    ar.WriteInt(type);      // type code
    ar.WriteDouble(0);      // angle
    ar.WriteInt(0);         // colour
}
