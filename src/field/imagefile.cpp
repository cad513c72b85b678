/*
 * Writes pictures as PNG files and animated GIFs and reads PNG files back as RGB images, using
 * libpng's simplified API and giflib. WritePng encodes to memory in two passes, first for the size
 * and then for the bytes, and hands the result to WriteFileSafely. GifAnimation streams giflib's
 * output through a SafeFileWriter by way of WriteGifBytes; the calls must go Open, then any number
 * of AddFrame, then Close, and only a successful Close commits the file. Every frame maps to one
 * fixed 256-entry palette, built once on first use, with a 32×32×32 lookup for colours outside it.
 */
#include "field/imagefile.h"

#include "model/safefile.h"

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <system_error>

namespace {

// The palette holds 8 table colours and 248 greys, exactly 256 entries, so any index fits in one
// byte.
constexpr int kTableColours = 8;
constexpr int kGreys = 256 - kTableColours;

std::string PathText(const std::filesystem::path& path) {
    return path.string();
}

// Falls back to the bare code when giflib has no text for it.
std::string GifReason(int error) {
    const char* text = GifErrorString(error);
    return text ? text : "error " + std::to_string(error);
}

// The message of a failed write.
std::string CantWrite(const std::filesystem::path& path, const std::string& reason) {
    return "Can't write file " + PathText(path) + ": " + reason;
}

// giflib hands the encoded bytes here; they go straight to the safe writer's temporary file.
int WriteGifBytes(GifFileType* gif, const GifByteType* bytes, int length) {
    auto* writer = static_cast<SafeFileWriter*>(gif->UserData);
    return writer->Write(bytes, static_cast<std::size_t>(length)) ? length : 0;
}

// Entries 0 to 7 are the table colours and 8 to 255 are greys from black to white. nearest is
// indexed by (r<<10)|(g<<5)|b, with each channel cut to 5 bits.
struct Palette {
    std::array<Colour, 256> colours{};
    // The nearest entry for colours quantised to 5 bits per channel.
    std::array<std::uint8_t, 32 * 32 * 32> nearest{};

    Palette() {
        for (int i = 0; i < kTableColours; ++i)
            colours[i] = g_crColorTable[i];
        for (int k = 0; k < kGreys; ++k) {
            // Spreads the greys evenly over 0 to 255: k = 0 gives 0, k = 1 gives round(1.03) = 1,
            // and k = 247 gives 255.
            const int g = static_cast<int>(std::lround(k * 255.0 / (kGreys - 1)));
            colours[kTableColours + k] = Rgb(g, g, g);
        }
        // Each 5-bit cell is matched at its centre: red cell 3 covers 24 to 31 and is tested at
        // 28. The 32768 cells each scan all 256 entries, once per program.
        for (int r = 0; r < 32; ++r)
            for (int g = 0; g < 32; ++g)
                for (int b = 0; b < 32; ++b)
                    nearest[(r << 10) | (g << 5) | b] = Closest(r * 8 + 4, g * 8 + 4, b * 8 + 4);
    }

    // Uses squared RGB distance. The strict < keeps the lowest index on ties, and -1 marks
    // "nothing found yet".
    std::uint8_t Closest(int r, int g, int b) const {
        int best = 0;
        long bestDistance = -1;
        for (int i = 0; i < 256; ++i) {
            const long dr = RedOf(colours[i]) - r;
            const long dg = GreenOf(colours[i]) - g;
            const long db = BlueOf(colours[i]) - b;
            const long distance = dr * dr + dg * dg + db * db;
            if (bestDistance < 0 || distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        return static_cast<std::uint8_t>(best);
    }
};

// The function-local static is built on the first call only, and the language makes that
// initialisation happen once.
const Palette& ThePalette() {
    static const Palette palette;
    return palette;
}

} // namespace

kw::Result<void> WritePng(const std::filesystem::path& path, const Image& image) {
    // Pixels beyond width*height are ignored; the loop below reads them row-major.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < static_cast<std::size_t>(image.width) * image.height)
        return kw::Fail("There is no picture to write.");
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(image.width) * image.height * 3);
    for (std::size_t k = 0; k < static_cast<std::size_t>(image.width) * image.height; ++k) {
        const Colour c = image.pixels[k];
        rgb[3 * k] = static_cast<std::uint8_t>(RedOf(c));
        rgb[3 * k + 1] = static_cast<std::uint8_t>(GreenOf(c));
        rgb[3 * k + 2] = static_cast<std::uint8_t>(BlueOf(c));
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // The null buffer asks libpng only for the encoded size; the second call fills a buffer of
    // that size.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, rgb.data(), 0, nullptr)) {
        const std::string reason = png.message;
        png_image_free(&png);
        return kw::Fail(CantWrite(path, reason));
    }
    std::vector<std::uint8_t> encoded(size);
    if (!png_image_write_to_memory(&png, encoded.data(), &size, 0, rgb.data(), 0, nullptr)) {
        const std::string reason = png.message;
        png_image_free(&png);
        return kw::Fail(CantWrite(path, reason));
    }
    // The second call stores the number of bytes actually written in size.
    encoded.resize(size);
    if (const kw::Result<void> written = WriteFileSafely(path, encoded); !written.ok())
        return kw::Fail(CantWrite(path, written.error()));
    return {};
}

kw::Result<Image> ReadPng(const std::filesystem::path& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, PathText(path).c_str())) {
        const std::string reason = png.message;
        png_image_free(&png);
        return kw::Fail("Can't read file " + PathText(path) + ": " + reason);
    }
    // The product is taken in long long so that large dimensions cannot wrap. For example,
    // 20000×20000 = 400,000,000, which is over 2^27 = 134,217,728 and is refused.
    if (static_cast<long long>(png.width) * png.height > kMaxPngPixels) {
        png_image_free(&png);
        return kw::Fail("The picture in " + PathText(path) + " is too large.");
    }
    // Asking for RGB makes libpng convert any colour type and bit depth. PNG_IMAGE_SIZE then gives
    // 3 bytes per pixel.
    png.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(png));
    // Any transparency is composed onto white.
    png_color white{255, 255, 255};
    if (!png_image_finish_read(&png, &white, rgb.data(), 0, nullptr)) {
        const std::string reason = png.message;
        png_image_free(&png);
        return kw::Fail("Can't read file " + PathText(path) + ": " + reason);
    }
    Image image(static_cast<int>(png.width), static_cast<int>(png.height));
    for (std::size_t k = 0; k < image.pixels.size(); ++k)
        image.pixels[k] = Rgb(rgb[3 * k], rgb[3 * k + 1], rgb[3 * k + 2]);
    return image;
}

// Tries exact table colours first, so a grey equal to a table colour gets its table index. Exact
// greys take their grey slot: 128 gives 8 + round(128·247/255) = 8 + 124 = 132. Other colours use
// the lookup: (200,10,30) becomes cell (25,1,3).
std::uint8_t GifAnimation::PaletteIndex(Colour colour) {
    // Clears the top byte so that only the RGB bits take part in the comparisons.
    colour &= 0x00ffffffu;
    for (int i = 0; i < kTableColours; ++i)
        if (g_crColorTable[i] == colour)
            return static_cast<std::uint8_t>(i);
    const int r = RedOf(colour);
    const int g = GreenOf(colour);
    const int b = BlueOf(colour);
    if (r == g && g == b)
        return static_cast<std::uint8_t>(kTableColours + std::lround(r * (kGreys - 1) / 255.0));
    return ThePalette().nearest[((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)];
}

Colour GifAnimation::PaletteColour(std::uint8_t index) {
    return ThePalette().colours[index];
}

GifAnimation::~GifAnimation() {
    Discard();
}

// Does nothing when no file is open. giflib is closed before the writer is reset, because closing
// can still push bytes through WriteGifBytes. Close errors are ignored since the file is being
// dropped.
void GifAnimation::Discard() {
    if (!m_pFile)
        return;
    int error = 0;
    EGifCloseFile(static_cast<GifFileType*>(m_pFile), &error);
    m_pFile = nullptr;
    m_pWriter.reset();
}

kw::Result<void> GifAnimation::Open(const std::filesystem::path& path, int width, int height,
                                    int delayCentiseconds) {
    // Reopening abandons any file in progress.
    Discard();
    // GIF stores its dimensions and the frame delay as 16-bit values, hence the 65535 limits.
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535)
        return kw::Fail("A GIF picture must be 1 to 65535 pixels wide and high.");
    m_path = path;
    m_nWidth = width;
    m_nHeight = height;
    m_nDelay = std::clamp(delayCentiseconds, 0, 65535);
    auto writer = std::make_unique<SafeFileWriter>();
    if (const kw::Result<void> opened = writer->Open(path); !opened.ok())
        return kw::Fail(CantWrite(path, opened.error()));
    int error = 0;
    GifFileType* gif = EGifOpen(writer.get(), WriteGifBytes, &error);
    if (!gif)
        return kw::Fail(CantWrite(path, GifReason(error)));
    // The members take ownership only once giflib is open. On the earlier failures, the local
    // writer's destructor drops the file.
    m_pWriter = std::move(writer);
    m_pFile = gif;
    // Selects GIF89, which the application and graphics control extensions need.
    EGifSetGifVersion(gif, true);

    GifColorType colours[256];
    for (int i = 0; i < 256; ++i) {
        const Colour c = PaletteColour(static_cast<std::uint8_t>(i));
        colours[i].Red = static_cast<GifByteType>(RedOf(c));
        colours[i].Green = static_cast<GifByteType>(GreenOf(c));
        colours[i].Blue = static_cast<GifByteType>(BlueOf(c));
    }
    ColorMapObject* map = GifMakeMapObject(256, colours);
    if (!map) {
        Discard();
        return kw::Fail("Not enough memory for the GIF palette.");
    }
    const int described = EGifPutScreenDesc(gif, width, height, 8, 0, map);
    // Freed at once because the screen description has been given its own map.
    GifFreeMapObject(map);
    // The application extension that makes viewers repeat the animation for ever.
    static const GifByteType kNetscape[] = "NETSCAPE2.0";
    // Sub-block 1 followed by a 16-bit little-endian loop count of 0, which means repeat for ever.
    static const GifByteType kLoopForever[] = {1, 0, 0};
    if (described == GIF_ERROR ||
        EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif, 11, kNetscape) == GIF_ERROR ||
        EGifPutExtensionBlock(gif, 3, kLoopForever) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif) == GIF_ERROR) {
        const std::string reason = GifReason(gif->Error);
        Discard();
        return kw::Fail(CantWrite(path, reason));
    }
    // One row of palette indices, reused for every line of every frame.
    m_row.resize(static_cast<std::size_t>(width));
    return {};
}

kw::Result<void> GifAnimation::AddFrame(const Image& frame) {
    auto* gif = static_cast<GifFileType*>(m_pFile);
    if (!gif)
        return kw::Fail("The GIF file is not open.");
    if (frame.width != m_nWidth || frame.height != m_nHeight ||
        frame.pixels.size() < static_cast<std::size_t>(frame.width) * frame.height)
        return kw::Fail("All frames of a GIF must have the same size.");
    // Each frame carries the delay chosen at Open and no transparent colour.
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.UserInputFlag = false;
    control.DelayTime = m_nDelay;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&control, extension);
    // Each frame covers the whole screen, is not interlaced and has no local map, so it uses the
    // global palette.
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) ==
            GIF_ERROR ||
        EGifPutImageDesc(gif, 0, 0, m_nWidth, m_nHeight, false, nullptr) == GIF_ERROR)
        return kw::Fail(CantWrite(m_path, GifReason(gif->Error)));
    for (int y = 0; y < m_nHeight; ++y) {
        const Colour* row = &frame.pixels[static_cast<std::size_t>(y) * m_nWidth];
        for (int x = 0; x < m_nWidth; ++x)
            m_row[static_cast<std::size_t>(x)] = PaletteIndex(row[x]);
        if (EGifPutLine(gif, m_row.data(), m_nWidth) == GIF_ERROR)
            return kw::Fail(CantWrite(m_path, GifReason(gif->Error)));
    }
    return {};
}

kw::Result<void> GifAnimation::Close() {
    auto* gif = static_cast<GifFileType*>(m_pFile);
    if (!gif)
        return kw::Fail("The GIF file is not open.");
    // Cleared before closing so that neither a later Discard nor the destructor closes the same
    // handle again. The writer is moved into a local, so it dies when this call returns.
    m_pFile = nullptr;
    int error = 0;
    std::unique_ptr<SafeFileWriter> writer = std::move(m_pWriter);
    // Closing writes the trailer and flushes the rest of the bytes into the writer before Commit
    // puts the file in place.
    if (EGifCloseFile(gif, &error) == GIF_ERROR)
        return kw::Fail(
            CantWrite(m_path, GifReason(error))); // the writer's destructor drops the file
    if (const kw::Result<void> committed = writer->Commit(); !committed.ok())
        return kw::Fail(CantWrite(m_path, committed.error()));
    return {};
}
