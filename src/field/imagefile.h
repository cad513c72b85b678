#pragma once
// Picture files for the command-line renderer: PNG stills and animated GIFs.

#include "base/result.h"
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
/// Fails with a message for the user.
kw::Result<void> WritePng(const std::filesystem::path& path, const Image& image);

/// Reads a PNG file of any colour type as an 8-bit RGB image. Pictures of more than
/// kMaxPngPixels pixels are refused. Fails with a message for the user.
kw::Result<Image> ReadPng(const std::filesystem::path& path);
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
    /// and repeat for ever, written through the safe writer (model/safefile.h). Fails with
    /// a message.
    kw::Result<void> Open(const std::filesystem::path& path, int width, int height,
                          int delayCentiseconds);
    /// Appends a frame of the size given to Open.
    kw::Result<void> AddFrame(const Image& frame);
    /// Finishes the file and puts it in place of the path given to Open; a GIF that is not
    /// closed is discarded and the path keeps what it had.
    kw::Result<void> Close();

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
