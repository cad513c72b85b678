#pragma once
// Shared set-up of the object tests: a view core over the default Workbench (400 x 300 pixels,
// 100 pixels per metre, rulers hidden), a message sink, an experiment prepared as a run at
// accuracy 2 over (0, 0)-(4, 3) with c = 0.5 m/s, and a private work folder for point files.

#include "field/experiment.h"
#include "model/archive.h"
#include "model/viewcore.h"
#include "model/waveobj.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

/// Fixture with a default view, collected messages and a set-up experiment.
class ObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.m_pMessages = &messages;
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kw-objects-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        workFolder = pattern;
        exp = MakeExperiment();
    }

    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(workFolder, ignored);
    }

    /// A fresh experiment as a run at accuracy 2 on the default Workbench sets it up:
    /// h = 0.08 m, grid step 3 / 37 m, labels from 3, sphere files from 1.
    std::unique_ptr<CWaveExperiment> MakeExperiment(double waveSpeed = 0.5) const {
        auto e = std::make_unique<CWaveExperiment>(400, 300, waveSpeed, 0, 0.0, 6);
        e->Setup(2, CVector2(0, 0), CVector2(4, 3), 1.0);
        e->SetWorkFolder(workFolder);
        return e;
    }

    CollectingMessageSink messages;
    CViewCore view;
    std::filesystem::path workFolder;
    std::unique_ptr<CWaveExperiment> exp;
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
