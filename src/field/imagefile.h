#pragma once
// Picture files for the command-line renderer: PNG stills and animated GIFs.

#include "model/canvas.h"
#include "model/safefile.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// Writes image as an 8-bit RGB PNG file through the safe writer (model/safefile.h): the
/// target is replaced only by a complete file, and only when it is a regular file or new.
/// Returns a message for the user on failure.
std::optional<std::string> WritePng(const std::filesystem::path& path, const Image& image);

/// Reads a PNG file of any colour type into image as 8-bit RGB. Pictures of more than
/// kMaxPngPixels pixels are refused. Returns a message for the user on failure.
std::optional<std::string> ReadPng(const std::filesystem::path& path, Image& image);
/// The largest picture ReadPng accepts.
constexpr long long kMaxPngPixels = 1LL << 27;

/// An animated GIF written frame by frame. Colours map to a fixed palette of 256 entries: the
/// eight table colours and 248 greys; any other colour takes the nearest entry.
class GifAnimation {
public:
    GifAnimation() = default;
    ~GifAnimation();
    GifAnimation(const GifAnimation&) = delete;
    GifAnimation& operator=(const GifAnimation&) = delete;

    /// Starts a file of width by height pixels whose frames show for delayCentiseconds each
    /// and repeat for ever, written through the safe writer (model/safefile.h). Returns a
    /// message on failure.
    std::optional<std::string> Open(const std::filesystem::path& path, int width, int height,
                                    int delayCentiseconds);
    /// Appends a frame of the size given to Open.
    std::optional<std::string> AddFrame(const Image& frame);
    /// Finishes the file and puts it in place of the path given to Open; a GIF that is not
    /// closed is discarded and the path keeps what it had.
    std::optional<std::string> Close();

    /// The palette index of a colour.
    static std::uint8_t PaletteIndex(Colour colour);
    /// The palette colour of an index.
    static Colour PaletteColour(std::uint8_t index);

private:
    void Discard();

    void* m_pFile = nullptr;                   // the open giflib writer, owned
    std::unique_ptr<SafeFileWriter> m_pWriter; // where giflib's bytes go
    std::filesystem::path m_path;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nDelay = 0;
    std::vector<std::uint8_t> m_row;
};
