#pragma once
// Every file the programs write goes through here. The bytes go to a temporary file that is
// created exclusively, under a name nobody can guess, in the target's own folder; it is
// flushed to the disk and then renamed over the target. A failed write leaves the previous
// file as it was, and nothing can redirect the write through a link planted in advance.
//
// What may be written:
// - a path where nothing exists yet, or an existing regular file;
// - a symbolic link to a regular file: the write goes to the file the link points to, and
//   the link stays (the same as opening the link for writing would do). A link to nothing, a
//   loop of links, and a link that another user made in a shared sticky folder such as /tmp
//   are refused;
// - nothing else: a folder, a device such as /dev/null, a FIFO or a socket is refused.
// A file that is replaced keeps its permission bits and, where the writer may set them, its
// owner and group.

#include "base/result.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

/// The longest temporary file name the writer makes (bytes), whatever the target's name.
inline constexpr std::size_t kMaxTemporaryNameBytes = 40;

/// The file a write to path replaces: path itself, or the regular file a link at path points
/// to. A failure with the reason for the user when path must not be written.
kw::Result<std::filesystem::path> ResolveWriteTarget(const std::filesystem::path& path);

/// The name of a temporary file beside a target of this file name: a dot, the start of the
/// name, ".~" and random letters and digits, never longer than maxBytes (and never longer
/// than kMaxTemporaryNameBytes). Each call gives another name.
std::string TemporaryFileName(const std::string& targetName, std::size_t maxBytes);

/// A file written through an exclusively created temporary file that replaces the target
/// only on Commit. Destroying it before Commit removes the temporary file and leaves the
/// target alone. Not copyable; one thread at a time.
class SafeFileWriter {
public:
    SafeFileWriter() = default;
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    /// Starts writing to path (see the rules at the top). Fails with the reason for the user
    /// ("it is not a regular file", "Permission denied") when it cannot.
    kw::Result<void> Open(const std::filesystem::path& path);
    /// Appends bytes to the temporary file; false when the write failed (Commit then reports
    /// the reason).
    bool Write(const void* data, std::size_t size);
    /// Flushes the file to the disk and renames it over the target. Fails with the reason for
    /// the user, after removing the temporary file.
    kw::Result<void> Commit();
    /// Removes the temporary file; the target stays as it was.
    void Discard();
    /// A scratch file (the solver's input files in a run's private folder, made anew for every
    /// run) needs no flush to the disk: Commit then only renames.
    void SetScratch(bool scratch) { m_bScratch = scratch; }

    bool IsOpen() const { return m_fd >= 0; }
    /// The file that Commit replaces (a link's target, see above).
    const std::filesystem::path& Target() const { return m_target; }
    /// The temporary file while open.
    const std::filesystem::path& TemporaryPath() const { return m_temp; }

private:
    int m_fd = -1;
    int m_writeError = 0;
    bool m_bScratch = false;
    std::filesystem::path m_target;
    std::filesystem::path m_temp;
};

/// Writes bytes to path in one go through SafeFileWriter. Fails with the reason for the user;
/// the previous file is then unchanged.
kw::Result<void> WriteFileSafely(const std::filesystem::path& path,
                                 std::span<const std::uint8_t> bytes);
kw::Result<void> WriteFileSafely(const std::filesystem::path& path, std::string_view bytes);
/// WriteFileSafely for a scratch file (SafeFileWriter::SetScratch): the same checks, no flush.
kw::Result<void> WriteScratchFile(const std::filesystem::path& path, std::string_view bytes);
