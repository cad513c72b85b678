// The experiment record: the 208-byte new document, header and version checks, damaged files
// of every kind left unread with the document unchanged, and the file API on disk.
#include "devicenode.h"
#include "model/file_bytes.h"
#include "model/viewcore.h"
#include "model/wavedoc.h"
#include "model/wavedocfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

using file_bytes::Bytes;
namespace fs = std::filesystem;

namespace {

/// An object with nothing after the base record.
class DotObj : public CWaveObj {
public:
    // Serialised under this class name, which DotFactory below recognises; nothing is written past
    // the base fields.
    const char* GetClassName() const override { return "CTestDot"; }
};

// Maps the one class name the test files use to a new DotObj. Any other name returns nullptr,
// which the loader reports as damage naming the class, as the unknown class case shows.
ObjectFactory DotFactory() {
    return [](std::string_view name) -> std::unique_ptr<CWaveObj> {
        if (name == "CTestDot")
            return std::make_unique<DotObj>();
        return nullptr;
    };
}

// The 206-byte new-document prefix followed by an object count of 0 gives the 208-byte file a new
// document saves.
Bytes EmptyFile() {
    Bytes b = file_bytes::NewDocumentPrefix();
    b.U16(0);
    return b;
}

// A file with two dots; the first saved selected, the second named with accents.
Bytes TwoDotFile() {
    // The count of 2 goes where EmptyFile writes 0. The first object introduces its class by name,
    // and the remaining arguments are the base fields the load test below reads back.
    Bytes b = file_bytes::NewDocumentPrefix();
    b.U16(2).NewClass("CTestDot").Base(true, "Dot1", true, true, 1.5, 0.25, 7, 0.5, 3);
    // 0x8001 refers back to the class the first object introduced instead of naming it again. The
    // name is written with single-byte accented letters, which loading turns into UTF-8, as the
    // check on the second object's name shows.
    b.U16(0x8001).Base(false,
                       "Caf\xE9 M\xFC"
                       "ller",
                       false, false, -1, 2, 8, 6.0, 5);
    return b;
}

// Overwrites four bytes at offset with v, least significant byte first; the unsigned cast lets
// negative values keep their two's-complement bits.
std::vector<std::uint8_t> WithInt(std::vector<std::uint8_t> bytes, std::size_t offset,
                                  std::int32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
    return bytes;
}

std::vector<std::uint8_t> WithDouble(std::vector<std::uint8_t> bytes, std::size_t offset,
                                     double v) {
    // Encodes v with the same writer the test files use and copies its eight bytes over offset;
    // offset + 8 must lie inside bytes.
    Bytes b;
    b.F64(v);
    std::copy(b.data.begin(), b.data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    return bytes;
}

// A document whose state shows whether a refused load changed anything.
struct MarkedDoc {
    CViewCore view;
    CWaveDoc doc{DotFactory()};
    // Every value here differs from what the tested files load: accuracy 3 and wave speed 0.25
    // against the defaults 2 and 0.5, no window placement, one object named Keep, and the modified
    // flag set. A load that changed any of them before failing therefore shows up in
    // ExpectUnchanged.
    MarkedDoc() {
        doc.SetView(&view);
        doc.m_nAccuracy = 3;
        doc.m_dWaveSpeed = 0.25;
        doc.m_wp.reset();
        auto dot = std::make_unique<DotObj>();
        dot->m_strName = "Keep";
        doc.GetObjects()->AddTail(std::move(dot));
        doc.SetModifiedFlag(true);
    }
    // The ASSERT on the count returns early, so GetAt(0) is never reached on a wrong-sized list;
    // the what text names the failing case.
    void ExpectUnchanged(const std::string& what) const {
        EXPECT_EQ(doc.m_nAccuracy, 3) << what;
        EXPECT_EQ(doc.m_dWaveSpeed, 0.25) << what;
        EXPECT_FALSE(doc.m_wp.has_value()) << what;
        ASSERT_EQ(doc.GetObjects()->GetCount(), 1u) << what;
        EXPECT_EQ(doc.GetObjects()->GetAt(0)->m_strName, "Keep") << what;
        EXPECT_TRUE(doc.IsModified()) << what;
    }
};

} // namespace

// A new document's settings and empty object list serialise to exactly the EmptyFile bytes.
TEST(WaveDocFile, NewDocumentSavesThe208ByteFile) {
    CWaveDoc doc(DotFactory());
    const auto bytes = doc.SaveToBytes();
    EXPECT_EQ(bytes.size(), 208u);
    EXPECT_EQ(bytes, EmptyFile().data);
}

TEST(WaveDocFile, LoadsTheEmptyFileToTheDefaultsAndSavesItBack) {
    MarkedDoc marked;
    CWaveDoc& doc = marked.doc;
    // The print size is set apart first; after loading it equals the Workbench size, which the
    // file holds once for both.
    doc.m_sizePrint = {1, 1};
    ASSERT_TRUE(doc.LoadFromBytes(EmptyFile().data).ok());
    EXPECT_EQ(doc.m_sizeWorkbench, CSize(400, 300));
    EXPECT_EQ(doc.m_sizePrint, CSize(400, 300));
    EXPECT_EQ(doc.m_nAccuracy, 2);
    EXPECT_EQ(doc.m_dWaveSpeed, 0.5);
    EXPECT_EQ(doc.m_dTimeStep, 0.1);
    EXPECT_EQ(doc.m_nContourNumber, 6);
    EXPECT_EQ(doc.m_units.m_nUnit[3], 1);
    // Even an empty file restores kDefaultWindowPlacement, replacing the absent placement
    // MarkedDoc left.
    EXPECT_EQ(doc.m_wp, kDefaultWindowPlacement);
    EXPECT_TRUE(doc.GetObjects()->IsEmpty());
    // Loading clears the modified flag MarkedDoc set.
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.SaveToBytes(), EmptyFile().data);
}

TEST(WaveDocFile, EverySettingComesFromItsOffset) {
    // Distinct values at the offsets of the record.
    auto bytes = EmptyFile().data;
    bytes = WithInt(bytes, 74, 640);
    bytes = WithInt(bytes, 78, 480);
    bytes = WithDouble(bytes, 82, 2.0);
    bytes = WithDouble(bytes, 90, 0.04);
    bytes = WithDouble(bytes, 98, 3.5);
    // Offsets 106 to 122 hold the unit system followed by the four unit choices, 4 bytes apart.
    bytes = WithInt(bytes, 106, 2);
    bytes = WithInt(bytes, 110, 2);
    bytes = WithInt(bytes, 114, 1);
    bytes = WithInt(bytes, 118, 2);
    bytes = WithInt(bytes, 122, 0);
    bytes = WithDouble(bytes, 126, 0.05);
    // Offset 138 is m_nReserved, which loads and saves back; the reserved integer at 170 is a
    // different one.
    bytes = WithInt(bytes, 134, 3);
    bytes = WithInt(bytes, 138, 9);
    bytes = WithInt(bytes, 142, 4);
    bytes = WithDouble(bytes, 146, 0.75);
    bytes = WithInt(bytes, 154, 2);
    bytes = WithDouble(bytes, 158, -1.25);
    bytes = WithInt(bytes, 166, 12);
    // The eight object counters fill offsets 174 to 205, just before the object count at 206.
    for (int i = 0; i < 8; ++i)
        bytes = WithInt(bytes, 174 + 4 * i, 11 + i);
    CWaveDoc doc(DotFactory());
    ASSERT_TRUE(doc.LoadFromBytes(bytes).ok());
    EXPECT_EQ(doc.m_sizeWorkbench, CSize(640, 480));
    EXPECT_EQ(doc.m_sizePrint, CSize(640, 480));
    EXPECT_EQ(doc.m_dZoom, 2.0);
    EXPECT_EQ(doc.m_dWorldScale, 0.04);
    EXPECT_EQ(doc.m_units.m_dScale, 3.5);
    EXPECT_EQ(doc.m_units.m_nSystem, 2);
    EXPECT_EQ(doc.m_units.m_nUnit[0], 2);
    EXPECT_EQ(doc.m_units.m_nUnit[1], 1);
    EXPECT_EQ(doc.m_units.m_nUnit[2], 2);
    EXPECT_EQ(doc.m_units.m_nUnit[3], 0);
    EXPECT_EQ(doc.m_dTimeStep, 0.05);
    EXPECT_EQ(doc.m_nAccuracy, 3);
    EXPECT_EQ(doc.m_nReserved, 9);
    EXPECT_EQ(doc.m_nFramesPerStep, 4);
    EXPECT_EQ(doc.m_dWaveSpeed, 0.75);
    EXPECT_EQ(doc.m_nDisplayMode, 2);
    EXPECT_EQ(doc.m_dPhaseLevel, -1.25);
    EXPECT_EQ(doc.m_nContourNumber, 12);
    const int counters[] = {doc.m_nNextCircle, doc.m_nNextPolygon, doc.m_nNextRect,
                            doc.m_nNextPlane,  doc.m_nNextSphere,  doc.m_nNextSlit,
                            doc.m_nNextScreen, doc.m_nNextObserver};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(counters[i], 11 + i) << i;
    // Saving reproduces every byte, so no field is lost or moved on the way through.
    EXPECT_EQ(doc.SaveToBytes(), bytes);
}

TEST(WaveDocFile, ReservedIntegerIsIgnoredAndWrittenAsZero) {
    // 77 at offset 170 is read without complaint, yet saving writes 0 there again.
    const auto bytes = WithInt(EmptyFile().data, 170, 77);
    CWaveDoc doc(DotFactory());
    ASSERT_TRUE(doc.LoadFromBytes(bytes).ok());
    EXPECT_EQ(doc.SaveToBytes(), EmptyFile().data);
}

TEST(WaveDocFile, ObjectsLoadDeselectedWithTheViewAndSaveBack) {
    CViewCore view;
    CWaveDoc doc(DotFactory());
    doc.SetView(&view);
    // A snapshot taken before the load makes CanUndo true, so the later false shows the load
    // dropped it.
    doc.SaveUndoSnapshot();
    ASSERT_TRUE(doc.CanUndo());
    const Bytes file = TwoDotFile();
    ASSERT_TRUE(doc.LoadFromBytes(file.data).ok());
    ASSERT_EQ(doc.GetObjects()->GetCount(), 2u);
    const CWaveObj& first = *doc.GetObjects()->GetAt(0);
    const CWaveObj& second = *doc.GetObjects()->GetAt(1);
    EXPECT_FALSE(first.m_bSelected);
    EXPECT_EQ(first.m_strName, "Dot1");
    EXPECT_TRUE(first.m_bShowName);
    EXPECT_EQ(first.m_vPos, CVector2(1.5, 0.25));
    EXPECT_EQ(first.m_nType, 7);
    EXPECT_EQ(first.m_dAngle, 0.5);
    EXPECT_EQ(first.m_nColor, 3);
    // Loaded objects receive the document's view.
    EXPECT_EQ(first.m_pView, &view);
    EXPECT_EQ(second.m_strName, "Caf\xC3\xA9 M\xC3\xBCller");
    EXPECT_FALSE(second.m_bValid);
    EXPECT_EQ(second.m_pView, &view);
    // The old snapshot would bring back what the file replaced.
    EXPECT_FALSE(doc.CanUndo());

    // Saved again, only the selection differs from the file.
    Bytes expected = file;
    // The first byte after the 208-byte record and the 14 bytes that introduce the class is the
    // first object's saved selection. Loading clears it, so the resave writes 0 there.
    expected.data[208 + 2 + 2 + 2 + 8] = 0;
    EXPECT_EQ(doc.SaveToBytes(), expected.data);
}

TEST(WaveDocFile, PlacementOfLengthZeroIsAbsentAndStaysSo) {
    Bytes b;
    // Version 256 and a placement length of 0 are followed directly by the settings taken from
    // offset 74 of a full file: 30 + 134 = 164 bytes.
    b.Str("Kestro Wave Workbench").I32(256).I32(0);
    const auto full = EmptyFile().data;
    b.data.insert(b.data.end(), full.begin() + 74, full.end());
    ASSERT_EQ(b.Size(), 164u);
    CWaveDoc doc(DotFactory());
    ASSERT_TRUE(doc.LoadFromBytes(b.data).ok());
    // No placement is loaded, and saving writes the length 0 again rather than a default
    // placement.
    EXPECT_FALSE(doc.m_wp.has_value());
    EXPECT_EQ(doc.SaveToBytes(), b.data);
}

TEST(WaveDocFile, LongerPlacementKeepsItsFirst44Bytes) {
    Bytes b;
    // A length of 52 is 11 integers plus 8 more bytes. The first 44 bytes become the placement,
    // the 2 extra integers are skipped, and the settings are still found after them.
    b.Str("Kestro Wave Workbench").I32(256).I32(52);
    b.Ints({44, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}).Ints({99, 98});
    const auto full = EmptyFile().data;
    b.data.insert(b.data.end(), full.begin() + 74, full.end());
    CWaveDoc doc(DotFactory());
    ASSERT_TRUE(doc.LoadFromBytes(b.data).ok());
    EXPECT_EQ(doc.m_wp, (WindowPlacement{44, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(doc.m_sizeWorkbench, CSize(400, 300));
    // Only 44 placement bytes are written back, so the saved file shrinks to the usual 208.
    EXPECT_EQ(doc.SaveToBytes().size(), 208u);
}

TEST(WaveDocFile, WrongHeaderOrVersionIsRefusedWithItsMessage) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    auto otherHeader = EmptyFile().data;
    // Byte 1 lies inside the header string, so the header no longer matches.
    otherHeader[1] = 'k';
    Bytes shortHeader;
    shortHeader.Str("Kestro Wave").I32(256);
    Bytes png;
    // A few bytes of another format, fewer than the header needs.
    png.U8(0x89).Raw("PNG\r\n");
    const Case cases[] = {
        {"one letter differs", otherHeader, kWrongFormatMessage},
        {"shorter header", shortHeader.data, kWrongFormatMessage},
        {"header longer than the file", png.data, kWrongFormatMessage},
        {"empty file", {}, kWrongFormatMessage},
        {"version 257", WithInt(EmptyFile().data, 22, 257), kWrongVersionMessage},
        {"version 0", WithInt(EmptyFile().data, 22, 0), kWrongVersionMessage},
    };
    for (const auto& c : cases) {
        MarkedDoc marked;
        // Each case gets a fresh MarkedDoc, so state changed in one case cannot mask a change in
        // another.
        const kw::Result<void> refused = marked.doc.LoadFromBytes(c.bytes);
        ASSERT_FALSE(refused.ok()) << c.what;
        EXPECT_EQ(refused.error(), c.message) << c.what;
        marked.ExpectUnchanged(c.what);
    }
    EXPECT_STREQ(kWrongFormatMessage, "Wrong format file!\nCan't open file.");
    EXPECT_STREQ(kWrongVersionMessage, "Wrong version!\nCan't open file.");
}

TEST(WaveDocFile, TruncatedAnywhereIsDamaged) {
    const Bytes file = TwoDotFile();
    // Cuts start at 26, after the header and version, so every cut passes those checks and must
    // fail as damage rather than as a wrong format or version.
    for (std::size_t length = 26; length < file.Size(); ++length) {
        MarkedDoc marked;
        const kw::Result<void> refused =
            marked.doc.LoadFromBytes(std::span(file.data).first(length));
        ASSERT_FALSE(refused.ok()) << length;
        EXPECT_EQ(refused.error().rfind("Damaged file: ", 0), 0u) << refused.error();
        marked.ExpectUnchanged("cut at " + std::to_string(length));
    }
}

TEST(WaveDocFile, DamagedFilesAreRefusedWithTheDocumentUnchanged) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* detail; // part of the message
    };
    const auto empty = EmptyFile().data;
    // Builds a file from the new-document prefix and a hand-written object section in place of the
    // zero count.
    auto withTail = [&](const Bytes& tail) {
        Bytes b = file_bytes::NewDocumentPrefix();
        b.data.insert(b.data.end(), tail.data.begin(), tail.data.end());
        return b.data;
    };
    // Overwrites the placement length at offset 26 while leaving the 44 placement bytes in place.
    auto placement = [&](std::int32_t length) {
        auto bytes = WithInt(empty, 26, length);
        return bytes;
    };
    auto trailing = empty;
    // One byte past a complete file is refused too.
    trailing.push_back(0);
    // Placement lengths below 44 are refused as placements, while lengths past the end, up to the
    // largest int, are reported as ending early. The value cases give the first refused values
    // around each accepted range: zoom 0.124 and 16.5, world scale 0.0049 and 1.01, time step
    // below 1e-9 and 1000.5, and frames per step 1001. Tests further down load the accepted ends.
    const Case cases[] = {
        {"negative placement length", placement(-1), "placement"},
        {"placement length 1", placement(1), "placement"},
        {"placement length 43", placement(43), "placement"},
        {"placement longer than the file", placement(1000), "ends early"},
        {"placement length 0x7FFFFFFF", placement(0x7FFFFFFF), "ends early"},
        {"trailing byte", trailing, "unexpected bytes"},
        {"unknown class", withTail(Bytes().U16(1).NewClass("CWaveLaser")), "CWaveLaser"},
        {"schema 1", withTail(Bytes().U16(1).NewClass("CTestDot", 1)), "schema"},
        {"huge count", withTail(Bytes().U16(0xFFFF).U32(0xFFFFFFFF)), "ends early"},
        {"count beyond the objects",
         withTail(Bytes().U16(3).NewClass("CTestDot").Base(false, "a", false, true, 0, 0, 1, 0, 0)),
         "ends early"},
        {"huge name length",
         withTail(Bytes().U16(1).NewClass("CTestDot").I32(0).U8(0xFF).U16(0xFFFF).U32(0xFFFFFFF0)),
         "ends early"},
        {"null reference", withTail(Bytes().U16(1).U16(0)), "empty reference"},
        {"Workbench width 0", WithInt(empty, 74, 0), "m_sizeWorkbench"},
        {"Workbench height 3001", WithInt(empty, 78, 3001), "m_sizeWorkbench"},
        {"zoom 0", WithDouble(empty, 82, 0.0), "m_dZoom"},
        {"zoom NaN", WithDouble(empty, 82, std::nan("")), "m_dZoom"},
        {"world scale -0.02", WithDouble(empty, 90, -0.02), "m_dWorldScale"},
        {"world scale 5.9e-41", WithDouble(empty, 90, 5.9e-41), "m_dWorldScale"},
        {"world scale 0.0049", WithDouble(empty, 90, 0.0049), "m_dWorldScale"},
        {"world scale 1.01", WithDouble(empty, 90, 1.01), "m_dWorldScale"},
        {"world scale 1000", WithDouble(empty, 90, 1000.0), "m_dWorldScale"},
        {"world scale 1e4", WithDouble(empty, 90, 1e4), "m_dWorldScale"},
        {"world scale NaN", WithDouble(empty, 90, std::nan("")), "m_dWorldScale"},
        {"world scale infinite", WithDouble(empty, 90, INFINITY), "m_dWorldScale"},
        {"zoom 0.124", WithDouble(empty, 82, 0.124), "m_dZoom"},
        {"zoom 16.5", WithDouble(empty, 82, 16.5), "m_dZoom"},
        {"zoom infinite", WithDouble(empty, 82, INFINITY), "m_dZoom"},
        {"unit system 3", WithInt(empty, 106, 3), "m_nSystem"},
        {"distance unit 4", WithInt(empty, 110, 4), "m_nUnit"},
        {"rotation unit 2", WithInt(empty, 122, 2), "m_nUnit"},
        {"time step infinite", WithDouble(empty, 126, INFINITY), "m_dTimeStep"},
        // Time that stands still, runs backwards or divides into infinity.
        {"time step 0", WithDouble(empty, 126, 0.0), "m_dTimeStep"},
        {"time step -0.1", WithDouble(empty, 126, -0.1), "m_dTimeStep"},
        {"time step denormal", WithDouble(empty, 126, 5e-324), "m_dTimeStep"},
        {"time step below 1 ns", WithDouble(empty, 126, 0.99e-9), "m_dTimeStep"},
        {"time step NaN", WithDouble(empty, 126, std::nan("")), "m_dTimeStep"},
        {"time step 1000.5", WithDouble(empty, 126, 1000.5), "m_dTimeStep"},
        {"frames per step 2147483647", WithInt(empty, 142, 2147483647), "m_nFramesPerStep"},
        {"frames per step 1001", WithInt(empty, 142, 1001), "m_nFramesPerStep"},
        {"accuracy 0", WithInt(empty, 134, 0), "m_nAccuracy"},
        {"display mode 6", WithInt(empty, 154, 6), "m_nDisplayMode"},
        {"display mode -1", WithInt(empty, 154, -1), "m_nDisplayMode"},
        {"contour number 0", WithInt(empty, 166, 0), "m_nContourNumber"},
    };
    for (const auto& c : cases) {
        MarkedDoc marked;
        const kw::Result<void> refused = marked.doc.LoadFromBytes(c.bytes);
        ASSERT_FALSE(refused.ok()) << c.what;
        // Every refusal starts with "Damaged file: ", names the failing part and contains the
        // message that the file can't be opened.
        EXPECT_EQ(refused.error().rfind("Damaged file: ", 0), 0u)
            << c.what << ": " << refused.error();
        EXPECT_NE(refused.error().find(c.detail), std::string::npos)
            << c.what << ": " << refused.error();
        EXPECT_NE(refused.error().find("Can't open file."), std::string::npos) << c.what;
        marked.ExpectUnchanged(c.what);
    }
}

// A picture scale that is not automatic is a record of its own after the settings, announced in
// the display mode's integer: a file without one keeps the classic bytes, and a reader that
// knows only the display modes 0 to 5 refuses a file with one at the display mode.
TEST(WaveDocFile, APictureScaleIsSavedOnlyWhenSetAndAnnouncedByTheDisplayMode) {
    CWaveDoc doc(DotFactory());
    // Display mode 4 with the default automatic picture scale keeps the 208-byte classic file.
    doc.m_nDisplayMode = 4;
    const auto classic = doc.SaveToBytes();
    ASSERT_EQ(classic.size(), 208u);

    doc.m_pictureScale.kind = PictureScale::Kind::Region;
    doc.m_pictureScale.regionMin = CVector2(1.6, 0.1);
    doc.m_pictureScale.regionMax = CVector2(4.0, 2.9);
    const auto scaled = doc.SaveToBytes();
    // The region record adds a 4-byte kind and five doubles, 44 bytes in all.
    ASSERT_EQ(scaled.size(), 208u + 4 + 5 * 8);
    const auto intAt = [&](std::size_t offset) {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(scaled[offset + i]) << (8 * i);
        return static_cast<std::int32_t>(v);
    };
    // The 0x100 bit in the display mode integer announces the record. The mode itself stays in the
    // low bits, and loading strips the bit, leaving 4.
    EXPECT_EQ(intAt(154), 0x100 | 4);
    EXPECT_GT(intAt(154), 5) << "an older reader refuses it as a display mode out of range";
    // The record starts at offset 206, where a classic file has the object count; kind 2 is
    // written for Region.
    EXPECT_EQ(intAt(206), 2);
    // Everything else where it was.
    EXPECT_TRUE(std::equal(classic.begin(), classic.begin() + 154, scaled.begin()));
    // Only the four display mode bytes differ within the classic part; everything from 158 to 205
    // is unchanged.
    EXPECT_TRUE(std::equal(classic.begin() + 158, classic.begin() + 206, scaled.begin() + 158));

    CWaveDoc loaded(DotFactory());
    ASSERT_TRUE(loaded.LoadFromBytes(scaled).ok());
    EXPECT_EQ(loaded.m_nDisplayMode, 4);
    EXPECT_EQ(loaded.m_pictureScale, doc.m_pictureScale);
    EXPECT_EQ(loaded.SaveToBytes(), scaled);

    // A fixed value, and back to automatic: the classic bytes again.
    doc.m_pictureScale.kind = PictureScale::Kind::Fixed;
    doc.m_pictureScale.value = 0.25;
    ASSERT_TRUE(loaded.LoadFromBytes(doc.SaveToBytes()).ok());
    EXPECT_EQ(loaded.m_pictureScale.kind, PictureScale::Kind::Fixed);
    EXPECT_EQ(loaded.m_pictureScale.value, 0.25);
    // A default PictureScale is automatic, so no record is written and the display mode is saved
    // without the bit.
    doc.m_pictureScale = PictureScale{};
    EXPECT_EQ(doc.SaveToBytes(), classic);

    // Records the program never writes are damaged.
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* detail;
    } damaged[] = {
        {"kind 0", WithInt(scaled, 206, 0), "m_pictureScale"},
        {"kind 3", WithInt(scaled, 206, 3), "m_pictureScale"},
        {"an empty region", WithDouble(scaled, 234, 1.6), "m_pictureScale"},
        {"a region of NaN", WithDouble(scaled, 218, std::nan("")), "m_pictureScale"},
        {"announced, missing", WithInt(classic, 154, 0x104), "ends early"},
        {"another flag", WithInt(classic, 154, 0x204), "m_nDisplayMode"},
    };
    for (const auto& c : damaged) {
        MarkedDoc marked;
        const kw::Result<void> refused = marked.doc.LoadFromBytes(c.bytes);
        ASSERT_FALSE(refused.ok()) << c.what;
        EXPECT_NE(refused.error().find(c.detail), std::string::npos)
            << c.what << ": " << refused.error();
        marked.ExpectUnchanged(c.what);
    }
}

class WaveDocFileOnDisk : public testing::Test {
protected:
    void SetUp() override {
        // The folder name joins the process id and the test name, so each test in each process
        // gets its own folder; any leftover from an earlier run is removed first.
        m_dir = fs::temp_directory_path() /
                ("kw-wavedocfile-" + std::to_string(::getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    static std::vector<std::uint8_t> ReadAll(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::size_t EntryCount() const {
        // Counts the folder's entries so tests can check that a save left no extra file beside the
        // target.
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_dir), {}));
    }
    fs::path m_dir;
};

TEST_F(WaveDocFileOnDisk, SavesAndLoadsBack) {
    CWaveDoc doc(DotFactory());
    ASSERT_TRUE(doc.LoadFromBytes(TwoDotFile().data).ok());
    doc.m_dWaveSpeed = 0.8;
    doc.SetModifiedFlag(true);
    const fs::path path = m_dir / "two dots.wve";
    // A successful save clears the modified flag and writes exactly the SaveToBytes bytes.
    ASSERT_TRUE(SaveWaveDocFile(doc, path).ok());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(ReadAll(path), doc.SaveToBytes());
    EXPECT_EQ(EntryCount(), 1u); // no temporary file left behind

    CWaveDoc loaded(DotFactory());
    ASSERT_TRUE(LoadWaveDocFile(loaded, path).ok());
    EXPECT_EQ(loaded.m_dWaveSpeed, 0.8);
    EXPECT_EQ(loaded.GetObjects()->GetCount(), 2u);
}

TEST(WaveDocFile, EveryZoomTheViewTakesAndTheWorldScalesOfTheRangeLoadBack) {
    // Zoom In and Out reach the powers of two from 0.125 to 16, fitting the Workbench to the
    // window any factor between them; every document the program makes has world scale 0.02.
    const struct {
        // Zooms 0.125 and 16 and world scales 0.005 and 1 are the ends the loader accepts;
        // fractional zooms such as 1/3 must survive the round trip bit for bit.
        double zoom, worldScale;
    } cases[] = {{0.125, 0.02}, {16, 0.02}, {0.3, 0.02}, {1 / 3.0, 0.02}, {15.99, 0.02},
                 {1, 0.005},    {1, 1},     {16, 1},     {0.125, 0.005}};
    for (const auto& c : cases) {
        CWaveDoc doc(DotFactory());
        doc.m_dZoom = c.zoom;
        doc.m_dWorldScale = c.worldScale;
        CWaveDoc loaded(DotFactory());
        EXPECT_TRUE(loaded.LoadFromBytes(doc.SaveToBytes()).ok()) << c.zoom << " " << c.worldScale;
        EXPECT_EQ(loaded.m_dZoom, c.zoom);
        EXPECT_EQ(loaded.m_dWorldScale, c.worldScale);
    }
}

TEST(WaveDocFile, TimeStepsAndFramesPerStepAtTheEndsOfTheirRangesLoadBack) {
    // The Running Display dialog's time steps from 1 ns to 1000 s; frames per step up to 1000,
    // and below 1 (they count as 1), as any file may hold them.
    const struct {
        double timeStep;
        int framesPerStep;
    } cases[] = {{1e-9, 0}, {1000, 0}, {0.1, 1000}, {0.1, 1}, {0.1, -5}, {0.1, -2147483647 - 1}};
    for (const auto& c : cases) {
        CWaveDoc doc(DotFactory());
        doc.m_dTimeStep = c.timeStep;
        doc.m_nFramesPerStep = c.framesPerStep;
        const std::vector<std::uint8_t> bytes = doc.SaveToBytes();
        CWaveDoc loaded(DotFactory());
        const kw::Result<void> result = loaded.LoadFromBytes(bytes);
        ASSERT_TRUE(result.ok()) << c.timeStep << " " << c.framesPerStep << ": " << result.error();
        EXPECT_EQ(loaded.SaveToBytes(), bytes);
    }
}

TEST(WaveDocFile, EveryCoordinateScaleTheUnitsDialogTakesLoadsBack) {
    // The Units dialog takes scales from 0 to 1e100: a file saved with any of them opens.
    for (const double scale : {0.0, 1e-12, 1e100}) {
        CWaveDoc doc(DotFactory());
        doc.m_units.m_dScale = scale;
        CWaveDoc loaded(DotFactory());
        EXPECT_TRUE(loaded.LoadFromBytes(doc.SaveToBytes()).ok()) << scale;
        EXPECT_EQ(loaded.m_units.m_dScale, scale);
    }
    CWaveDoc doc(DotFactory());
    doc.m_units.m_dScale = 2e100;
    CWaveDoc loaded(DotFactory());
    EXPECT_FALSE(loaded.LoadFromBytes(doc.SaveToBytes()).ok());
}

TEST_F(WaveDocFileOnDisk, SavingOverAFileKeepsItsPermissions) {
    const fs::path path = m_dir / "old.wve";
    // The existing file's mode 0640 must survive being replaced.
    std::ofstream(path) << "old";
    ::chmod(path.c_str(), 0640);
    CWaveDoc doc(DotFactory());
    ASSERT_TRUE(SaveWaveDocFile(doc, path).ok());
    EXPECT_EQ(ReadAll(path).size(), 208u);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(WaveDocFileOnDisk, AFailedSaveLeavesNothingBehind) {
    CWaveDoc doc(DotFactory());
    doc.SetModifiedFlag(true);
    // A save into a missing folder fails with a message naming the file, and the document stays
    // modified.
    const kw::Result<void> missingFolder = SaveWaveDocFile(doc, m_dir / "missing" / "a.wve");
    ASSERT_FALSE(missingFolder.ok());
    EXPECT_NE(missingFolder.error().find("a.wve"), std::string::npos) << missingFolder.error();
    EXPECT_TRUE(doc.IsModified());

    fs::create_directory(m_dir / "folder.wve");
    // A folder at the target path is refused and left a folder; the one entry left is that folder,
    // so no other file remains.
    EXPECT_FALSE(SaveWaveDocFile(doc, m_dir / "folder.wve").ok());
    EXPECT_TRUE(fs::is_directory(m_dir / "folder.wve"));
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(WaveDocFileOnDisk, RefusesMissingFoldersAndOversizedFiles) {
    MarkedDoc marked;
    // A missing file is refused with its name in the message, and a folder is refused too.
    const kw::Result<void> missing = LoadWaveDocFile(marked.doc, m_dir / "none.wve");
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("none.wve"), std::string::npos);

    EXPECT_FALSE(LoadWaveDocFile(marked.doc, m_dir).ok());

    const fs::path huge = m_dir / "huge.wve";
    {
        std::ofstream out(huge, std::ios::binary);
        const auto bytes = EmptyFile().data;
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    // One byte over kMaxWaveFileBytes is refused with 64 MiB in the message; the file is sparse,
    // so the test writes nothing large.
    fs::resize_file(huge, kMaxWaveFileBytes + 1); // sparse: nothing is written
    const kw::Result<void> tooLarge = LoadWaveDocFile(marked.doc, huge);
    ASSERT_FALSE(tooLarge.ok());
    EXPECT_NE(tooLarge.error().find("64 MiB"), std::string::npos) << tooLarge.error();
    marked.ExpectUnchanged("after the refused files");
}

TEST_F(WaveDocFileOnDisk, SavesThroughLinksRefusesDevicesAndTakesLongNames) {
    CWaveDoc doc(DotFactory());
    const auto bytes = doc.SaveToBytes();
    doc.SetModifiedFlag(true);

    // A link to an experiment file: the file is replaced, the link stays.
    std::ofstream(m_dir / "real.wve") << "old";
    // The relative link target resolves inside m_dir; saving through the link rewrites real.wve
    // and keeps link.wve a link.
    fs::create_symlink("real.wve", m_dir / "link.wve");
    ASSERT_TRUE(SaveWaveDocFile(doc, m_dir / "link.wve").ok());
    EXPECT_TRUE(fs::is_symlink(m_dir / "link.wve"));
    EXPECT_EQ(ReadAll(m_dir / "real.wve"), bytes);

    // A FIFO, a device and a link to one are refused and stay what they are.
    ASSERT_EQ(::mkfifo((m_dir / "fifo.wve").c_str(), 0600), 0);
    const fs::path device = TestDeviceNode(m_dir);
    fs::create_symlink(device, m_dir / "null.wve");
    const std::size_t entries = EntryCount();
    // A FIFO, a link to a device and the device itself are each refused with the
    // not-a-regular-file message, the document stays modified and the entry count is unchanged.
    for (const fs::path& path : {m_dir / "fifo.wve", m_dir / "null.wve", device}) {
        doc.SetModifiedFlag(true);
        const kw::Result<void> refused = SaveWaveDocFile(doc, path);
        ASSERT_FALSE(refused.ok()) << path;
        EXPECT_EQ(refused.error(),
                  "Can't save file \"" + path.string() + "\": it is not a regular file.");
        EXPECT_TRUE(doc.IsModified());
    }
    EXPECT_EQ(fs::status(m_dir / "fifo.wve").type(), fs::file_type::fifo);
    EXPECT_EQ(fs::status(device).type(), fs::file_type::character);
    EXPECT_EQ(EntryCount(), entries);

    // The longest names a folder takes are saved.
    const fs::path longName = m_dir / (std::string(246, 'x') + ".wve");
    ASSERT_TRUE(SaveWaveDocFile(doc, longName).ok());
    EXPECT_EQ(ReadAll(longName), bytes);
    EXPECT_EQ(EntryCount(), entries + 1);
}

TEST_F(WaveDocFileOnDisk, ADocumentTheLoaderWouldRefuseIsNotWritten) {
    const fs::path path = m_dir / "scale.wve";
    std::ofstream(path) << "old";
    const struct {
        const char* setting;
        std::function<void(CWaveDoc&)> damage;
    } cases[] = {
        {"m_dWorldScale", [](CWaveDoc& d) { d.m_dWorldScale = 1000; }},
        {"m_dWorldScale", [](CWaveDoc& d) { d.m_dWorldScale = 5.9e-41; }},
        {"m_dTimeStep", [](CWaveDoc& d) { d.m_dTimeStep = 0; }},
        {"m_nFramesPerStep", [](CWaveDoc& d) { d.m_nFramesPerStep = 2147483647; }},
    };
    // Each document holds a value the loader would refuse. The save fails with a message naming
    // the setting and saying the file could not be opened again, and the old three bytes stay with
    // no extra file.
    for (const auto& c : cases) {
        CWaveDoc doc(DotFactory());
        c.damage(doc);
        doc.SetModifiedFlag(true);
        const kw::Result<void> refused = SaveWaveDocFile(doc, path);
        ASSERT_FALSE(refused.ok()) << c.setting;
        EXPECT_NE(refused.error().find("could not be opened again"), std::string::npos)
            << refused.error();
        EXPECT_NE(refused.error().find(c.setting), std::string::npos) << refused.error();
        EXPECT_TRUE(doc.IsModified());
    }
    EXPECT_EQ(ReadAll(path), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(EntryCount(), 1u);
}

TEST(WaveDocFile, TheViewsOwnFitSavesTheZoomTheFileHad) {
    // The view's fit to the window shows another zoom; the file keeps the one it had (1.37,
    // fitted once by the user) to the byte, and loading drops a fit of the earlier contents.
    CWaveDoc plain(DotFactory());
    plain.m_dZoom = 1.37;
    const std::vector<std::uint8_t> bytes = plain.SaveToBytes();
    CWaveDoc fitted(DotFactory());
    ASSERT_TRUE(fitted.LoadFromBytes(bytes).ok());
    EXPECT_EQ(fitted.m_dZoom, 1.37);
    // m_storedZoom keeps the zoom from the file while m_dZoom holds the view's own fit; saving
    // writes the stored zoom, so the bytes match.
    fitted.m_storedZoom = fitted.m_dZoom;
    fitted.m_dZoom = 2.873456;
    EXPECT_EQ(fitted.SaveToBytes(), bytes);
    ASSERT_TRUE(fitted.LoadFromBytes(bytes).ok());
    // Loading clears the stored zoom, so a zoom set afterwards counts as the user's and is saved.
    EXPECT_FALSE(fitted.m_storedZoom.has_value());
    fitted.m_dZoom = 2.873456;
    EXPECT_NE(fitted.SaveToBytes(), bytes) << "a zoom of the user's own is saved";
}
