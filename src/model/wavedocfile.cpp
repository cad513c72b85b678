/*
 * Reads and writes experiment files on disk around the document's byte serialization. Loading
 * checks that the path is a regular file within the size limit, reads it whole and passes the
 * bytes to the document. Saving serializes, refuses output over the limit or output that a fresh
 * document cannot load back, and only then writes through WriteFileSafely. Every failure returns a
 * message naming the path.
 */
#include "model/wavedocfile.h"

#include "model/safefile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string CantOpen(const fs::path& path, const std::string& why) {
    return "Can't open file \"" + path.string() + "\": " + why + ".";
}

std::string CantSave(const fs::path& path, const std::string& why) {
    return "Can't save file \"" + path.string() + "\": " + why + ".";
}

// The first line of a message, without its closing full stop.
std::string FirstSentence(const std::string& message) {
    // The text before the first newline, or the whole message when there is none (find gives
    // npos): "Wrong version!\nCan't open file." becomes "Wrong version!".
    std::string line = message.substr(0, message.find('\n'));
    if (!line.empty() && line.back() == '.')
        line.pop_back();
    return line;
}

} // namespace

kw::Result<void> LoadWaveDocFile(CWaveDoc& doc, const fs::path& path) {
    std::error_code ec;
    // ec tells a filesystem error apart from a path that exists but is a folder or device.
    if (!fs::is_regular_file(path, ec))
        return kw::Fail(CantOpen(path, ec ? ec.message() : "not a regular file"));
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec)
        return kw::Fail(CantOpen(path, ec.message()));
    if (size > kMaxWaveFileBytes)
        return kw::Fail(CantOpen(path, "the file is larger than 64 MiB"));

    std::ifstream in(path, std::ios::binary);
    if (!in)
        return kw::Fail(CantOpen(path, std::strerror(errno)));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank after file_size was taken leaves gcount below size.
    if (static_cast<std::uintmax_t>(in.gcount()) != size)
        return kw::Fail(CantOpen(path, "the file could not be read"));
    return doc.LoadFromBytes(bytes);
}

kw::Result<void> SaveWaveDocFile(CWaveDoc& doc, const fs::path& path) {
    const std::vector<std::uint8_t> bytes = doc.SaveToBytes();
    // A file that the loader would refuse is not written: it could never be opened again.
    if (bytes.size() > kMaxWaveFileBytes)
        return kw::Fail(CantSave(path, "the file would be larger than 64 MiB"));
    // The trial load runs in a separate document with the same factory, so doc itself is never
    // touched by it.
    CWaveDoc reread(doc.GetFactory());
    if (const kw::Result<void> reloaded = reread.LoadFromBytes(bytes); !reloaded.ok())
        return kw::Fail(CantSave(path, "it could not be opened again (" +
                                           FirstSentence(reloaded.error()) + ")"));

    if (const kw::Result<void> written = WriteFileSafely(path, bytes); !written.ok())
        return kw::Fail(CantSave(path, written.error()));
    // Cleared only after the write succeeded; SetModifiedFlag also calls the change listener.
    doc.SetModifiedFlag(false);
    return {};
}
