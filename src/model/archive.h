#pragma once
// The binary archive of experiment files and the clipboard: little-endian numbers, the three
// string length forms (and the 16-bit string form on reading), counts, and object references
// that number classes and objects in one sequence as they are first met.

#include "model/geometry.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CWaveObj;

/// A damaged or hostile archive: it ends early, names an unknown class or schema, or holds a
/// size that the rest of the data cannot hold.
class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// An archive that a newer version of the program wrote: a class record of a higher schema, or
/// settings of a record that this version does not know. The file is sound; this program cannot
/// read what it holds.
class NewerFileError : public ArchiveError {
public:
    using ArchiveError::ArchiveError;
};

/// Makes an empty object of a saved class name, or null for an unknown name.
using ObjectFactory = std::function<std::unique_ptr<CWaveObj>(std::string_view className)>;

/// Writes (storing) or reads (loading) the archive encodings. Reading never trusts a length:
/// every size is checked against the bytes that remain before anything is allocated.
class CArchive {
public:
    /// A storing archive that appends to out (not owned; must outlive the archive).
    explicit CArchive(std::vector<std::uint8_t>& out);
    /// A loading archive over data (not owned; must outlive the archive).
    CArchive(std::span<const std::uint8_t> data, ObjectFactory factory);

    bool IsStoring() const { return m_pOut != nullptr; }
    bool IsLoading() const { return m_pOut == nullptr; }

    void WriteInt(std::int32_t v);
    void WriteWord(std::uint16_t v);
    void WriteDWord(std::uint32_t v);
    void WriteDouble(double v);
    void WriteVector(const CVector2& v);
    void WriteBytes(std::span<const std::uint8_t> bytes);
    /// UTF-8 text written as 8-bit Windows-1252 when it can be, else in the 16-bit form.
    void WriteString(const std::string& utf8);
    void WriteCount(std::uint32_t n);
    /// Null, a back reference, or the class (new or known) and the object's record.
    void WriteObject(const CWaveObj* obj);
    /// Storing, before the first object of the class is written: its class record gets at least
    /// this schema (the highest schema of its objects, see CWaveObj::GetSchema).
    void RaiseClassSchema(const std::string& className, std::uint16_t schema);
    /// The schema of the class of the object whose record is being written or read: 0 for the
    /// record as first specified, 1 for one with an extension block (WriteExtension).
    std::uint16_t ObjectSchema() const { return m_objectSchema; }

    std::int32_t ReadInt();
    std::uint16_t ReadWord();
    std::uint32_t ReadDWord();
    std::uint8_t ReadByte();
    double ReadDouble();
    CVector2 ReadVector();
    void ReadBytes(std::span<std::uint8_t> out);
    /// 8-bit strings are read as Windows-1252, 16-bit ones as UTF-16; both returned as UTF-8.
    std::string ReadString();
    std::uint32_t ReadCount();
    /// Reads a reference; a new object is created through the factory and reads its record.
    /// A back reference to an object already read is refused (the list owns each object once).
    std::unique_ptr<CWaveObj> ReadObject();

    /// Bytes not yet read.
    std::size_t Remaining() const { return m_data.size() - m_pos; }
    /// Throws ArchiveError unless count items of itemSize bytes can still be read.
    void RequireRemaining(std::uint64_t count, std::uint64_t itemSize) const;

private:
    std::vector<std::uint8_t>* m_pOut = nullptr; // not owned
    std::span<const std::uint8_t> m_data;
    std::size_t m_pos = 0;
    ObjectFactory m_factory;
    std::uint32_t m_nextIndex = 1;                            // classes and objects share it
    std::map<std::string, std::uint32_t> m_storedClasses;     // storing: class name -> number
    std::map<const CWaveObj*, std::uint32_t> m_storedObjects; // storing: object -> number
    std::map<std::uint32_t, std::pair<std::string, std::uint16_t>>
        m_loadedClasses;                                 // loading: number -> name, schema
    std::map<std::string, std::uint16_t> m_classSchemas; // storing: class name -> schema
    std::uint16_t m_objectSchema = 0;
};

/// The settings of a record beyond its specified fields, in a record of schema 1: an int with
/// the block's length in bytes, then the settings in the order the versions of the program added
/// them. write puts this version's settings into the block (an archive of its own).
void WriteExtension(CArchive& ar, const std::function<void(CArchive& block)>& write);
/// Reads the block WriteExtension wrote: read takes the settings it knows from the block, each
/// only while block.Remaining() still holds it (a shorter block, from an older version, leaves
/// the rest at their defaults). Bytes that remain after them are settings of a newer version:
/// NewerFileError, naming owner.
void ReadExtension(CArchive& ar, const std::string& owner,
                   const std::function<void(CArchive& block)>& read);

/// Windows-1252 <-> UTF-8. Encode returns false when a character has no 8-bit form.
std::string Cp1252ToUtf8(std::string_view bytes);
bool Utf8ToCp1252(std::string_view utf8, std::string& out);
