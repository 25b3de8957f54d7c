/*
 * Checks how SynthScore turns text into timed notes: note names into MIDI numbers, phrases and
 * step patterns into entries of Notes(). An instrument has to be added first, since notes refer to
 * it by the index AddInstrument returns. Malformed input is logged, and a bad phrase token still
 * takes up its time so that later notes stay in place.
 */
#include "engine/audio/SynthScore.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(SynthScoreTest, NoteNamesMapToMidiNumbers) {
    const struct {
        const char* name;
        int midi;
    } cases[] = {
        {"C4", 60}, {"A4", 69}, {"F#3", 54}, {"Bb2", 46}, {"c5", 72}, {"B#3", 60}, {"C-1", 0},
        {"G9", 127}, {"60", 60}, {"0", 0}, {"", -1}, {"H2", -1}, {"C", -1}, {"C4x", -1}, {"G#9", -1}, {"128", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(SynthScore::NoteNumber(c.name), c.midi) << c.name;
}

TEST(SynthScoreTest, FrequencyFollowsEqualTemperament) {
    EXPECT_DOUBLE_EQ(SynthScore::Frequency(69), 440.0);
    EXPECT_NEAR(SynthScore::Frequency(60), 261.6256, 1e-3);
    // Twelve semitones above 69 double the frequency.
    EXPECT_NEAR(SynthScore::Frequency(81), 880.0, 1e-9);
}

TEST(SynthScoreTest, PhraseKeepsLengthsChordsRestsAndVelocity) {
    SynthScore score;
    int lead = score.AddInstrument({});
    // Traced from beat 2: C4 takes one beat, the chord half a beat at 3, the rest keeps that half,
    // D4 falls on 4 and F4 on 4.5 for two beats, ending at 6.5. The bar line takes no time. The
    // last argument transposes by 12, so C4 becomes 72, and @0.5 scales the velocity 0.8 to 0.4.
    double end = score.AddPhrase(lead, 2.0, "C4/1 E4+G4/.5 r D4@0.5 | F4/2", 0.8f, 0.25f, 12);
    EXPECT_DOUBLE_EQ(end, 6.5);
    const auto& n = score.Notes();
    ASSERT_EQ(n.size(), 5u);
    const struct {
        int midi;
        double start, length;
        float velocity;
    } expected[] = {{72, 2.0, 1.0, 0.8f}, {76, 3.0, 0.5, 0.8f}, {79, 3.0, 0.5, 0.8f}, {74, 4.0, 0.5, 0.4f},
                    {77, 4.5, 2.0, 0.8f}};
    for (size_t i = 0; i < n.size(); ++i) {
        EXPECT_EQ(n[i].midi, expected[i].midi) << i;
        EXPECT_DOUBLE_EQ(n[i].startBeat, expected[i].start) << i;
        EXPECT_DOUBLE_EQ(n[i].lengthBeats, expected[i].length) << i;
        EXPECT_FLOAT_EQ(n[i].velocity, expected[i].velocity) << i;
        EXPECT_FLOAT_EQ(n[i].pan, 0.25f) << i;
        EXPECT_EQ(n[i].instrument, lead);
    }
}

TEST(SynthScoreTest, BadTokensAreLoggedAndKeepTheirTime) {
    LogCapture log;
    SynthScore score;
    int lead = score.AddInstrument({});
    double end = score.AddPhrase(lead, 0.0, "C4/1 Q7 E4/x G4");
    EXPECT_DOUBLE_EQ(end, 4.0); // Q7 is a rest of one beat, the bad length keeps the last one
    ASSERT_EQ(score.Notes().size(), 3u);
    // The third note is G4: C4, the rest for Q7 and E4 have taken one beat each.
    EXPECT_DOUBLE_EQ(score.Notes()[2].startBeat, 3.0);
    EXPECT_TRUE(log.Contains("bad note 'Q7'"));
    EXPECT_TRUE(log.Contains("bad length"));
}

TEST(SynthScoreTest, StepsPlaceHitsOnTheGrid) {
    SynthScore score;
    int hat = score.AddInstrument({});
    // Characters advance 0.25 beats each, except the space, which takes no time: the second x is
    // step 4 and lands on 4 + 4 * 0.25 = 5. An o is a softer hit than an x.
    score.AddSteps(hat, 4.0, 0.25, "x.o. x...", 42, 0.8f);
    const auto& n = score.Notes();
    ASSERT_EQ(n.size(), 3u);
    EXPECT_DOUBLE_EQ(n[0].startBeat, 4.0);
    EXPECT_DOUBLE_EQ(n[1].startBeat, 4.5);
    EXPECT_DOUBLE_EQ(n[2].startBeat, 5.0);
    EXPECT_FLOAT_EQ(n[0].velocity, 0.8f);
    EXPECT_LT(n[1].velocity, n[0].velocity);
    EXPECT_EQ(n[2].midi, 42);
}

TEST(SynthScoreTest, NotesForMissingInstrumentsOrOutOfRangeAreDropped) {
    LogCapture log;
    SynthScore score;
    score.AddInstrument({});
    // The three bad notes are, in order, an unknown instrument, a negative start and a zero
    // length.
    score.AddNote({60, 0.0, 1.0, 1.0f, 3, 0.0f});
    score.AddNote({60, -1.0, 1.0, 1.0f, 0, 0.0f});
    score.AddNote({60, 0.0, 0.0, 1.0f, 0, 0.0f});
    score.AddNote({60, 0.0, 1.0, 1.0f, 0, 0.0f});
    EXPECT_EQ(score.Notes().size(), 1u);
    EXPECT_EQ(log.Count("dropped"), 3);
}

} // namespace
} // namespace engine
