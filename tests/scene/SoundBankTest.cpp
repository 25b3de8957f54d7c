/*
 * Checks the synthesised sounds as numbers: levels, lengths, loop seams, exact repetition and
 * reading back from the file cache. One bank is built before the first test and shared by the
 * whole suite, together with the log lines its construction gave, so tests read it and leave it
 * unchanged. The cache test sets a cache folder of its own, builds two further banks there,
 * compares the second with the shared one, and then clears the setting.
 */
#include "scene/SoundBank.h"

#include "engine/core/FileCache.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace Arvella {
namespace {

// 1.0 is 0 dB and 0.5 about -6 dB; silence gives minus infinity and so fails the lower limits.
double Db(double linear) { return 20.0 * std::log10(linear); }

class SoundBankTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::LogCapture log;
        _bank = new SoundBank();
        // The capture ends with this function, so its lines are copied.
        _buildLog = new std::vector<std::string>(log.Lines());
    }
    static void TearDownTestSuite() {
        delete _bank;
        delete _buildLog;
        _bank = nullptr;
        _buildLog = nullptr;
    }
    // Throws on a missing clip, which fails the test at once where a null would be dereferenced.
    // The reference relies on the bank holding the clip after the local pointer is gone.
    static const engine::AudioClip& Clip(std::string_view name) {
        auto clip = _bank->Get(name);
        if (!clip) throw std::runtime_error("missing clip " + std::string(name));
        return *clip;
    }

    static SoundBank* _bank;
    static std::vector<std::string>* _buildLog;
};

SoundBank* SoundBankTest::_bank = nullptr;
std::vector<std::string>* SoundBankTest::_buildLog = nullptr;

TEST_F(SoundBankTest, BuildsEveryClipWithoutComplaint) {
    EXPECT_TRUE(_buildLog->empty()) << (_buildLog->empty() ? "" : _buildLog->front());
    ASSERT_EQ(_bank->Clips().size(), SoundBank::Names().size());
    for (std::string_view name : SoundBank::Names()) {
        const engine::AudioClip& clip = Clip(name);
        EXPECT_EQ(clip.Name(), name);
        EXPECT_EQ(clip.SampleRate(), 44100) << name;
        EXPECT_EQ(clip.Channels(), 2) << name;
        EXPECT_FALSE(clip.Empty()) << name;
        EXPECT_LT(clip.Peak(), 32767) << name; // never clips
        // -0.5 dB is about 0.944 of full scale, a peak near 30,900, so this is stricter than the
        // check before it.
        EXPECT_LT(Db(clip.Peak() / 32768.0), -0.5) << name;
    }
}

TEST_F(SoundBankTest, MusicLoopsForLongEnoughAtAComfortableLevel) {
    for (std::string_view name : {SoundBank::kMusicHall, SoundBank::kMusicRoom}) {
        const engine::AudioClip& clip = Clip(name);
        EXPECT_TRUE(clip.IsLoop()) << name;
        EXPECT_GE(clip.Length(), 20.0f) << name;
        EXPECT_GE(Db(clip.Rms()), -14.0) << name;
        EXPECT_LE(Db(clip.Rms()), -10.0) << name;
    }
}

TEST_F(SoundBankTest, EffectsAreShortOneShotsAndClearlyAudible) {
    const struct {
        std::string_view name;
        float minLength, maxLength;
    } cases[] = {
        {SoundBank::kFoodCandy, 0.03f, 0.15f},  {SoundBank::kFoodBottle, 0.3f, 0.5f},
        {SoundBank::kMenuClick, 0.02f, 0.1f},   {SoundBank::kTransition, 0.3f, 0.5f},
    };
    for (const auto& c : cases) {
        const engine::AudioClip& clip = Clip(c.name);
        EXPECT_FALSE(clip.IsLoop()) << c.name;
        EXPECT_GE(clip.Length(), c.minLength) << c.name;
        EXPECT_LT(clip.Length(), c.maxLength) << c.name;
        EXPECT_GT(Db(clip.Peak() / 32768.0), -9.0) << c.name;
        // Starts and ends at rest, so rapid repeats do not click.
        const auto& s = clip.Samples();
        EXPECT_LE(std::abs(s.front()), 2) << c.name;
        EXPECT_LE(std::abs(s.back()), 2) << c.name;
    }
}

// The last frame must run into the first like any two neighbouring frames: no jump,
// and no quiet gap on either side of the loop point.
TEST_F(SoundBankTest, MusicSeamsAreInaudible) {
    for (std::string_view name : {SoundBank::kMusicHall, SoundBank::kMusicRoom}) {
        const engine::AudioClip& clip = Clip(name);
        const auto& s = clip.Samples();
        const long frames = static_cast<long>(clip.FrameCount());
        auto at = [&](long frame, int ch) {
            // Wraps at both ends: % keeps the sign in C++, so frame -1 gives -1, then frames - 1
            // after the addition, which is the last frame.
            long f = ((frame % frames) + frames) % frames;
            return static_cast<int>(s[static_cast<size_t>(f * 2 + ch)]);
        };
        for (int ch = 0; ch < 2; ++ch) {
            const int seam = std::abs(at(0, ch) - at(-1, ch));
            double localSum = 0.0;
            int localMax = 0;
            double energyBefore = 0.0, energyAfter = 0.0;
            const long window = 2048;
            for (long f = -window; f < window; ++f) {
                // Leaves out the step over the loop point itself; counted in, it would raise
                // localMax to at least seam and the second check below could not fail. 4095 steps
                // remain, hence the divisor.
                if (f == -1) continue;
                int d = std::abs(at(f + 1, ch) - at(f, ch));
                localSum += d;
                localMax = std::max(localMax, d);
                double v = at(f, ch) / 32768.0;
                (f < 0 ? energyBefore : energyAfter) += v * v;
            }
            const double localMean = localSum / (2 * window - 1);
            EXPECT_LE(seam, 6.0 * localMean) << name << " channel " << ch;
            EXPECT_LE(seam, localMax) << name << " channel " << ch;
            const double rms = clip.Rms();
            // The window on either side must reach a fifth of the clip's overall level, which a
            // fade-out or a late start would miss.
            EXPECT_GT(std::sqrt(energyBefore / window), 0.2 * rms) << name;
            EXPECT_GT(std::sqrt(energyAfter / window), 0.2 * rms) << name;
        }
    }
}

TEST_F(SoundBankTest, RenderingRepeatsExactly) {
    for (std::string_view name : SoundBank::Names()) {
        // Compared sample for sample with the shared bank's clip, so nothing may vary between two
        // builds, such as an unseeded random source or state left by an earlier clip.
        engine::AudioClip again = SoundBank::Build(name);
        EXPECT_EQ(again.Samples(), Clip(name).Samples()) << name;
    }
}

TEST_F(SoundBankTest, UnknownNamesAreLoggedAndGiveNothing) {
    engine::LogCapture log;
    EXPECT_EQ(_bank->Get("Fanfare"), nullptr);
    EXPECT_TRUE(SoundBank::Build("Fanfare").Empty());
    EXPECT_EQ(log.Count("Fanfare"), 2);
}

TEST_F(SoundBankTest, KeptClipsAreReadBackAsTheyWereMade) {
    const auto dir = std::filesystem::temp_directory_path() / ("arvella-clip-cache-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    // Set before the first bank is built, since building a bank is what fills and reads the cache.
    engine::FileCache::SetCurrent(dir);
    { SoundBank first; } // synthesised and kept
    size_t kept = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) kept += e.path().filename().string().starts_with("clip-");
    EXPECT_EQ(kept, SoundBank::Names().size());
    {
        engine::LogCapture log;
        SoundBank second; // read back
        for (std::string_view name : SoundBank::Names()) {
            auto clip = second.Get(name);
            ASSERT_TRUE(clip);
            EXPECT_EQ(clip->Samples(), Clip(name).Samples()) << name;
            EXPECT_EQ(clip->IsLoop(), Clip(name).IsLoop()) << name;
        }
        EXPECT_TRUE(log.Lines().empty());
    }
    engine::FileCache::SetCurrent({});
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace Arvella
