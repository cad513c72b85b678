// The program's own sounds: shipped as resources in a form every player reads, small, the
// run's hum loopable without a click; and silent, never waiting, where no sound can play.

#include "view/sounds.h"

#include <QFile>
#include <QGuiApplication>
#include <QObject>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// The format fields stay zero, and the samples stay empty, when ReadWave finds no RIFF/WAVE
// header, so the checks on them fail.
struct Wave {
    int format = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<std::int16_t> samples;
};

// Builds the value from the highest byte down, shifting 8 bits each step; for example, bytes 0x40
// 0x1F read with size 2 give 0x1F40 = 8000.
std::uint32_t Le(const QByteArray& bytes, int at, int size) {
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return v;
}

// The RIFF chunks of a WAV file: its format and 16-bit samples.
Wave ReadWave(const QByteArray& bytes) {
    Wave wave;
    // Under 12 bytes or wrong tags returns the empty Wave before any chunk is walked.
    if (bytes.size() < 12 || bytes.left(4) != "RIFF" || bytes.mid(8, 4) != "WAVE")
        return wave;
    // The RIFF size counts every byte after its own 8-byte header.
    EXPECT_EQ(Le(bytes, 4, 4), static_cast<std::uint32_t>(bytes.size() - 8));
    int at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const int size = static_cast<int>(Le(bytes, at + 4, 4));
        const int body = at + 8;
        if (id == "fmt ") {
            wave.format = static_cast<int>(Le(bytes, body, 2));
            wave.channels = static_cast<int>(Le(bytes, body + 2, 2));
            wave.rate = static_cast<int>(Le(bytes, body + 4, 4));
            // Bits per sample sit at offset 14, past format (2), channels (2), rate (4), byte rate
            // (4) and block align (2).
            wave.bits = static_cast<int>(Le(bytes, body + 14, 2));
        } else if (id == "data" && body + size <= bytes.size()) {
            // The i + 1 < size bound drops a trailing odd byte.
            for (int i = 0; i + 1 < size; i += 2)
                wave.samples.push_back(static_cast<std::int16_t>(Le(bytes, body + i, 2)));
        }
        // Chunks are padded to even length, so a chunk of size 5 at 12 moves on to 12 + 8 + 5 + 1
        // = 26.
        at = body + size + (size & 1);
    }
    return wave;
}

int Peak(const std::vector<std::int16_t>& samples) {
    int peak = 0;
    for (const std::int16_t s : samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

TEST(SoundsTest, TheRunSoundsAreSmallPcmWavResources) {
    const struct {
        const char* name;
        double minSeconds;
        double maxSeconds;
    } cases[] = {{"run.wav", 0.5, 4}, {"chime.wav", 0.2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString resource = SoundResource(c.name);
        ASSERT_FALSE(resource.isEmpty());
        QFile file(resource);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_LT(bytes.size(), 100 * 1024);
        const Wave wave = ReadWave(bytes);
        EXPECT_EQ(wave.format, 1); // PCM
        EXPECT_EQ(wave.channels, 1);
        EXPECT_EQ(wave.bits, 16);
        ASSERT_GT(wave.rate, 0);
        // This is true seconds only because the file is mono: 8000 samples at 8000 Hz is 1 s.
        const double seconds = static_cast<double>(wave.samples.size()) / wave.rate;
        EXPECT_GE(seconds, c.minSeconds);
        EXPECT_LE(seconds, c.maxSeconds);
        // Audible, yet soft: well below full scale.
        const int peak = Peak(wave.samples);
        EXPECT_GT(peak, 1000);
        EXPECT_LT(peak, 24000);
    }
    // Names outside the shipped sounds, a relative path and the empty name all give an empty
    // resource.
    EXPECT_TRUE(SoundResource("missing.wav").isEmpty());
    EXPECT_TRUE(SoundResource("../help/index.html").isEmpty());
    EXPECT_TRUE(SoundResource("").isEmpty());
}

TEST(SoundsTest, TheHumLoopsWithoutAClickAndTheChimeEndsInSilence) {
    QFile hum(SoundResource("run.wav"));
    ASSERT_TRUE(hum.open(QIODevice::ReadOnly));
    const Wave loop = ReadWave(hum.readAll());
    ASSERT_GT(loop.samples.size(), 2u);
    // Going round, the last sample leads into the first as any two neighbours do.
    int largestStep = 0;
    for (std::size_t i = 1; i < loop.samples.size(); ++i)
        largestStep = std::max(largestStep, std::abs(loop.samples[i] - loop.samples[i - 1]));
    // Treats the wrap from last to first as one more neighbour step, so the loop seam is no
    // sharper than any step inside the sound.
    EXPECT_LE(std::abs(loop.samples.front() - loop.samples.back()), largestStep);

    QFile chime(SoundResource("chime.wav"));
    ASSERT_TRUE(chime.open(QIODevice::ReadOnly));
    const Wave ready = ReadWave(chime.readAll());
    ASSERT_FALSE(ready.samples.empty());
    // The chime must finish within 8 of zero so that it stops without a click.
    EXPECT_LE(std::abs(ready.samples.back()), 8);
}

TEST(SoundsTest, NothingPlaysOrWaitsWhereNoSoundCanBeHeard) {
    // The tests run on the offscreen platform, like headless pictures.
    ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
    EXPECT_FALSE(SoundsAvailable());
    ASSERT_TRUE(SoundsEnabled());
    // With no device, no loop object is handed back even while sounds are enabled.
    EXPECT_EQ(StartSoundLoop("run.wav"), nullptr);
    PlaySoundOnce("chime.wav");

    SetSoundsEnabled(false);
    EXPECT_FALSE(SoundsEnabled());
    EXPECT_EQ(StartSoundLoop("run.wav"), nullptr);
    PlaySoundOnce("chime.wav");
    // Sounds are turned back on so that later tests start from the enabled state.
    SetSoundsEnabled(true);
    EXPECT_TRUE(SoundsEnabled());
}

} // namespace
