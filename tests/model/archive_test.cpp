// The archive encodings: numbers, the string and count length forms, the 8-bit and 16-bit
// strings, and the shared numbering of classes and objects, checked byte for byte against
// hand-made bytes and against damaged input.
#include "model/archive.h"
#include "model/file_bytes.h"
#include "model/viewcore.h"
#include "model/waveobj.h"
#include "model/waveoblist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using file_bytes::Bytes;

namespace {

/// A small object with one field after the base record; its class name is chosen per test.
class TestObj : public CWaveObj {
public:
    // The name pointer is kept as given, not copied, so it must outlive the object; every caller
    // here passes a string literal.
    explicit TestObj(const char* className = "CTestA") : m_className(className) {}
    const char* GetClassName() const override { return m_className; }
    // The base record goes first and the one int after it, the same order TestRecord builds by
    // hand, so the two must change together.
    void Serialize(CArchive& ar) override {
        CWaveObj::Serialize(ar);
        if (ar.IsStoring())
            ar.WriteInt(m_nValue);
        else
            m_nValue = ar.ReadInt();
    }
    int m_nValue = 0;

private:
    const char* m_className;
};

// Any name other than the two test classes gives nullptr, which the damaged-stream test expects
// the reader to turn into ArchiveError.
ObjectFactory TestFactory() {
    return [](std::string_view name) -> std::unique_ptr<CWaveObj> {
        if (name == "CTestA")
            return std::make_unique<TestObj>("CTestA");
        if (name == "CTestB")
            return std::make_unique<TestObj>("CTestB");
        return nullptr;
    };
}

// The one-argument archive stores into the given vector. The loading archives below take the bytes
// and a factory, or nullptr when no objects are read.
std::vector<std::uint8_t> Stored(const std::function<void(CArchive&)>& write) {
    std::vector<std::uint8_t> out;
    CArchive ar(out);
    write(ar);
    return out;
}

// The bytes of one TestObj record with default base fields.
Bytes& TestRecord(Bytes& b, int value) {
    // The base fields in order are: not selected, empty name, name hidden, valid, position (0, 0),
    // type 0, angle 0 and colour 0. The object tests compare these byte for byte against what a
    // fresh TestObj writes.
    return b.Base(false, "", false, true, 0, 0, 0, 0, 0).I32(value);
}

} // namespace

TEST(ArchiveNumbers, AreLittleEndianWithoutPadding) {
    const auto out = Stored([](CArchive& ar) {
        ar.WriteInt(-2);
        ar.WriteWord(0x1234);
        ar.WriteDWord(0xA1B2C3D4);
        ar.WriteDouble(1.0);
        ar.WriteVector({-0.0, 0.5});
    });
    Bytes expected;
    // Two's complement -2 is FE FF FF FF, then 0x1234 and 0xA1B2C3D4 follow low byte first with
    // nothing between them.
    expected.U8(0xFE).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x34).U8(0x12).U8(0xD4).U8(0xC3).U8(0xB2).U8(
        0xA1);
    // 1.0 has the bit pattern 0x3FF0000000000000, so only its two top bytes are non-zero.
    for (unsigned b : {0, 0, 0, 0, 0, 0, 0xF0, 0x3F})
        expected.U8(b);
    expected.Vec(-0.0, 0.5);
    EXPECT_EQ(out, expected.data);
    // 4 bytes for the int, 2 for the word, 4 for the dword, 8 for the double and 16 for the two
    // doubles of the vector make 34, with no alignment padding.
    ASSERT_EQ(out.size(), 4 + 2 + 4 + 8 + 16u);

    // A null factory suffices because only plain values are read back.
    CArchive in(out, nullptr);
    EXPECT_EQ(in.ReadInt(), -2);
    EXPECT_EQ(in.ReadWord(), 0x1234);
    EXPECT_EQ(in.ReadDWord(), 0xA1B2C3D4u);
    EXPECT_EQ(in.ReadDouble(), 1.0);
    const CVector2 v = in.ReadVector();
    // -0.0 compares equal to 0.0, so the sign bit is checked directly to show the vector kept it.
    EXPECT_TRUE(std::signbit(v.x));
    EXPECT_EQ(v.y, 0.5);
    // Remaining at zero shows each read took exactly the bytes its write produced.
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(ArchiveNumbers, DoublesKeepEveryBit) {
    const double values[] = {0.1,
                             1.0 / 3.0,
                             -0.0,
                             1e-300,
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    const auto out = Stored([&](CArchive& ar) {
        for (double v : values)
            ar.WriteDouble(v);
    });
    CArchive in(out, nullptr);
    for (double v : values) {
        const double back = in.ReadDouble();
        // Bits are compared with memcmp because NaN never equals itself and -0.0 equals 0.0;
        // printing v labels the failing value.
        EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << v;
    }
}

// The three length forms of an 8-bit string, at the lengths where one form gives way to the
// next.
struct StringLengthCase {
    std::size_t length;
    // The length bytes expected in front of the text itself.
    std::vector<std::uint8_t> prefix;
};

class ArchiveStringLength : public testing::TestWithParam<StringLengthCase> {};

TEST_P(ArchiveStringLength, UsesTheShortestFormAndReadsBack) {
    const auto& c = GetParam();
    const std::string text(c.length, 'x');
    const auto out = Stored([&](CArchive& ar) { ar.WriteString(text); });
    // The total size shows the text follows the prefix directly, with no terminator.
    ASSERT_EQ(out.size(), c.prefix.size() + c.length);
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + c.prefix.size()), c.prefix);
    CArchive in(out, nullptr);
    EXPECT_EQ(in.ReadString(), text);
    EXPECT_EQ(in.Remaining(), 0u);
}

// Lengths up to 254 fit one byte. 0xFF escapes to a WORD for 255 through 0xFFFD, so 300 = 0x012C
// gives FF 2C 01. A WORD of 0xFFFE is the 16-bit mark used below, so from 0xFFFE on the WORD is
// FFFF and a DWORD follows: 0xFFFE gives FF FF FF FE FF 00 00.
INSTANTIATE_TEST_SUITE_P(
    Forms, ArchiveStringLength,
    testing::Values(StringLengthCase{0, {0x00}}, StringLengthCase{254, {0xFE}},
                    StringLengthCase{255, {0xFF, 0xFF, 0x00}},
                    StringLengthCase{300, {0xFF, 0x2C, 0x01}},
                    StringLengthCase{0xFFFD, {0xFF, 0xFD, 0xFF}},
                    StringLengthCase{0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
                    StringLengthCase{0x10000, {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}}));

// Every character here has a Windows-1252 byte, so the string keeps the 8-bit form: a length byte
// of 7, then one byte per character rather than per UTF-8 byte.
TEST(ArchiveString, WindowsLettersAreWrittenAsOneByte) {
    // "é ü € ‚" in UTF-8 -> Windows-1252 E9 20 FC 20 80 20 82.
    const auto out =
        Stored([](CArchive& ar) { ar.WriteString("\xC3\xA9 \xC3\xBC \xE2\x82\xAC \xE2\x80\x9A"); });
    EXPECT_EQ(out, (std::vector<std::uint8_t>{7, 0xE9, 0x20, 0xFC, 0x20, 0x80, 0x20, 0x82}));
}

// Bytes 1 to 255 go through ReadString into UTF-8 and back. At 255 bytes the FF-plus-WORD length
// form is used, and equal output shows each byte maps back to itself.
TEST(ArchiveString, EveryByteSurvivesReadingAndWritingBack) {
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    Bytes file;
    // Str writes the bytes unconverted, as a file from another implementation would hold them.
    file.Str(all);
    CArchive in(file.data, nullptr);
    const std::string utf8 = in.ReadString();
    EXPECT_EQ(utf8.substr(0, 3), "\x01\x02\x03");
    EXPECT_NE(utf8.find("\xE2\x82\xAC"), std::string::npos); // 0x80 is the euro sign
    const auto out = Stored([&](CArchive& ar) { ar.WriteString(utf8); });
    EXPECT_EQ(out, file.data);
}

TEST(ArchiveString, TextOutsideTheCodePageUsesSixteenBitCharacters) {
    // "AΩ😀": A, U+03A9, and a character outside the basic plane (a surrogate pair).
    const std::string text = "A\xCE\xA9\xF0\x9F\x98\x80";
    // One character without a code-page byte, the omega here, moves the whole string to the 16-bit
    // form.
    const auto out = Stored([&](CArchive& ar) { ar.WriteString(text); });
    Bytes expected;
    // FF and the FFFE mark come first, then a count of 4 UTF-16 units. The emoji takes two units
    // as a surrogate pair, so the count is of units, not characters.
    expected.U8(0xFF).U16(0xFFFE).U8(4).U16('A').U16(0x03A9).U16(0xD83D).U16(0xDE00);
    EXPECT_EQ(out, expected.data);
    CArchive in(out, nullptr);
    EXPECT_EQ(in.ReadString(), text);
}

// The 16-bit count uses the same three forms as the 8-bit length: a byte, FF and a WORD, or FF,
// FFFF and a DWORD.
TEST(ArchiveString, ReadsSixteenBitStringsInEveryLengthForm) {
    const std::u16string longText(300, u'\x00E9');
    Bytes b;
    b.U8(0xFF).U16(0xFFFE).U8(2).U16(0x00FC).U16('x'); // short count
    b.U8(0xFF).U16(0xFFFE).U8(0xFF).U16(300);          // WORD count
    for (char16_t c : longText)
        b.U16(c);
    b.U8(0xFF).U16(0xFFFE).U8(0xFF).U16(0xFFFF).U32(1).U16(0x20AC); // DWORD count
    CArchive in(b.data, nullptr);
    EXPECT_EQ(in.ReadString(), "\xC3\xBCx");
    // Each U+00E9 becomes the two UTF-8 bytes C3 A9.
    std::string expectedLong;
    for (int i = 0; i < 300; ++i)
        expectedLong += "\xC3\xA9";
    EXPECT_EQ(in.ReadString(), expectedLong);
    EXPECT_EQ(in.ReadString(), "\xE2\x82\xAC");
    EXPECT_EQ(in.Remaining(), 0u);
}

// A high surrogate followed by a plain letter has no partner. It becomes U+FFFD (EF BF BD), while
// the 'a' after it is kept.
TEST(ArchiveString, UnpairedSurrogateBecomesReplacementCharacter) {
    Bytes b;
    b.U8(0xFF).U16(0xFFFE).U8(2).U16(0xD800).U16('a');
    CArchive in(b.data, nullptr);
    EXPECT_EQ(in.ReadString(), "\xEF\xBF\xBD"
                               "a");
}

TEST(CodePage, ConvertsBothWays) {
    // 0x9F maps to U+0178. 0x81, which Windows-1252 leaves unassigned, maps to U+0081, so it too
    // has a UTF-8 form to convert back from.
    EXPECT_EQ(Cp1252ToUtf8("\xE9\x80\x9F\x81"), "\xC3\xA9\xE2\x82\xAC\xC5\xB8\xC2\x81");
    std::string out;
    ASSERT_TRUE(Utf8ToCp1252("\xC3\xA9\xE2\x82\xAC\xC5\xB8\xC2\x81", out));
    EXPECT_EQ(out, "\xE9\x80\x9F\x81");
    // A failed conversion must leave the output untouched; the marker text shows that none of the
    // three failures writes into it.
    out = "unchanged";
    EXPECT_FALSE(Utf8ToCp1252("\xCE\xA9", out)); // Greek capital omega
    EXPECT_FALSE(Utf8ToCp1252("\xC3", out));     // cut-off sequence
    EXPECT_FALSE(Utf8ToCp1252("\xC0\xA9", out)); // overlong form
    EXPECT_EQ(out, "unchanged");
}

struct CountCase {
    std::uint32_t count;
    std::vector<std::uint8_t> bytes;
};

// The count is a WORD below 0xFFFF. 0xFFFF itself is the escape, so a count of 0xFFFF is written
// as FF FF followed by the DWORD FF FF 00 00.
TEST(ArchiveCount, WordBelowFFFFElseEscapeAndDWord) {
    const CountCase cases[] = {
        {0, {0, 0}},
        {0xFFFE, {0xFE, 0xFF}},
        {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0}},
        {0x12345678, {0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12}},
    };
    for (const auto& c : cases) {
        // Each case gets its own writer and reader, so no state carries between counts.
        const auto out = Stored([&](CArchive& ar) { ar.WriteCount(c.count); });
        EXPECT_EQ(out, c.bytes) << c.count;
        CArchive in(out, nullptr);
        EXPECT_EQ(in.ReadCount(), c.count);
    }
}

TEST(ArchiveObjects, ClassesAndObjectsShareOneNumbering) {
    TestObj a1, a2, b1("CTestB"), a3;
    a1.m_nValue = 1;
    a2.m_nValue = 2;
    b1.m_nValue = 3;
    a3.m_nValue = 4;
    const auto out = Stored([&](CArchive& ar) {
        ar.WriteObject(&a1); // class CTestA = 1, object = 2
        ar.WriteObject(&a2); // known class 1, object = 3
        ar.WriteObject(nullptr);
        ar.WriteObject(&b1); // class CTestB = 4, object = 5
        ar.WriteObject(&a3); // known class 1, object = 6
        ar.WriteObject(&a2); // back reference to object 3
    });
    // A new class is 0xFFFF, schema and name; a known class is its number with bit 15 set
    // (0x8001); null is 0. A repeated object is its plain number, so a2 written a second time is
    // just 3.
    Bytes expected;
    TestRecord(expected.NewClass("CTestA"), 1);
    TestRecord(expected.U16(0x8001), 2);
    expected.U16(0);
    TestRecord(expected.NewClass("CTestB"), 3);
    TestRecord(expected.U16(0x8001), 4);
    expected.U16(3);
    EXPECT_EQ(out, expected.data);
}

TEST(ArchiveObjects, ReadsObjectsThroughTheFactory) {
    // Reading numbers the records the same way: CTestA is 1 and its object 2, null takes no
    // number, CTestB is 3 and its object 4. So 0x8001 and 0x8003 name the two classes again.
    Bytes b;
    TestRecord(b.NewClass("CTestA"), 7);
    b.U16(0);
    TestRecord(b.NewClass("CTestB"), 8);
    TestRecord(b.U16(0x8001), 9);
    TestRecord(b.U16(0x8003), 10);
    CArchive in(b.data, TestFactory());
    std::vector<std::pair<std::string, int>> read;
    // Exactly five reads are made; Remaining afterwards shows no bytes were left over.
    for (int i = 0; i < 5; ++i) {
        auto obj = in.ReadObject();
        if (!obj) {
            read.emplace_back("null", 0);
            continue;
        }
        // The cast holds only because TestFactory makes nothing but TestObj.
        read.emplace_back(obj->GetClassName(), static_cast<TestObj&>(*obj).m_nValue);
    }
    EXPECT_EQ(read, (std::vector<std::pair<std::string, int>>{
                        {"CTestA", 7}, {"null", 0}, {"CTestB", 8}, {"CTestA", 9}, {"CTestB", 10}}));
    EXPECT_EQ(in.Remaining(), 0u);
}

// Numbers from 0x7FFF on are written as the WORD 0x7FFF and a DWORD, for classes and for
// back references alike.
TEST(ArchiveObjects, LargeNumbersUseTheEscape) {
    // Class CTestA takes 1 and these objects take 2 through 0x7FFF, so the numbers that follow
    // reach the escape range.
    std::vector<std::unique_ptr<TestObj>> objects;
    for (int i = 0; i < 0x7FFE; ++i)
        objects.push_back(std::make_unique<TestObj>("CTestA")); // numbers 2 .. 0x7FFF
    TestObj b1("CTestB"), b2("CTestB");
    std::vector<std::uint8_t> out;
    CArchive ar(out);
    for (const auto& obj : objects)
        ar.WriteObject(obj.get());
    // Only the bytes written after this point are compared, skipping the 0x7FFE ordinary records.
    const std::size_t tail = out.size();
    ar.WriteObject(&b1);                   // class CTestB = 0x8000, object 0x8001
    ar.WriteObject(&b2);                   // known class 0x8000, object 0x8002
    ar.WriteObject(objects.back().get());  // object 0x7FFF
    ar.WriteObject(objects[0x7FFC].get()); // object 0x7FFE

    Bytes expected;
    TestRecord(expected.NewClass("CTestB"), 0);
    // The known class 0x8000 cannot carry its flag in a WORD. It therefore follows the 0x7FFF
    // escape as a DWORD with the flag in bit 31: 0x80000000 | 0x8000.
    TestRecord(expected.U16(0x7FFF).U32(0x80008000), 0);
    // Object 0x7FFF sits at the escape value itself, so it takes the DWORD; 0x7FFE still fits a
    // plain WORD.
    expected.U16(0x7FFF).U32(0x7FFF).U16(0x7FFE);
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin() + static_cast<std::ptrdiff_t>(tail), out.end()),
              expected.data);

    // Reading the objects back follows the same numbering (the back references at the end are
    // not read: the reader refuses them).
    CArchive in(std::span<const std::uint8_t>(out).first(out.size() - 8), TestFactory());
    // The reads cover the 0x7FFE CTestA objects plus b1 and b2. The span drops the trailing 8
    // bytes: 2 + 4 for the escaped reference and 2 for the plain one.
    for (int i = 0; i < 0x7FFE + 2; ++i)
        ASSERT_NE(in.ReadObject(), nullptr) << i;
    EXPECT_EQ(in.Remaining(), 0u);

    // A class reached through the escape is found again.
    Bytes escaped;
    // Class 1 is named here through the escape as 0x80000001 instead of 0x8001, and the reader
    // must accept both spellings.
    TestRecord(escaped.NewClass("CTestA"), 5);
    TestRecord(escaped.U16(0x7FFF).U32(0x80000001), 6);
    CArchive small(escaped.data, TestFactory());
    // The first object's value is not checked; the read only sets up class 1.
    small.ReadObject();
    auto second = small.ReadObject();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(static_cast<TestObj&>(*second).m_nValue, 6);
}

// Damaged streams are refused with ArchiveError, never read past their end, and never make
// the reader allocate what the stream cannot hold.
struct DamagedCase {
    const char* what;
    Bytes bytes;
    // A captureless lambda converts to this plain function pointer, which is why the readers above
    // capture nothing.
    void (*read)(CArchive&);
};

TEST(ArchiveDamaged, IsRefused) {
    auto readObject = [](CArchive& ar) { ar.ReadObject(); };
    auto readTwoObjects = [](CArchive& ar) {
        ar.ReadObject();
        ar.ReadObject();
    };
    auto readString = [](CArchive& ar) { ar.ReadString(); };
    // oneA holds class 1 and object 2. The cases built on it name that object where a class or a
    // fresh object is expected, after readTwoObjects reads the good record first.
    Bytes oneA;
    TestRecord(oneA.NewClass("CTestA"), 1);
    // "schema 1" fails even though the factory knows CTestA. "class name cut short" promises 200
    // name bytes but holds 6.
    std::vector<DamagedCase> cases = {
        {"int cut short", Bytes().U8(1).U8(2).U8(3), [](CArchive& ar) { ar.ReadInt(); }},
        {"double cut short", Bytes().U32(0), [](CArchive& ar) { ar.ReadDouble(); }},
        {"count escape without DWORD", Bytes().U16(0xFFFF).U8(1),
         [](CArchive& ar) { ar.ReadCount(); }},
        {"string longer than the data", Bytes().U8(10).Raw("abc"), readString},
        {"huge WORD length", Bytes().U8(0xFF).U16(0xFFFD).Raw("abc"), readString},
        {"huge DWORD length", Bytes().U8(0xFF).U16(0xFFFF).U32(0xFFFFFFFF).Raw("abc"), readString},
        {"huge 16-bit length", Bytes().U8(0xFF).U16(0xFFFE).U8(0xFF).U16(0xFFFF).U32(0x7FFFFFFF),
         readString},
        {"16-bit string cut inside a character", Bytes().U8(0xFF).U16(0xFFFE).U8(1).U8('a'),
         readString},
        {"16-bit mark twice", Bytes().U8(0xFF).U16(0xFFFE).U8(0xFF).U16(0xFFFE), readString},
        {"length byte missing", Bytes(), readString},
        {"unknown class", Bytes().NewClass("CWaveLaser").Raw(std::string(40, '\0')), readObject},
        {"schema 1", Bytes().NewClass("CTestA", 1).Raw(std::string(40, '\0')), readObject},
        {"class name cut short", Bytes().U16(0xFFFF).U16(0).U16(200).Raw("CTestA"), readObject},
        {"class tag before any class", Bytes().U16(0x8001), readObject},
        {"class tag naming an object", Bytes(oneA).U16(0x8002), readTwoObjects},
        {"big class tag naming an object", Bytes(oneA).U16(0x7FFF).U32(0x80000002), readTwoObjects},
        {"back reference to an object", Bytes(oneA).U16(2), readTwoObjects},
        {"big back reference", Bytes(oneA).U16(0x7FFF).U32(2), readTwoObjects},
        {"record cut short", Bytes().NewClass("CTestA").I32(0).U8(3), readObject},
    };
    for (auto& c : cases) {
        // Each case reads from its own fresh archive, so one failure leaves no numbering behind
        // for the next.
        CArchive in(c.bytes.data, TestFactory());
        EXPECT_THROW(c.read(in), ArchiveError) << c.what;
    }
}

// The class name carries a 0x01 byte, and the error text must show it as '?' rather than the raw
// byte.
TEST(ArchiveDamaged, MessageNamesTheUnknownClassPrintably) {
    Bytes b;
    b.NewClass("CWave\x01Laser");
    CArchive in(b.data, TestFactory());
    try {
        in.ReadObject();
        FAIL() << "no error";
    } catch (const ArchiveError& e) {
        EXPECT_NE(std::string(e.what()).find("CWave?Laser"), std::string::npos) << e.what();
    }
}

TEST(ObjectListArchive, CountThenReferencesHeadFirst) {
    CWaveObList list;
    for (int v : {5, 6}) {
        auto obj = std::make_unique<TestObj>("CTestA");
        obj->m_nValue = v;
        list.AddTail(std::move(obj));
    }
    std::vector<std::uint8_t> out;
    CArchive ar(out);
    // The list writes its count first (the WORD 2), then each object head first through the shared
    // numbering, so the second record reuses class tag 0x8001.
    list.Serialize(ar);
    Bytes expected;
    expected.U16(2);
    TestRecord(expected.NewClass("CTestA"), 5);
    TestRecord(expected.U16(0x8001), 6);
    EXPECT_EQ(out, expected.data);

    CWaveObList loaded;
    CArchive in(out, TestFactory());
    // The same Serialize reads when the archive is loading.
    loaded.Serialize(in);
    ASSERT_EQ(loaded.GetCount(), 2u);
    // GetAt is zero-based, so index 1 is the second object added, value 6.
    EXPECT_EQ(static_cast<TestObj*>(loaded.GetAt(1))->m_nValue, 6);
}

TEST(ObjectListArchive, RefusesEmptyReferencesAndCountsTheDataCannotHold) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // A null entry is refused, and so is a count of 0xFFFFFFF0 far beyond the bytes left. A count
    // of 2 with only one record fails on the missing second record.
    const Case cases[] = {
        {"null reference", Bytes().U16(1).U16(0)},
        {"count beyond the data", Bytes().U16(0xFFFF).U32(0xFFFFFFF0).U16(0)},
        {"count one too many",
         Bytes().U16(2).NewClass("CTestA").Base(false, "", false, true, 0, 0, 0, 0, 0).I32(1)},
    };
    for (const auto& c : cases) {
        CWaveObList list;
        CArchive in(c.bytes.data, TestFactory());
        EXPECT_THROW(list.Serialize(in), ArchiveError) << c.what;
        // After any failure the list stays empty, so a partly read list is never kept.
        EXPECT_TRUE(list.IsEmpty()) << c.what;
    }
}

TEST(ObjectListArchive, RefusesATypeCodeOfAnotherClass) {
    // A "CWaveCircle" record whose type code says observer (7) would be taken for an observer
    // by code that goes by the type code.
    Bytes b;
    // The factory does make the object, but type code 7 in its base record disagrees with the
    // class name, so Serialize must throw.
    b.U16(1).NewClass("CWaveCircle").Base(false, "", false, true, 0, 0, 7, 0, 0).I32(0);
    ObjectFactory factory = [](std::string_view name) -> std::unique_ptr<CWaveObj> {
        if (name == "CWaveCircle")
            return std::make_unique<TestObj>("CWaveCircle");
        return nullptr;
    };
    CWaveObList list;
    CArchive in(b.data, factory);
    EXPECT_THROW(list.Serialize(in), ArchiveError);
}

TEST(ObjectListArchive, CloneCopiesEveryObjectWithSelectionAndView) {
    CWaveObList list;
    for (int v : {1, 2, 3}) {
        auto obj = std::make_unique<TestObj>(v == 2 ? "CTestB" : "CTestA");
        obj->m_nValue = v;
        obj->m_bSelected = v != 2;
        obj->m_strName = "Obj" + std::to_string(v);
        list.AddTail(std::move(obj));
    }
    CViewCore viewCore;
    CViewCore* view = &viewCore;
    // Clone gets the view to attach and a factory for making the copies. Each copy must be a new
    // object that keeps its original's class, value, selection and name, and points at the given
    // view.
    const auto copy = list.Clone(view, TestFactory());
    ASSERT_EQ(copy->GetCount(), 3u);
    EXPECT_EQ(copy->GetView(), view);
    // Checking by index also shows that the copy keeps the list order.
    for (std::size_t i = 0; i < 3; ++i) {
        const auto* original = static_cast<TestObj*>(list.GetAt(i));
        const auto* cloned = static_cast<TestObj*>(copy->GetAt(i));
        EXPECT_NE(original, cloned);
        EXPECT_STREQ(cloned->GetClassName(), original->GetClassName());
        EXPECT_EQ(cloned->m_nValue, original->m_nValue);
        EXPECT_EQ(cloned->m_bSelected, original->m_bSelected);
        EXPECT_EQ(cloned->m_strName, original->m_strName);
        EXPECT_EQ(cloned->m_pView, view);
    }
}
