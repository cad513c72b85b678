/*
 * Converts a wave document to JSON and back. Each record's saved fields are listed once, in file
 * order, by the field-list templates, and that one list drives JsonWriter when writing and
 * JsonReader when reading. Writing builds a JSON object that FormatJson or WriteDocumentJson lays
 * out as indented text, with non-finite doubles spelled as strings. Reading fills an existing
 * document and leaves fields whose keys are absent as they were. It throws JsonFormError with a
 * dotted path for a wrong type, an out-of-range value, an unknown key or a malformed polygon.
 */
#include "cli/docjson.h"

#include "model/archive.h"
#include "objects/registry.h"
#include "objects/wavecircle.h"
#include "objects/waveobserver.h"
#include "objects/waveplane.h"
#include "objects/wavepolygon.h"
#include "objects/wavescreen.h"
#include "objects/waveslit.h"
#include "objects/wavesphere.h"
#include "objects/wavetext.h"

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using Triangle = CWavePolygon::Triangle;

// The saved fields of each record, in file order, visited by name. The same lists serve
// writing (const objects) and reading.

template <class Doc, class F> void DocumentFields(Doc& d, F& f) {
    // The keys are written in this order and read in the same order. A key's name must match
    // between writing and reading, or a written file is refused as having an unknown key.
    f("m_sizeWorkbench", d.m_sizeWorkbench);
    f("m_dZoom", d.m_dZoom);
    f("m_dWorldScale", d.m_dWorldScale);
    f("m_units", d.m_units);
    f("m_dTimeStep", d.m_dTimeStep);
    f("m_nAccuracy", d.m_nAccuracy);
    f("m_nReserved", d.m_nReserved);
    f("m_nFramesPerStep", d.m_nFramesPerStep);
    f("m_dWaveSpeed", d.m_dWaveSpeed);
    f("m_nDisplayMode", d.m_nDisplayMode);
    f("m_dPhaseLevel", d.m_dPhaseLevel);
    f("m_nContourNumber", d.m_nContourNumber);
    f("m_nNextCircle", d.m_nNextCircle);
    f("m_nNextPolygon", d.m_nNextPolygon);
    f("m_nNextRect", d.m_nNextRect);
    f("m_nNextPlane", d.m_nNextPlane);
    f("m_nNextSphere", d.m_nNextSphere);
    f("m_nNextSlit", d.m_nNextSlit);
    f("m_nNextScreen", d.m_nNextScreen);
    f("m_nNextObserver", d.m_nNextObserver);
    f("m_wp", d.m_wp);
}

// The unit system is nested as its own JSON object, written and read with this shorter list.
template <class Units, class F> void UnitFields(Units& u, F& f) {
    f("m_dScale", u.m_dScale);
    f("m_nSystem", u.m_nSystem);
    f("m_nUnit", u.m_nUnit);
}

// The font is nested as its own object. After reading, lfFaceName is held to at most 31
// Windows-1252 characters.
template <class Font, class F> void FontFields(Font& lf, F& f) {
    f("lfHeight", lf.lfHeight);
    f("lfWidth", lf.lfWidth);
    f("lfEscapement", lf.lfEscapement);
    f("lfOrientation", lf.lfOrientation);
    f("lfWeight", lf.lfWeight);
    f("lfItalic", lf.lfItalic);
    f("lfUnderline", lf.lfUnderline);
    f("lfStrikeOut", lf.lfStrikeOut);
    f("lfCharSet", lf.lfCharSet);
    f("lfOutPrecision", lf.lfOutPrecision);
    f("lfClipPrecision", lf.lfClipPrecision);
    f("lfQuality", lf.lfQuality);
    f("lfPitchAndFamily", lf.lfPitchAndFamily);
    f("lfFaceName", lf.lfFaceName);
}

// T with the constness of B.
template <class T, class B> auto As(B* obj) {
    using Target = std::conditional_t<std::is_const_v<B>, const T, T>;
    // dynamic_cast yields null when obj is not a T. The else-if chain in ObjectFields relies on
    // that to pick the class-specific fields.
    return dynamic_cast<Target*>(obj);
}

template <class Obj, class F> void ObjectFields(Obj* o, F& f) {
    // These eight common fields come first for every class; the block of one matching class
    // follows.
    f("m_bSelected", o->m_bSelected);
    f("m_strName", o->m_strName);
    f("m_bShowName", o->m_bShowName);
    f("m_bValid", o->m_bValid);
    f("m_vPos", o->m_vPos);
    f("m_nType", o->m_nType);
    f("m_dAngle", o->m_dAngle);
    f("m_nColor", o->m_nColor);
    // Only the first branch whose cast succeeds adds fields. An object that matches none of these
    // classes keeps only the common fields.
    if (auto* p = As<CWavePlane>(o)) {
        f("m_vEnd1", p->m_vEnd1);
        f("m_vEnd2", p->m_vEnd2);
        f("m_dFrequency", p->m_dFrequency);
        f("m_dAmplitude", p->m_dAmplitude);
        f("m_dPhase", p->m_dPhase);
        f("m_nWaveColor", p->m_nWaveColor);
    } else if (auto* s = As<CWaveSphere>(o)) {
        f("m_dAperture", s->m_dAperture);
        f("m_dFrequency", s->m_dFrequency);
        f("m_dAmplitude", s->m_dAmplitude);
        f("m_dPhase", s->m_dPhase);
        f("m_nWaveColor", s->m_nWaveColor);
    } else if (auto* sl = As<CWaveSlit>(o)) {
        f("m_nSlits", sl->m_nSlits);
        f("m_dSlitWidth", sl->m_dSlitWidth);
        f("m_dSlitDistance", sl->m_dSlitDistance);
        f("m_vEnd1", sl->m_vEnd1);
        f("m_vEnd2", sl->m_vEnd2);
        f("m_nTexture", sl->m_nTexture);
    } else if (auto* pg = As<CWavePolygon>(o)) {
        f("m_nVertices", pg->m_nVertices);
        f("m_pVertices", pg->m_pVertices);
        f("m_pTriangles", pg->m_pTriangles);
        f("m_nReserved", pg->m_nReserved);
        f("m_nSubstance", pg->m_nSubstance);
        f("m_dRefraction", pg->m_dRefraction);
    } else if (auto* c = As<CWaveCircle>(o)) {
        f("m_dRadius", c->m_dRadius);
        f("m_dRefraction", c->m_dRefraction);
        f("m_nReserved", c->m_nReserved);
        f("m_nSubstance", c->m_nSubstance);
        f("m_nShape", c->m_nShape);
    } else if (auto* ob = As<CWaveObserver>(o)) {
        f("m_dVelocity", ob->m_dVelocity);
    } else if (auto* sc = As<CWaveScreen>(o)) {
        f("m_vEnd1", sc->m_vEnd1);
        f("m_vEnd2", sc->m_vEnd2);
    } else if (auto* t = As<CWaveText>(o)) {
        f("m_vTopLeft", t->m_vTopLeft);
        f("m_vReserved", t->m_vReserved);
        f("m_nAlign", t->m_nAlign);
        f("m_lfFont", t->m_lfFont);
    }
}

// This one bit pattern is spelled "nan". Any other NaN keeps its exact bits in the "nan:0x…" form,
// so reading gives back the same double.
constexpr std::uint64_t kCanonicalNaN = 0x7FF8000000000000;

// Finite values stay JSON numbers; infinities become "inf" or "-inf". For example, a NaN with bits
// 0x7FF8000000000001 becomes "nan:0x7FF8000000000001": 6 prefix characters plus 16 hex digits, 22
// in all.
OrderedJson DoubleToJson(double v) {
    if (std::isfinite(v))
        return v;
    if (std::isinf(v))
        return v > 0 ? "inf" : "-inf";
    const auto bits = std::bit_cast<std::uint64_t>(v);
    if (bits == kCanonicalNaN)
        return "nan";
    char text[32];
    std::snprintf(text, sizeof text, "nan:0x%016" PRIX64, bits);
    return text;
}

/// Writes each visited field as JSON.
struct JsonWriter {
    OrderedJson& out;

    // Each overload matches one field type of the lists above. A byte is widened to int so it is
    // written as a number.
    void operator()(const char* key, const double& v) { out[key] = DoubleToJson(v); }
    void operator()(const char* key, const int& v) { out[key] = v; }
    void operator()(const char* key, const std::uint8_t& v) { out[key] = static_cast<int>(v); }
    void operator()(const char* key, const bool& v) { out[key] = v; }
    void operator()(const char* key, const std::string& v) { out[key] = v; }
    void operator()(const char* key, const CVector2& v) { out[key] = Vector(v); }
    void operator()(const char* key, const CSize& v) { out[key] = {v.cx, v.cy}; }
    void operator()(const char* key, const int (&v)[4]) { out[key] = {v[0], v[1], v[2], v[3]}; }
    void operator()(const char* key, const std::optional<WindowPlacement>& wp) {
        // An absent placement is written as null, which the reader turns back into an empty
        // optional.
        out[key] = wp ? OrderedJson(*wp) : OrderedJson(nullptr);
    }
    void operator()(const char* key, const std::vector<CVector2>& list) {
        OrderedJson array = OrderedJson::array();
        for (const CVector2& v : list)
            array.push_back(Vector(v));
        out[key] = std::move(array);
    }
    void operator()(const char* key, const std::vector<Triangle>& list) {
        OrderedJson array = OrderedJson::array();
        for (const Triangle& t : list)
            array.push_back({t[0], t[1], t[2]});
        out[key] = std::move(array);
    }
    void operator()(const char* key, const CUnitSystem& units) {
        OrderedJson inner = OrderedJson::object();
        // Nested records get a writer of their own over a fresh object, then are stored under the
        // key.
        JsonWriter writer{inner};
        UnitFields(units, writer);
        out[key] = std::move(inner);
    }
    void operator()(const char* key, const LogFont& font) {
        OrderedJson inner = OrderedJson::object();
        JsonWriter writer{inner};
        FontFields(font, writer);
        out[key] = std::move(inner);
    }

private:
    static OrderedJson Vector(const CVector2& v) {
        return OrderedJson::array({DoubleToJson(v.x), DoubleToJson(v.y)});
    }
};

// The message is the dotted path of the offending value, a colon and the reason. Reading stops at
// the first fault.
[[noreturn]] void Fail(const std::string& path, const std::string& what) {
    throw JsonFormError(path + ": " + what);
}

double ParseDouble(const ReadJson& j, const std::string& path) {
    // Plain JSON numbers are accepted as they are; the four strings written by DoubleToJson are
    // the only other forms.
    if (j.is_number())
        return j.get<double>();
    if (j.is_string()) {
        const std::string text = j.get<std::string>();
        if (text == "inf")
            return std::numeric_limits<double>::infinity();
        if (text == "-inf")
            return -std::numeric_limits<double>::infinity();
        if (text == "nan")
            return std::bit_cast<double>(kCanonicalNaN);
        // Only a 22-character "nan:0x" text is tried. The rest must be all hex digits, checked by
        // end reaching the terminator, and must decode to a NaN. Otherwise, as with any other
        // text, the call falls through to Fail.
        if (text.size() == 22 && text.rfind("nan:0x", 0) == 0) {
            char* end = nullptr;
            const std::uint64_t bits = std::strtoull(text.c_str() + 6, &end, 16);
            const double v = std::bit_cast<double>(bits);
            if (*end == '\0' && std::isnan(v))
                return v;
        }
    }
    Fail(path, "expected a number (or \"inf\", \"-inf\", \"nan\")");
}

std::int64_t ParseInteger(const ReadJson& j, const std::string& path, std::int64_t lowest,
                          std::int64_t highest) {
    std::int64_t v = 0;
    // An unsigned value is compared with highest before the cast, so a huge number cannot wrap
    // into range. For example, 4294967296 read for an int is refused here.
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(highest))
            Fail(path, "the integer " + std::to_string(u) + " is out of range");
        v = static_cast<std::int64_t>(u);
    } else if (j.is_number_integer()) {
        v = j.get<std::int64_t>();
    } else {
        Fail(path, "expected an integer");
    }
    // The signed branch and the unsigned branch both pass through this bound check. A negative
    // value is refused only by lowest.
    if (v < lowest || v > highest)
        Fail(path, "the integer " + std::to_string(v) + " is out of range");
    return v;
}

void RequireArray(const ReadJson& j, std::size_t size, const std::string& path, const char* what) {
    // A size of 0 accepts an array of any length, including an empty one.
    if (!j.is_array() || (size != 0 && j.size() != size))
        Fail(path, std::string("expected ") + what);
}

/// Reads each visited field that the JSON object holds, and refuses keys it does not know.
class JsonReader {
public:
    // The reader keeps a reference to the JSON, which must outlive it. An empty path stands for
    // the top object and shows as "(top)" in the error.
    JsonReader(const ReadJson& in, std::string path) : m_in(in), m_path(std::move(path)) {
        if (!m_in.is_object())
            Fail(m_path.empty() ? "(top)" : m_path, "expected an object");
    }

    template <class T> void operator()(const char* key, T& value) {
        const auto it = m_in.find(key);
        // A missing key is skipped, so the target keeps whatever value it already had. Only keys
        // actually read are marked as seen.
        if (it == m_in.end())
            return;
        m_seen.insert(key);
        Read(*it, PathOf(key), value);
    }

    bool Has(const char* key) const { return m_in.contains(key); }
    /// Marks a key as handled by the caller.
    void Accept(const char* key) { m_seen.insert(key); }
    /// Throws for the first key that no field took.
    void RefuseUnknownKeys() const {
        for (const auto& item : m_in.items()) {
            // Keys are checked in the object's own order, and the first unseen key stops the read.
            if (!m_seen.count(item.key()))
                Fail(PathOf(item.key()), "unknown key");
        }
    }
    std::string PathOf(const std::string& key) const {
        return m_path.empty() ? key : m_path + "." + key;
    }

private:
    static void Read(const ReadJson& j, const std::string& path, double& v) {
        v = ParseDouble(j, path);
    }
    // Ints are limited to the 32-bit range, so out-of-range numbers are refused instead of being
    // truncated.
    static void Read(const ReadJson& j, const std::string& path, int& v) {
        v = static_cast<int>(ParseInteger(j, path, std::numeric_limits<std::int32_t>::min(),
                                          std::numeric_limits<std::int32_t>::max()));
    }
    static void Read(const ReadJson& j, const std::string& path, std::uint8_t& v) {
        v = static_cast<std::uint8_t>(ParseInteger(j, path, 0, 255));
    }
    static void Read(const ReadJson& j, const std::string& path, bool& v) {
        if (!j.is_boolean())
            Fail(path, "expected true or false");
        v = j.get<bool>();
    }
    static void Read(const ReadJson& j, const std::string& path, std::string& v) {
        if (!j.is_string())
            Fail(path, "expected a text");
        v = j.get<std::string>();
    }
    static void Read(const ReadJson& j, const std::string& path, CVector2& v) {
        RequireArray(j, 2, path, "[x, y]");
        // Each coordinate is read with the full ParseDouble rules, so the strings for infinity and
        // NaN are accepted here too.
        v = {ParseDouble(j[0], path + "[0]"), ParseDouble(j[1], path + "[1]")};
    }
    static void Read(const ReadJson& j, const std::string& path, CSize& v) {
        RequireArray(j, 2, path, "[cx, cy]");
        Read(j[0], path + "[0]", v.cx);
        Read(j[1], path + "[1]", v.cy);
    }
    static void Read(const ReadJson& j, const std::string& path, int (&v)[4]) {
        RequireArray(j, 4, path, "four integers");
        for (std::size_t i = 0; i < 4; ++i)
            Read(j[i], path + "[" + std::to_string(i) + "]", v[i]);
    }
    static void Read(const ReadJson& j, const std::string& path,
                     std::optional<WindowPlacement>& wp) {
        if (j.is_null()) {
            wp.reset();
            return;
        }
        // A placement is either null or exactly eleven integers, each held to the int range.
        RequireArray(j, 11, path, "null or eleven integers");
        WindowPlacement values{};
        for (std::size_t i = 0; i < values.size(); ++i)
            Read(j[i], path + "[" + std::to_string(i) + "]", values[i]);
        wp = values;
    }
    static void Read(const ReadJson& j, const std::string& path, std::vector<CVector2>& list) {
        RequireArray(j, 0, path, "a list of [x, y]");
        // The list is replaced by the JSON's length, so the stored list never keeps old entries.
        list.assign(j.size(), CVector2());
        for (std::size_t i = 0; i < j.size(); ++i)
            Read(j[i], path + "[" + std::to_string(i) + "]", list[i]);
    }
    static void Read(const ReadJson& j, const std::string& path, std::vector<Triangle>& list) {
        RequireArray(j, 0, path, "a list of [a, b, c]");
        list.assign(j.size(), Triangle{});
        for (std::size_t i = 0; i < j.size(); ++i) {
            const std::string at = path + "[" + std::to_string(i) + "]";
            // Each triangle must be exactly three entries. Whether the indices name real vertices
            // is left to CheckPolygon.
            RequireArray(j[i], 3, at, "[a, b, c]");
            for (std::size_t k = 0; k < 3; ++k)
                Read(j[i][k], at + "[" + std::to_string(k) + "]", list[i][k]);
        }
    }
    static void Read(const ReadJson& j, const std::string& path, CUnitSystem& units) {
        // A nested reader refuses unknown unit keys under the path "m_units".
        JsonReader reader(j, path);
        UnitFields(units, reader);
        reader.RefuseUnknownKeys();
    }
    static void Read(const ReadJson& j, const std::string& path, LogFont& font) {
        JsonReader reader(j, path);
        FontFields(font, reader);
        reader.RefuseUnknownKeys();
        std::string bytes;
        // The face name is checked even when the JSON did not set it. The test fails both when the
        // text cannot be converted to Windows-1252 and when the result exceeds 31 bytes.
        if (!Utf8ToCp1252(font.lfFaceName, bytes) || bytes.size() > 31)
            Fail(path + ".lfFaceName", "a face name has at most 31 Windows-1252 characters");
    }

    const ReadJson& m_in;
    std::string m_path;
    std::set<std::string> m_seen;
};

// A polygon's lists must describe a body: at least three vertices, n - 2 triangles, indices
// of existing vertices. m_nVertices, when given, must agree with the vertex list.
void CheckPolygon(CWavePolygon& polygon, const JsonReader& reader, bool hasCount) {
    const auto n = static_cast<std::int64_t>(polygon.m_pVertices.size());
    // A given count is compared before the other checks, so a wrong count is reported even when
    // the lists are also wrong.
    if (hasCount && polygon.m_nVertices != n) {
        Fail(reader.PathOf("m_nVertices"),
             "does not match the " + std::to_string(n) + " vertices of m_pVertices");
    }
    if (n < 3)
        Fail(reader.PathOf("m_pVertices"), "a polygon needs at least 3 vertices");
    // For example, 5 vertices need exactly 3 triangles, and every index must lie in 0 to 4.
    if (static_cast<std::int64_t>(polygon.m_pTriangles.size()) != n - 2) {
        Fail(reader.PathOf("m_pTriangles"), "a polygon of " + std::to_string(n) +
                                                " vertices needs " + std::to_string(n - 2) +
                                                " triangles");
    }
    for (std::size_t i = 0; i < polygon.m_pTriangles.size(); ++i) {
        for (int index : polygon.m_pTriangles[i]) {
            if (index < 0 || index >= n) {
                Fail(reader.PathOf("m_pTriangles") + "[" + std::to_string(i) + "]",
                     "vertex index " + std::to_string(index) + " out of range");
            }
        }
    }
    // After the checks pass, the count follows the vertex list, which also covers a file that left
    // m_nVertices out.
    polygon.m_nVertices = static_cast<int>(n);
}

// With this handler, invalid UTF-8 in strings is replaced while dumping instead of raising an
// error.
constexpr auto kReplace = nlohmann::json::error_handler_t::replace;

void AppendJson(std::string& out, const OrderedJson& j, int indent) {
    const std::string inner(static_cast<std::size_t>(indent + 2), ' ');
    const std::string outer(static_cast<std::size_t>(indent), ' ');
    // Non-empty objects put one key per line. Empty objects and arrays fall through to dump and
    // come out as {} or [].
    if (j.is_object() && !j.empty()) {
        out += "{\n";
        bool first = true;
        for (const auto& item : j.items()) {
            out += first ? "" : ",\n";
            first = false;
            out += inner + OrderedJson(item.key()).dump(-1, ' ', false, kReplace) + ": ";
            AppendJson(out, item.value(), indent + 2);
        }
        out += "\n" + outer + "}";
    } else if (j.is_array() && !j.empty()) {
        // An array without nested arrays or objects stays on one line. For example, [1, 2] stays
        // inline, while a list of vertex pairs puts one pair per line.
        const bool plain = std::none_of(j.begin(), j.end(),
                                        [](const OrderedJson& e) { return e.is_structured(); });
        out += plain ? "[" : "[\n";
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (plain) {
                out += (i ? ", " : "") + j[i].dump(-1, ' ', false, kReplace);
            } else {
                out += (i ? ",\n" : "") + inner;
                AppendJson(out, j[i], indent + 2);
            }
        }
        out += plain ? "]" : "\n" + outer + "]";
    } else {
        out += j.dump(-1, ' ', false, kReplace);
    }
}

} // namespace

std::string FormatJson(const OrderedJson& json) {
    std::string out;
    AppendJson(out, json, 0);
    // The text ends with a newline after the closing bracket.
    out += '\n';
    return out;
}

namespace {

OrderedJson DocumentFieldsToJson(const CWaveDoc& doc) {
    OrderedJson out = OrderedJson::object();
    JsonWriter writer{out};
    DocumentFields(doc, writer);
    // The picture scale only when the file holds one (it is not automatic).
    if (const PictureScale& scale = doc.m_pictureScale; !scale.IsAutomatic()) {
        OrderedJson inner = OrderedJson::object();
        JsonWriter scaleWriter{inner};
        // The kind is written as its integer value, which ReadPictureScale checks against the two
        // allowed kinds.
        scaleWriter("kind", static_cast<int>(scale.kind));
        scaleWriter("value", scale.value);
        scaleWriter("regionMin", scale.regionMin);
        scaleWriter("regionMax", scale.regionMax);
        out["m_pictureScale"] = std::move(inner);
    }
    return out;
}

// The picture scale of a document's JSON, checked as the file's reader checks it.
void ReadPictureScale(const ReadJson& json, CWaveDoc& doc) {
    const char* const path = "m_pictureScale";
    JsonReader reader(json, path);
    // A missing "kind" leaves this 0 and passes through the same check as a given value. Fields
    // not given keep PictureScale's defaults.
    int kind = 0;
    PictureScale scale;
    reader("kind", kind);
    reader("value", scale.value);
    reader("regionMin", scale.regionMin);
    reader("regionMax", scale.regionMax);
    reader.RefuseUnknownKeys();
    if (kind != static_cast<int>(PictureScale::Kind::Fixed) &&
        kind != static_cast<int>(PictureScale::Kind::Region))
        Fail(std::string(path) + ".kind", "expected 1 (fixed) or 2 (region)");
    scale.kind = static_cast<PictureScale::Kind>(kind);
    // The scale is stored only after both the kind and IsValid checks pass, so a refused scale
    // leaves the document unchanged.
    if (!scale.IsValid())
        Fail(path, "a fixed value above 0, or a region of some width and height");
    doc.m_pictureScale = scale;
}

OrderedJson ObjectToJson(const CWaveObj& obj) {
    OrderedJson item = OrderedJson::object();
    // "class" is set before the fields, so the reader can build the right object before it reads
    // the rest.
    item["class"] = obj.GetClassName();
    JsonWriter objectWriter{item};
    ObjectFields(&obj, objectWriter);
    return item;
}

} // namespace

OrderedJson DocumentToJson(const CWaveDoc& doc) {
    OrderedJson out = DocumentFieldsToJson(doc);
    OrderedJson objects = OrderedJson::array();
    for (const auto& obj : doc.GetObjects()->Objects())
        objects.push_back(ObjectToJson(*obj));
    out["objects"] = std::move(objects);
    return out;
}

void WriteDocumentJson(const CWaveDoc& doc, const std::function<void(const std::string&)>& write) {
    // The layout of AppendJson for the top object, whose last key is "objects".
    constexpr std::size_t kPiece = 1 << 16;
    std::string text = "{\n";
    const OrderedJson head = DocumentFieldsToJson(doc);
    // Each head key is followed by a comma because "objects" always comes last.
    for (const auto& item : head.items()) {
        text += "  " + OrderedJson(item.key()).dump(-1, ' ', false, kReplace) + ": ";
        AppendJson(text, item.value(), 2);
        text += ",\n";
    }
    text += "  \"objects\": ";
    const auto& objects = doc.GetObjects()->Objects();
    if (objects.empty()) {
        // No objects gives "[]" inline, as AppendJson would for an empty array.
        write(text + "[]\n}\n");
        return;
    }
    text += "[\n";
    bool first = true;
    for (const auto& obj : objects) {
        text += first ? "    " : ",\n    ";
        first = false;
        AppendJson(text, ObjectToJson(*obj), 4);
        if (text.size() >= kPiece) {
            write(text);
            text.clear();
        }
    }
    // The last write carries the remainder of the text and the closing brackets, whether or not
    // earlier pieces were flushed.
    write(text + "\n  ]\n}\n");
}

void JsonToDocument(const ReadJson& json, CWaveDoc& doc) {
    // The JSON is read into the given document. Fields absent from it keep their current values,
    // and objects are appended after any that the document already holds.
    JsonReader reader(json, "");
    DocumentFields(doc, reader);
    if (reader.Has("m_pictureScale")) {
        // These keys are handled by hand, so they are marked as seen before the final check.
        reader.Accept("m_pictureScale");
        ReadPictureScale(json["m_pictureScale"], doc);
    }
    if (reader.Has("objects")) {
        reader.Accept("objects");
        const ReadJson& list = json["objects"];
        RequireArray(list, 0, "objects", "a list of objects");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string path = "objects[" + std::to_string(i) + "]";
            const ReadJson& item = list[i];
            JsonReader objectReader(item, path);
            if (!objectReader.Has("class") || !item["class"].is_string())
                Fail(path + ".class", "expected the class name");
            objectReader.Accept("class");
            const std::string className = item["class"].get<std::string>();
            // An unknown class name gives no object and is refused with its path.
            std::unique_ptr<CWaveObj> obj = CreateWaveObject(className);
            if (!obj)
                Fail(path + ".class", "unknown class \"" + className + "\"");
            ObjectFields(obj.get(), objectReader);
            // An object's unknown keys are refused before its polygon check and before it joins
            // the document.
            objectReader.RefuseUnknownKeys();
            if (auto* polygon = dynamic_cast<CWavePolygon*>(obj.get()))
                CheckPolygon(*polygon, objectReader, objectReader.Has("m_nVertices"));
            // Each object is added as soon as it passes. If a later object fails, the ones added
            // before it stay in the document.
            doc.GetObjects()->AddTail(std::move(obj));
        }
    }
    // Unknown top-level keys are found only after every object has been read.
    reader.RefuseUnknownKeys();
}
