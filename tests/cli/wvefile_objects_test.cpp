// Experiment files of every object kind, made byte by byte as another implementation would
// write them: they load to the right values and save back unchanged; damaged object records
// are refused.
#include "model/file_bytes.h"
#include "model/wavedoc.h"
#include "objects/registry.h"
#include "objects/wavecircle.h"
#include "objects/waveobserver.h"
#include "objects/waveplane.h"
#include "objects/wavepolygon.h"
#include "objects/wavescreen.h"
#include "objects/waveslit.h"
#include "objects/wavesphere.h"
#include "objects/wavetext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using file_bytes::Bytes;

namespace {

// A 300-character name, to check that a long name loads and saves back whole.
const std::string kLongName(300, 'N');

// One object of each kind; class and object numbers as the file assigns them are noted.
Bytes EveryKindFile() {
    // The count of 9 objects follows the document prefix.
    Bytes b = file_bytes::NewDocumentPrefix();
    b.U16(9);
    // class 1, object 2
    b.NewClass("CWavePlane").Base(false, "Plane Wave1", true, true, 0.5, 1.5, 1, 0.0, 4);
    b.Vec(0.5, 2.5).Vec(0.5, 0.5).F64(1.5).F64(0.75).F64(0.25).I32(5);
    // class 3, object 4: a 300-character name
    b.NewClass("CWaveSphere").Base(false, kLongName, false, true, 2, 1, 2, 3.1415926535, 0);
    b.F64(1.57079632675).F64(2.0).F64(1.0).F64(-0.5).I32(3);
    // class 5, object 6: "Café" in Windows-1252
    b.NewClass("CWaveSlit")
        .Base(false, "Caf\xE9", false, false, 1.5, 1.5, 3, 1.5707963267948966, 0);
    b.I32(3).F64(0.1).F64(0.3).Vec(1.5, 2.5).Vec(1.5, 0.5).I32(1);
    // class 7, object 8: a triangle
    b.NewClass("CWavePolygon").Base(false, "M\xFCller", false, true, 2, 2, 6, 0.25, 7);
    // Vertex count, three vertices, then the triangle indices; the 1 and 1.33 come back as
    // m_nSubstance and m_dRefraction.
    b.I32(3).Vec(-0.1, -0.1).Vec(0.2, -0.1).Vec(-0.1, 0.2).Ints({0, 1, 2}).I32(0).I32(1).F64(1.33);
    // known class 7, object 9: a rectangle
    b.U16(0x8007).Base(false, "Rect1", false, true, 3, 1, 4, 0.0, 2);
    b.I32(4).Vec(-0.2, -0.1).Vec(0.2, -0.1).Vec(0.2, 0.1).Vec(-0.2, 0.1);
    // Six indices make two triangles, (0,1,2) and (0,2,3), which cover the rectangle.
    b.Ints({0, 1, 2, 0, 2, 3}).I32(0).I32(0).F64(1.5);
    // class 10, object 11
    b.NewClass("CWaveCircle").Base(false, "Circle1", false, true, 3, 2, 5, 1.57079632675, 7);
    b.F64(0.4).F64(1.5).I32(0).I32(0).I32(2);
    // class 12, object 13
    b.NewClass("CWaveObserver").Base(false, "Observer1", false, true, 3.5, 1.5, 7, 3.1415926535, 0);
    b.F64(0.2);
    // class 14, object 15
    b.NewClass("CWaveScreen")
        .Base(false, "Screen1", false, true, 3.8, 1.5, 8, 1.5707963267948966, 0);
    b.Vec(3.8, 2.5).Vec(3.8, 0.5);
    // class 16, object 17: two lines of text in red, Times New Roman bold italic
    b.NewClass("CWaveText").Base(false, "Line one\r\nLine two", false, true, 0, 0, 9, 0, 0x0000FF);
    b.Vec(0.2, 2.8).Vec(0, 0).I32(2);
    // The font follows LOGFONT's order: height -20 first and weight 700 fifth, then the eight
    // bytes from lfItalic = 1 to lfPitchAndFamily = 0x12.
    b.Ints({-20, 0, 0, 0, 700});
    for (unsigned v : {1, 0, 0, 0, 3, 2, 1, 0x12})
        b.U8(v);
    std::string face = "Times New Roman";
    // The face name fills 32 bytes padded with NULs and loads without the padding.
    face.resize(32, '\0');
    b.Raw(face);
    return b;
}

// Throws on a wrong class so that the test stops with the index rather than dereferencing a null
// pointer.
template <class T> const T& At(const CWaveDoc& doc, std::size_t i) {
    const auto* obj = dynamic_cast<const T*>(doc.GetObjects()->GetAt(i));
    if (!obj)
        throw std::runtime_error("object " + std::to_string(i) + " has the wrong class");
    return *obj;
}

} // namespace

TEST(WveFileObjects, EveryKindLoadsWithItsFieldsAndSavesBack) {
    const Bytes file = EveryKindFile();
    CWaveDoc doc(WaveObjectFactory());
    const kw::Result<void> loaded = doc.LoadFromBytes(file.data);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    ASSERT_EQ(doc.GetObjects()->GetCount(), 9u);

    const auto& plane = At<CWavePlane>(doc, 0);
    EXPECT_EQ(plane.m_strName, "Plane Wave1");
    EXPECT_TRUE(plane.m_bShowName);
    EXPECT_EQ(plane.m_nColor, 4);
    EXPECT_EQ(plane.m_vEnd1, CVector2(0.5, 2.5));
    EXPECT_EQ(plane.m_vEnd2, CVector2(0.5, 0.5));
    EXPECT_EQ(plane.m_dFrequency, 1.5);
    EXPECT_EQ(plane.m_dAmplitude, 0.75);
    EXPECT_EQ(plane.m_dPhase, 0.25);
    EXPECT_EQ(plane.m_nWaveColor, 5);

    const auto& sphere = At<CWaveSphere>(doc, 1);
    EXPECT_EQ(sphere.m_strName, kLongName);
    EXPECT_EQ(sphere.m_dAngle, 3.1415926535);
    EXPECT_EQ(sphere.m_dAperture, 1.57079632675);
    EXPECT_EQ(sphere.m_dFrequency, 2.0);
    EXPECT_EQ(sphere.m_dPhase, -0.5);
    EXPECT_EQ(sphere.m_nWaveColor, 3);

    const auto& slit = At<CWaveSlit>(doc, 2);
    EXPECT_EQ(slit.m_strName, "Caf\xC3\xA9");
    EXPECT_FALSE(slit.m_bValid);
    EXPECT_EQ(slit.m_nSlits, 3);
    EXPECT_EQ(slit.m_dSlitWidth, 0.1);
    EXPECT_EQ(slit.m_dSlitDistance, 0.3);
    EXPECT_EQ(slit.m_vEnd2, CVector2(1.5, 0.5));
    EXPECT_EQ(slit.m_nTexture, 1);

    const auto& triangle = At<CWavePolygon>(doc, 3);
    EXPECT_EQ(triangle.m_strName, "M\xC3\xBCller");
    EXPECT_EQ(triangle.m_nType, kTypePolygon);
    EXPECT_EQ(triangle.m_nVertices, 3);
    EXPECT_EQ(triangle.m_pVertices,
              (std::vector<CVector2>{{-0.1, -0.1}, {0.2, -0.1}, {-0.1, 0.2}}));
    EXPECT_EQ(triangle.m_pTriangles, (std::vector<CWavePolygon::Triangle>{{0, 1, 2}}));
    EXPECT_EQ(triangle.m_nSubstance, 1);
    EXPECT_EQ(triangle.m_dRefraction, 1.33);

    const auto& rect = At<CWavePolygon>(doc, 4);
    EXPECT_EQ(rect.m_nType, kTypeRect);
    EXPECT_EQ(rect.m_pVertices[2], CVector2(0.2, 0.1));
    EXPECT_EQ(rect.m_pTriangles[1], (CWavePolygon::Triangle{0, 2, 3}));

    const auto& circle = At<CWaveCircle>(doc, 5);
    EXPECT_EQ(circle.m_dRadius, 0.4);
    EXPECT_EQ(circle.m_dRefraction, 1.5);
    EXPECT_EQ(circle.m_nShape, 2);

    const auto& observer = At<CWaveObserver>(doc, 6);
    EXPECT_EQ(observer.m_vPos, CVector2(3.5, 1.5));
    EXPECT_EQ(observer.m_dVelocity, 0.2);

    const auto& screen = At<CWaveScreen>(doc, 7);
    EXPECT_EQ(screen.m_vEnd1, CVector2(3.8, 2.5));

    const auto& text = At<CWaveText>(doc, 8);
    EXPECT_EQ(text.m_strName, "Line one\r\nLine two");
    EXPECT_EQ(text.m_nColor, 0x0000FF);
    EXPECT_EQ(text.m_vTopLeft, CVector2(0.2, 2.8));
    EXPECT_EQ(text.m_nAlign, 2);
    EXPECT_EQ(text.m_lfFont.lfHeight, -20);
    EXPECT_EQ(text.m_lfFont.lfWeight, 700);
    EXPECT_EQ(text.m_lfFont.lfItalic, 1);
    EXPECT_EQ(text.m_lfFont.lfPitchAndFamily, 0x12);
    EXPECT_EQ(text.m_lfFont.lfFaceName, "Times New Roman");

    // Saving must give back every byte of the file that was loaded.
    EXPECT_EQ(doc.SaveToBytes(), file.data);
}

// More than 0x7FFF numbers: a class first met after them gets a number that only the
// escaped class tag can carry.
TEST(WveFileObjects, ManyObjectsUseTheEscapedTags) {
    // The observer class takes number 1, and its 0x7FFF objects take numbers 2 through 0x8000, so
    // the next new class gets 0x8001.
    constexpr int kObservers = 0x7FFF; // numbers 2 .. 0x8000; the circle class becomes 0x8001
    Bytes b = file_bytes::NewDocumentPrefix();
    // 0x7FFF observers plus two circles.
    b.U16(kObservers + 2);
    for (int i = 0; i < kObservers; ++i) {
        // Only the first observer brings its class record; the others refer to class 1 with the
        // 16-bit tag 0x8001.
        if (i == 0)
            b.NewClass("CWaveObserver");
        else
            b.U16(0x8001);
        b.Base(false, "Observer" + std::to_string(i + 1), false, true, 1, 1, 7, 0, 0).F64(0.1);
    }
    b.NewClass("CWaveCircle").Base(false, "Circle1", false, true, 2, 1, 5, 0, 7);
    b.F64(0.2).F64(1.5).Ints({0, 0, 0});
    // A reference to class 0x8001 can't be written as 0x8000 | 0x8001 in 16 bits, so 0x7FFF is
    // followed by a 32-bit tag: the top bit set and 0x8001 below gives 0x80008001.
    b.U16(0x7FFF).U32(0x80008001).Base(false, "Circle2", false, true, 3, 1, 5, 0, 7);
    b.F64(0.3).F64(1.5).Ints({0, 0, 0});

    CWaveDoc doc(WaveObjectFactory());
    const kw::Result<void> loaded = doc.LoadFromBytes(b.data);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    ASSERT_EQ(doc.GetObjects()->GetCount(), static_cast<std::size_t>(kObservers + 2));
    // Index 0x7FFF - 1 is the last observer, named Observer(0x7FFF) = Observer32767.
    EXPECT_EQ(doc.GetObjects()->GetAt(kObservers - 1)->m_strName, "Observer32767");
    EXPECT_EQ(At<CWaveCircle>(doc, kObservers + 1).m_dRadius, 0.3);
    // The saver must write the escaped tag itself to match byte for byte.
    EXPECT_EQ(doc.SaveToBytes(), b.data);
}

TEST(WveFileObjects, DamagedObjectRecordsAreRefused) {
    struct Case {
        const char* what;
        Bytes objects; // the count and the object references
    };
    // Builds one polygon of n vertices, with y alternating between 0 and 0.1, followed by the
    // given triangle indices.
    auto polygon = [](int n, std::initializer_list<std::int32_t> triangles) {
        Bytes b;
        b.U16(1).NewClass("CWavePolygon").Base(false, "P", false, true, 2, 1, 6, 0, 7).I32(n);
        for (int i = 0; i < n; ++i)
            b.Vec(0.1 * i, 0.1 * (i % 2));
        b.Ints(triangles).I32(0).I32(0).F64(1.5);
        return b;
    };
    // Each case breaks one rule: at least 3 polygon vertices, indices from 0 to n - 1, counts that
    // the remaining bytes can hold, at least one slit, the type code of the class, a full font, a
    // known class name.
    const Case cases[] = {
        {"polygon with 2 vertices", polygon(2, {})},
        {"polygon with no vertices", polygon(0, {})},
        {"triangle index 3 of 3 vertices", polygon(3, {0, 1, 3})},
        {"negative triangle index", polygon(3, {0, -1, 2})},
        {"huge vertex count", Bytes()
                                  .U16(1)
                                  .NewClass("CWavePolygon")
                                  .Base(false, "P", false, true, 2, 1, 6, 0, 7)
                                  .I32(0x7FFFFFFF)},
        {"slit without openings",
         Bytes().U16(1).NewClass("CWaveSlit").Base(false, "S", false, true, 2, 1, 3, 0, 0).I32(0)},
        {"slit with more openings than bytes", Bytes()
                                                   .U16(1)
                                                   .NewClass("CWaveSlit")
                                                   .Base(false, "S", false, true, 2, 1, 3, 0, 0)
                                                   .I32(0x7FFFFFFF)},
        {"sphere carrying the observer type", Bytes()
                                                  .U16(1)
                                                  .NewClass("CWaveSphere")
                                                  .Base(false, "S", false, true, 2, 1, 7, 0, 0)
                                                  .F64(1)
                                                  .F64(1)
                                                  .F64(1)
                                                  .F64(0)
                                                  .I32(1)},
        {"text cut inside its font", Bytes()
                                         .U16(1)
                                         .NewClass("CWaveText")
                                         .Base(false, "T", false, true, 0, 0, 9, 0, 0)
                                         .Vec(1, 1)
                                         .Vec(0, 0)
                                         .I32(0)
                                         .Raw(std::string(59, 'A'))},
        {"unknown class", Bytes().U16(1).NewClass("CWaveLaser")},
    };
    // Each case's bytes go after a valid document prefix, so only the object records are damaged.
    for (const auto& c : cases) {
        Bytes file = file_bytes::NewDocumentPrefix();
        file.data.insert(file.data.end(), c.objects.data.begin(), c.objects.data.end());
        CWaveDoc doc(WaveObjectFactory());
        const kw::Result<void> refused = doc.LoadFromBytes(file.data);
        ASSERT_FALSE(refused.ok()) << c.what;
        EXPECT_EQ(refused.error().rfind("Damaged file: ", 0), 0u)
            << c.what << ": " << refused.error();
        // A refused file must leave no objects that were read before the damage.
        EXPECT_TRUE(doc.GetObjects()->IsEmpty()) << c.what;
    }
}

// Both ±1000 are accepted from a file, though the observer page refuses -0.1.
TEST(WveFileObjects, AnObserverFasterThanThePageAllowsIsDamaged) {
    // A run moves the observer by velocity times time; a velocity that is no number or beyond
    // any the page takes would send it to infinity. Either way up to 1000 m/s loads back.
    const double nan = std::nan("");
    const struct {
        double velocity;
        bool loads;
    } cases[] = {{0, true},       {0.1, true},       {1000, true},       {-1000, true},
                 {nan, false},    {INFINITY, false}, {-INFINITY, false}, {1e308, false},
                 {1000.5, false}, {-1000.5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.velocity);
        Bytes file = file_bytes::NewDocumentPrefix();
        file.U16(1).NewClass("CWaveObserver").Base(false, "O", false, true, 2, 1, 7, 0, 0);
        file.F64(c.velocity);
        CWaveDoc doc(WaveObjectFactory());
        const kw::Result<void> result = doc.LoadFromBytes(file.data);
        if (c.loads) {
            ASSERT_TRUE(result.ok()) << result.error();
            // An accepted velocity saves back unchanged.
            EXPECT_EQ(doc.SaveToBytes(), file.data);
            continue;
        }
        ASSERT_FALSE(result.ok());
        // The message names the field and the object's name, then ends with "Can't open file.".
        EXPECT_EQ(result.error(), "Damaged file: the setting m_dVelocity of 'O' is out of "
                                  "range.\nCan't open file.");
        EXPECT_TRUE(doc.GetObjects()->IsEmpty());
    }
}

// The first circle writes a new class record (0xFFFF, 0, the name's length 11, the name), and the
// second refers back to class 1 with 0x8001, since object 2 took the number after the class.
// Fields left unset are saved as the 1.5 refraction, the three zero ints and colour 7.
TEST(WveFileObjects, TwoCirclesShareTheirClassRecord) {
    CWaveDoc doc(WaveObjectFactory());
    for (double radius : {0.25, 0.5}) {
        auto circle = std::make_unique<CWaveCircle>();
        circle->m_strName = "Circle";
        circle->m_vPos = {1, 1};
        circle->m_dRadius = radius;
        doc.GetObjects()->AddTail(std::move(circle));
    }
    Bytes expected = file_bytes::NewDocumentPrefix();
    expected.U16(2);
    for (double radius : {0.25, 0.5}) {
        if (radius == 0.25)
            expected.U16(0xFFFF).U16(0).U16(11).Raw("CWaveCircle"); // class 1, object 2
        else
            expected.U16(0x8001); // object 3
        expected.Base(false, "Circle", false, true, 1, 1, 5, 0, 7);
        expected.F64(radius).F64(1.5).I32(0).I32(0).I32(0);
    }
    EXPECT_EQ(doc.SaveToBytes(), expected.data);
}
