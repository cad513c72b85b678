/*
 * Implements CArchive's little-endian encodings for both directions, plus the Windows-1252, UTF-8
 * and UTF-16 conversions its strings need. A storing archive appends to a caller's byte vector. A
 * loading one walks a span with m_pos, and each read checks RequireRemaining first, so a short
 * file throws ArchiveError rather than reading past the end. WriteObject and ReadObject number
 * classes and objects from one counter, m_nextIndex, in the order they are first met, so both
 * sides must visit records in the same order to agree on references. m_objectSchema holds the
 * class schema only while an object's Serialize runs. Extension blocks wrap extra settings in a
 * length-prefixed sub-archive, so that leftover bytes reveal a newer writer.
 */
#include "model/archive.h"

#include "model/waveobj.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>

namespace {

// Tags of the object reference encoding.
constexpr std::uint16_t kNullTag = 0x0000;
// A new class record follows this tag: schema word, name length word, then the name bytes.
constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint16_t kClassTag = 0x8000;
// Escape for numbers of 0x7FFF and above: the full 32-bit reference follows as a DWord.
constexpr std::uint16_t kBigObjectTag = 0x7FFF;
// In the 32-bit form the class flag sits in the top bit; ReadObject shifts the 16-bit kClassTag up
// to this, so tag 0x8003 becomes 0x80000003, class number 3.
constexpr std::uint32_t kBigClassTag = 0x80000000;
// Length escapes of strings and counts.
constexpr std::uint8_t kLongLength = 0xFF;
// After the 0xFF byte, a word of 0xFFFE marks a 16-bit string and 0xFFFF a DWord length, so
// neither value can be a word length itself.
constexpr std::uint16_t kWideStringTag = 0xFFFE;
constexpr std::uint16_t kDWordLength = 0xFFFF;

// The characters of Windows-1252 bytes 0x80 to 0x9F. The five bytes the code page leaves
// undefined map to the C1 control characters of the same value, so every byte survives a
// round trip through UTF-8.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char32_t kReplacement = 0xFFFD;

// Needs a valid scalar value; for example, U+00E9 takes the two-byte branch: 0xC0|3 gives C3,
// 0x80|0x29 gives A9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one character of UTF-8 at pos and advances pos; malformed input (bad lead or
// continuation bytes, overlong forms, surrogates, values above U+10FFFF) yields U+FFFD and
// skips one byte.
char32_t NextUtf8(std::string_view s, std::size_t& pos) {
    // The caller must keep pos < s.size(); only the continuation bytes are bounds-checked.
    const auto lead = static_cast<unsigned char>(s[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int extra = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        c = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        c = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        c = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++pos;
        return kReplacement;
    }
    // A sequence cut off by the end of the string: the last continuation byte would be at pos +
    // extra.
    if (pos + extra >= s.size()) {
        ++pos;
        return kReplacement;
    }
    for (int i = 1; i <= extra; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return kReplacement;
        }
        c = (c << 6) | (b & 0x3F);
    }
    // Overlong forms fail the minimum test: C0 80 decodes to 0, below 0x80, so it becomes U+FFFD.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++pos;
        return kReplacement;
    }
    pos += extra + 1;
    return c;
}

// The Windows-1252 byte of a character, or -1 when the code page has none.
int Cp1252Byte(char32_t c) {
    // ASCII and 0xA0..0xFF share their values with Latin-1; only the 32 high bytes need the linear
    // table search.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    for (std::size_t i = 0; i < kCp1252High.size(); ++i) {
        if (kCp1252High[i] == c)
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

// Malformed UTF-8 arrives as U+FFFD from NextUtf8, so the result always holds well-formed UTF-16.
std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t c = NextUtf8(utf8, pos);
        if (c >= 0x10000) {
            // Example: U+1F600 minus 0x10000 is 0xF600; the high 10 bits (0x3D) give D83D and the
            // low 10 bits (0x200) give DE00.
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(const std::u16string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t unit = text[i];
        // A high surrogate counts only when a low one follows; it then combines with it and the
        // loop skips the pair.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

// A class name fit to appear in a message: printable ASCII only, at most 40 characters.
std::string PrintableName(std::string_view name) {
    std::string out;
    // Stops control bytes and long, hostile names from reaching error text; bytes above 0x7E are
    // replaced too.
    for (char ch : name.substr(0, 40))
        out += (ch >= 0x20 && ch < 0x7F) ? ch : '?';
    if (name.size() > 40)
        out += "...";
    return out;
}

} // namespace

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // Only 0x80..0x9F need the table; every other byte is the code point of the same value.
        AppendUtf8(out, (b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : char32_t{b});
    }
    return out;
}

bool Utf8ToCp1252(std::string_view utf8, std::string& out) {
    std::string result;
    result.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t c = NextUtf8(utf8, pos);
        // A malformed byte decodes to U+FFFD as well; neither has an 8-bit form.
        const int b = (c == kReplacement) ? -1 : Cp1252Byte(c);
        // Fails on the first character without a byte, leaving out untouched.
        if (b < 0)
            return false;
        result += static_cast<char>(b);
    }
    // Assigned only on success, so the caller's string changes only when the whole text converts.
    out = std::move(result);
    return true;
}

// m_pOut being non-null is what makes IsStoring true; the loading constructor leaves it null.
CArchive::CArchive(std::vector<std::uint8_t>& out) : m_pOut(&out) {}

CArchive::CArchive(std::span<const std::uint8_t> data, ObjectFactory factory)
    : m_data(data), m_factory(std::move(factory)) {}

void CArchive::WriteInt(std::int32_t v) {
    WriteDWord(static_cast<std::uint32_t>(v));
}

void CArchive::WriteWord(std::uint16_t v) {
    m_pOut->push_back(static_cast<std::uint8_t>(v));
    m_pOut->push_back(static_cast<std::uint8_t>(v >> 8));
}

void CArchive::WriteDWord(std::uint32_t v) {
    // Least significant byte first: 0x04030201 becomes 01 02 03 04.
    for (int shift = 0; shift < 32; shift += 8)
        m_pOut->push_back(static_cast<std::uint8_t>(v >> shift));
}

void CArchive::WriteDouble(double v) {
    // The IEEE bits of the double, written little-endian like the integers.
    const auto bits = std::bit_cast<std::uint64_t>(v);
    for (int shift = 0; shift < 64; shift += 8)
        m_pOut->push_back(static_cast<std::uint8_t>(bits >> shift));
}

void CArchive::WriteVector(const CVector2& v) {
    WriteDouble(v.x);
    WriteDouble(v.y);
}

void CArchive::WriteBytes(std::span<const std::uint8_t> bytes) {
    m_pOut->insert(m_pOut->end(), bytes.begin(), bytes.end());
}

namespace {

// The three length forms shared by 8-bit and 16-bit strings.
void WriteStringLength(CArchive& ar, std::uint32_t n) {
    // Example: 10 is the single byte 0A; 300 is FF then 2C 01; 0xFFFE and above is FF, FF FF, then
    // the DWord.
    if (n < kLongLength) {
        const std::uint8_t b = static_cast<std::uint8_t>(n);
        ar.WriteBytes(std::span(&b, 1));
    } else {
        const std::uint8_t b = kLongLength;
        ar.WriteBytes(std::span(&b, 1));
        // 0xFFFE takes the DWord form, because as a word it would read back as the 16-bit marker.
        if (n < kWideStringTag) {
            ar.WriteWord(static_cast<std::uint16_t>(n));
        } else {
            ar.WriteWord(kDWordLength);
            ar.WriteDWord(n);
        }
    }
}

} // namespace

void CArchive::WriteString(const std::string& utf8) {
    std::string bytes;
    if (Utf8ToCp1252(utf8, bytes)) {
        WriteStringLength(*this, static_cast<std::uint32_t>(bytes.size()));
        WriteBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        return;
    }
    // The 16-bit form: 0xFF, the 0xFFFE marker, the count of UTF-16 units in the three length
    // forms, then each unit as a word.
    const std::u16string wide = Utf8ToUtf16(utf8);
    const std::uint8_t escape = kLongLength;
    WriteBytes(std::span(&escape, 1));
    WriteWord(kWideStringTag);
    WriteStringLength(*this, static_cast<std::uint32_t>(wide.size()));
    for (char16_t unit : wide)
        WriteWord(static_cast<std::uint16_t>(unit));
}

void CArchive::WriteCount(std::uint32_t n) {
    // 0xFFFF and above go as the 0xFFFF escape plus a DWord, the form ReadCount expects.
    if (n < kDWordLength) {
        WriteWord(static_cast<std::uint16_t>(n));
    } else {
        WriteWord(kDWordLength);
        WriteDWord(n);
    }
}

void CArchive::WriteObject(const CWaveObj* obj) {
    if (obj == nullptr) {
        WriteWord(kNullTag);
        return;
    }
    // An object met before is written as its number alone; its record is not repeated.
    if (auto it = m_storedObjects.find(obj); it != m_storedObjects.end()) {
        if (it->second < kBigObjectTag) {
            WriteWord(static_cast<std::uint16_t>(it->second));
        } else {
            WriteWord(kBigObjectTag);
            WriteDWord(it->second);
        }
        return;
    }
    const std::string name = obj->GetClassName();
    // A known class costs one tagged word before the record, or 0x7FFF and a DWord with the top
    // bit set once numbers reach 0x7FFF.
    if (auto it = m_storedClasses.find(name); it != m_storedClasses.end()) {
        if (it->second < kBigObjectTag) {
            WriteWord(static_cast<std::uint16_t>(kClassTag | it->second));
        } else {
            WriteWord(kBigObjectTag);
            WriteDWord(kBigClassTag | it->second);
        }
    } else {
        // The schema written here is the one RaiseClassSchema has set by now; a later raise does
        // not change this record.
        WriteWord(kNewClassTag);
        const auto schema = m_classSchemas.find(name);
        WriteWord(schema != m_classSchemas.end() ? schema->second : 0);
        WriteWord(static_cast<std::uint16_t>(name.size()));
        WriteBytes(std::span(reinterpret_cast<const std::uint8_t*>(name.data()), name.size()));
        // The class takes a number, and the object takes the next one, mirroring the two
        // increments in ReadObject.
        m_storedClasses.emplace(name, m_nextIndex++);
    }
    // Numbered before Serialize, so objects it writes in turn get later numbers, as a reader
    // counts them.
    m_storedObjects.emplace(obj, m_nextIndex++);
    const auto schema = m_classSchemas.find(name);
    // Lets the object's Serialize ask ObjectSchema() whether to write its extension block.
    m_objectSchema = schema != m_classSchemas.end() ? schema->second : 0;
    // Storing reads the object and changes nothing; Serialize serves both directions.
    const_cast<CWaveObj*>(obj)->Serialize(*this);
    m_objectSchema = 0;
}

void CArchive::RaiseClassSchema(const std::string& className, std::uint16_t schema) {
    std::uint16_t& known = m_classSchemas[className];
    known = std::max(known, schema);
}

void WriteExtension(CArchive& ar, const std::function<void(CArchive& block)>& write) {
    std::vector<std::uint8_t> bytes;
    CArchive block(bytes);
    write(block);
    // The length comes first so that ReadExtension can check it and read the block out whole.
    ar.WriteInt(static_cast<std::int32_t>(bytes.size()));
    ar.WriteBytes(bytes);
}

void ReadExtension(CArchive& ar, const std::string& owner,
                   const std::function<void(CArchive& block)>& read) {
    const std::int32_t length = ar.ReadInt();
    // A negative length can only come from damage; it would wrap to a huge size when cast below.
    if (length < 0)
        throw ArchiveError("the settings of '" + PrintableName(owner) + "' have the length " +
                           std::to_string(length));
    // Checked before the vector is allocated, so a forged length cannot force a large allocation.
    ar.RequireRemaining(static_cast<std::uint32_t>(length), 1);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    ar.ReadBytes(bytes);
    // The block has no factory, so any ReadObject inside it throws an unknown-class ArchiveError.
    CArchive block(bytes, nullptr);
    read(block);
    // Bytes the read function did not take belong to settings this version lacks.
    if (block.Remaining() != 0)
        throw NewerFileError("'" + PrintableName(owner) +
                             "' has settings that this version does not know");
}

void CArchive::RequireRemaining(std::uint64_t count, std::uint64_t itemSize) const {
    const std::uint64_t left = Remaining();
    // Dividing instead of multiplying avoids overflow: with 7 bytes left and 2-byte items, at most
    // 3 fit. An itemSize of 0 always passes.
    if (itemSize != 0 && count > left / itemSize)
        throw ArchiveError("the file ends early");
}

std::uint8_t CArchive::ReadByte() {
    RequireRemaining(1, 1);
    return m_data[m_pos++];
}

std::uint16_t CArchive::ReadWord() {
    RequireRemaining(1, 2);
    const auto v = static_cast<std::uint16_t>(m_data[m_pos] | (m_data[m_pos + 1] << 8));
    m_pos += 2;
    return v;
}

std::uint32_t CArchive::ReadDWord() {
    RequireRemaining(1, 4);
    std::uint32_t v = 0;
    // Builds from the last byte down, so bytes 01 02 03 04 yield 0x04030201.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | m_data[m_pos + i];
    m_pos += 4;
    return v;
}

std::int32_t CArchive::ReadInt() {
    return static_cast<std::int32_t>(ReadDWord());
}

double CArchive::ReadDouble() {
    RequireRemaining(1, 8);
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | m_data[m_pos + i];
    m_pos += 8;
    return std::bit_cast<double>(bits);
}

CVector2 CArchive::ReadVector() {
    const double x = ReadDouble();
    const double y = ReadDouble();
    return {x, y};
}

void CArchive::ReadBytes(std::span<std::uint8_t> out) {
    RequireRemaining(out.size(), 1);
    if (!out.empty())
        std::memcpy(out.data(), m_data.data() + m_pos, out.size());
    m_pos += out.size();
}

std::string CArchive::ReadString() {
    bool wide = false;
    // Mirrors WriteStringLength: a byte under 0xFF is the length itself.
    std::uint32_t length = ReadByte();
    if (length == kLongLength) {
        length = ReadWord();
        if (length == kWideStringTag) {
            // 16-bit characters; their count follows in one of the three length forms.
            wide = true;
            length = ReadByte();
            if (length == kLongLength) {
                length = ReadWord();
                if (length == kWideStringTag)
                    throw ArchiveError("a string is marked 16-bit twice");
                if (length == kDWordLength)
                    length = ReadDWord();
            }
        } else if (length == kDWordLength) {
            length = ReadDWord();
        }
    }
    // The 8-bit bytes are viewed in place and converted, without a copy of the raw data.
    if (!wide) {
        RequireRemaining(length, 1);
        const std::string_view bytes(reinterpret_cast<const char*>(m_data.data() + m_pos), length);
        m_pos += length;
        return Cp1252ToUtf8(bytes);
    }
    // Checked as units of 2 bytes before the u16string is sized by the length.
    RequireRemaining(length, 2);
    std::u16string text(length, u'\0');
    for (auto& unit : text)
        unit = static_cast<char16_t>(ReadWord());
    return Utf16ToUtf8(text);
}

std::uint32_t CArchive::ReadCount() {
    const std::uint16_t n = ReadWord();
    // 0xFFFF is the escape WriteCount uses for counts that do not fit a word.
    return n == kDWordLength ? ReadDWord() : n;
}

std::unique_ptr<CWaveObj> CArchive::ReadObject() {
    const std::uint16_t tag = ReadWord();
    if (tag == kNullTag)
        return nullptr;

    std::string className;
    if (tag == kNewClassTag) {
        const std::uint16_t schema = ReadWord();
        const std::uint16_t nameLength = ReadWord();
        // Guards the name copy: a name length larger than the remaining data throws here.
        RequireRemaining(nameLength, 1);
        className.assign(reinterpret_cast<const char*>(m_data.data() + m_pos), nameLength);
        m_pos += nameLength;
        m_objectSchema = schema;
        // The class takes a number now; its object takes the next at the increment further down.
        m_loadedClasses.emplace(m_nextIndex++, std::pair(className, schema));
    } else {
        std::uint32_t reference = 0;
        if (tag == kBigObjectTag)
            reference = ReadDWord();
        else
            reference = (static_cast<std::uint32_t>(tag & kClassTag) << 16) | (tag & ~kClassTag);
        // Without the class bit the reference names an object, which this reader refuses so that
        // each object has one owner.
        if ((reference & kBigClassTag) == 0)
            throw ArchiveError("an object is referred to twice");
        // The class bit is masked off to find the number recorded when the class was first read.
        const auto it = m_loadedClasses.find(reference & ~kBigClassTag);
        if (it == m_loadedClasses.end())
            throw ArchiveError("a reference names no class read before");
        className = it->second.first;
        m_objectSchema = it->second.second;
    }

    // Without a factory, as inside an extension block, every class counts as unknown.
    std::unique_ptr<CWaveObj> obj = m_factory ? m_factory(className) : nullptr;
    if (!obj)
        throw ArchiveError("unknown object class " + PrintableName(className));
    // A schema above the class's maximum means the reader cannot know the record's layout, so it
    // stops before Serialize.
    if (m_objectSchema > obj->GetMaxSchema()) {
        const std::string message = "the class " + PrintableName(className) + " has schema " +
                                    std::to_string(m_objectSchema);
        // A class of this version that a newer one extended; any other schema is damage.
        if (obj->GetMaxSchema() > 0)
            throw NewerFileError(message + ", and this version reads schema " +
                                 std::to_string(obj->GetMaxSchema()) + " at most");
        throw ArchiveError(message + " instead of 0");
    }
    ++m_nextIndex; // the object's own number; nothing may refer back to it
    obj->Serialize(*this);
    // Reset so that reads after this record do not see the object's schema.
    m_objectSchema = 0;
    return obj;
}
