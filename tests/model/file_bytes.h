#pragma once
// Builds experiment-file bytes by hand, independently of CArchive, so that tests can check
// the reader against files as another implementation would write them.

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace file_bytes {

/// Little-endian byte writer with the file's encodings spelled out.
struct Bytes {
    std::vector<std::uint8_t> data;

    Bytes& U8(unsigned v) {
        data.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    Bytes& U16(unsigned v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
    Bytes& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    Bytes& I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
    Bytes& F64(double v) {
        const auto bits = std::bit_cast<std::uint64_t>(v);
        return U32(static_cast<std::uint32_t>(bits)).U32(static_cast<std::uint32_t>(bits >> 32));
    }
    Bytes& Vec(double x, double y) { return F64(x).F64(y); }
    Bytes& Raw(const std::string& bytes) {
        data.insert(data.end(), bytes.begin(), bytes.end());
        return *this;
    }
    /// An 8-bit string (the bytes as given) with the shortest length form.
    Bytes& Str(const std::string& bytes) {
        if (bytes.size() < 0xFF)
            U8(static_cast<unsigned>(bytes.size()));
        else if (bytes.size() < 0xFFFE)
            U8(0xFF).U16(static_cast<unsigned>(bytes.size()));
        else
            U8(0xFF).U16(0xFFFF).U32(static_cast<std::uint32_t>(bytes.size()));
        return Raw(bytes);
    }
    Bytes& Ints(std::initializer_list<std::int32_t> values) {
        for (auto v : values)
            I32(v);
        return *this;
    }
    /// A new class record: 0xFFFF, schema, name length, name.
    Bytes& NewClass(const std::string& name, unsigned schema = 0) {
        return U16(0xFFFF).U16(schema).U16(static_cast<unsigned>(name.size())).Raw(name);
    }
    /// The base record of every Workbench object.
    Bytes& Base(bool selected, const std::string& name, bool showName, bool valid, double x,
                double y, int type, double angle, int color) {
        return I32(selected).Str(name).I32(showName).I32(valid).Vec(x, y).I32(type).F64(angle).I32(
            color);
    }
    std::size_t Size() const { return data.size(); }
};

/// The default window placement of a new document as a saved block (length 44 first).
inline Bytes& DefaultPlacement(Bytes& b) {
    return b.I32(44).Ints({44, 0, 1, -1, -1, -1, -1, 0, 0, 462, 376});
}

/// The header, version and placement of a file, then the settings of a new document up to
/// and including the name counters (206 bytes); the object count follows.
inline Bytes NewDocumentPrefix() {
    Bytes b;
    b.Str("Kestro Wave Workbench").I32(256);
    DefaultPlacement(b);
    b.Ints({400, 300}).F64(1.0).F64(0.02).F64(1.0).Ints({0, 0, 0, 0, 1});
    b.F64(0.1).Ints({2, 8, 0}).F64(0.5).I32(0).F64(0.0).I32(6).I32(0);
    b.Ints({1, 1, 1, 1, 1, 1, 1, 1});
    return b;
}

} // namespace file_bytes
