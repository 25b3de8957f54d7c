/*
 * Composes the game's six clips as note data, renders them with SynthRenderer and keeps the
 * results in a file cache between runs. The constructor walks Names() and calls LoadOrBuild for
 * each name, which takes the clip from the cache or falls back to Build. Build picks one builder,
 * which makes a score, registers its instruments, adds notes by instrument index and renders under
 * the clip's own name. Get later finds clips by that name. A new clip therefore needs its
 * constant, an entry in Names() and a branch in Build.
 */
#include "scene/SoundBank.h"

#include "engine/audio/SynthRenderer.h"
#include "engine/audio/SynthScore.h"
#include "engine/core/FileCache.h"
#include "engine/core/Log.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace Arvella {

namespace {

using engine::SynthInstrument;
using engine::SynthMix;
using engine::SynthNote;
using engine::SynthScore;
using engine::SynthWave;

constexpr double kBar = 4.0; // every piece is in 4/4

// One bar of harmony: the bass root and the chord voicing for pads and arpeggios.
struct Chord {
    const char* root;
    const char* voicing; // "F3+A3+C4"
};

// Splits at each '+' and converts the pieces in order, so "F3+A3+C4" gives three note numbers,
// lowest first. A name that NoteNumber rejects with a negative value is logged and dropped while
// the rest of the chord is kept, so the result can be shorter than the text suggests, or empty.
std::vector<int> ParseChord(std::string_view text) {
    std::vector<int> notes;
    size_t start = 0;
    // The test is <= because start may equal the size after a trailing '+'. substr accepts that
    // position and yields an empty name, whereas a larger one would throw.
    while (start <= text.size()) {
        size_t plus = text.find('+', start);
        std::string_view name = text.substr(start, plus == std::string_view::npos ? std::string_view::npos
                                                                                   : plus - start);
        int midi = SynthScore::NoteNumber(name);
        if (midi >= 0) notes.push_back(midi);
        else engine::Log().error("SoundBank: bad chord note '{}'", name);
        if (plus == std::string_view::npos) break;
        start = plus + 1;
    }
    return notes;
}

// Adds a melody line bar by bar and complains if a bar does not fill exactly 4 beats,
// which would shift everything after it.
void AddMelody(SynthScore& score, int instrument, double startBeat, const std::vector<const char*>& bars,
               int transpose = 0) {
    double beat = startBeat;
    for (const char* bar : bars) {
        double end = score.AddPhrase(instrument, beat, bar, 1.0f, 0.0f, transpose);
        // The end beat comes from adding fractional lengths, so it is compared with a small
        // tolerance rather than for equality. For example "A4/1 C5/.5 F5/1.5 E5/.5 F5/.5" adds up
        // to 1 + .5 + 1.5 + .5 + .5 = 4 and passes quietly.
        if (end - beat < kBar - 1e-9 || end - beat > kBar + 1e-9)
            engine::Log().warn("SoundBank: bar '{}' lasts {} beats", bar, end - beat);
        // The next bar starts a fixed four beats on, whatever length was measured. A bar of 4.5
        // beats would overlap its neighbour by half a beat and leave the later bars in place.
        beat += kBar;
    }
}

// Holds each chord for its bar (the reverb spreads it across the stereo field).
void AddPads(SynthScore& score, int instrument, const std::vector<Chord>& chords, int firstBar, int barCount,
             float velocity) {
    // The bar number is both the index into chords and the position in time, so firstBar 8 plays
    // chords[8] at beat 32. The index is not checked, so chords needs at least firstBar + barCount
    // entries. Each note stops 0.1 beat before the bar line.
    for (int b = firstBar; b < firstBar + barCount; ++b)
        for (int note : ParseChord(chords[static_cast<size_t>(b)].voicing))
            score.AddNote({note, b * kBar, kBar - 0.1, velocity, instrument, 0.0f});
}

// One bass step: interval above the root (or a rest), start and length in beats.
struct BassStep {
    int interval; // semitones above the root; < 0 is a rest
    // Counted from the bar line, not from the start of the piece.
    double start;
    double length;
    float velocity;
};

// Plays the same pattern in each bar, moved to that bar's root. With root D2 in bar 1, the step
// {7, 2.0, ...} becomes A2 at beat 4 + 2 = 6.
void AddBass(SynthScore& score, int instrument, const std::vector<Chord>& chords, int firstBar, int barCount,
             const std::vector<BassStep>& pattern) {
    for (int b = firstBar; b < firstBar + barCount; ++b) {
        int root = SynthScore::NoteNumber(chords[static_cast<size_t>(b)].root);
        if (root < 0) {
            engine::Log().error("SoundBank: bad bass root '{}'", chords[static_cast<size_t>(b)].root);
            // A root that can't be read leaves only its own bar without bass; the following bars
            // keep their positions.
            continue;
        }
        for (const BassStep& step : pattern)
            if (step.interval >= 0)
                score.AddNote({root + step.interval, b * kBar + step.start, step.length, step.velocity, instrument,
                               0.0f});
    }
}

// Broken chords: `order` indexes the voicing, values past its end repeat it an octave up.
void AddArpeggio(SynthScore& score, int instrument, const std::vector<Chord>& chords, int firstBar,
                 int barCount, double stepBeats, const std::vector<int>& order, int transpose, float velocity) {
    for (int b = firstBar; b < firstBar + barCount; ++b) {
        std::vector<int> notes = ParseChord(chords[static_cast<size_t>(b)].voicing);
        // An empty chord has to be skipped here, because the note count is the divisor in the
        // index arithmetic below.
        if (notes.empty()) continue;
        // Adding 0.5 before the cast rounds to the nearest whole step, so a quotient that lands
        // just under a whole number does not lose the bar's last step. Steps of 0.5 beat give 8
        // and steps of 0.25 give 16.
        int steps = static_cast<int>(kBar / stepBeats + 0.5);
        for (int s = 0; s < steps; ++s) {
            // The order repeats until the bar is full: four entries over 16 steps play four times.
            // It must not be empty, since its size is the divisor, and its entries must not be
            // negative.
            int idx = order[static_cast<size_t>(s) % order.size()];
            int n = static_cast<int>(notes.size());
            // The remainder picks the note and the quotient the octave. For F3+A3+C4 with
            // transpose 12, index 4 gives 4 % 3 = 1 and 4 / 3 = 1, so A3 rises by 12 + 12
            // semitones to A5.
            int midi = notes[static_cast<size_t>(idx % n)] + 12 * (idx / n) + transpose;
            // Odd steps are played at three quarters of the strength, which gives the run a pulse:
            // a velocity of 0.8 alternates with 0.6.
            float accent = (s % 2 == 0) ? 1.0f : 0.75f;
            score.AddNote({midi, b * kBar + s * stepBeats, stepBeats, velocity * accent, instrument, 0.0f});
        }
    }
}

SynthScore Score(double tempoBpm, double lengthBeats, uint32_t seed) {
    SynthScore score;
    score.tempoBpm = tempoBpm;
    score.lengthBeats = lengthBeats;
    score.seed = seed;
    return score;
}

// A looping piece of whole 4/4 bars.
SynthScore Piece(double tempoBpm, int bars, uint32_t seed) { return Score(tempoBpm, bars * kBar, seed); }

// ---- instruments -------------------------------------------------------------------

SynthInstrument Kick(float gain) {
    // A positive sweep starts above the note and falls onto it, the reverse of the -9 in
    // BuildFoodCandy that glides up. Here that 26 semitone drop makes the thump. Designated
    // initialisers must follow the order in which the struct declares its members, so an added
    // field has to go in its declared place.
    return SynthInstrument{
        .name = "kick",
        .wave = SynthWave::Sine, .wave2 = SynthWave::Triangle, .wave2Mix = 0.15f,
        .attack = 0.001f, .decay = 0.32f, .sustain = 0.0f, .release = 0.05f,
        .pitchSweepSemitones = 26.0f, .pitchSweepTime = 0.028f,
        .gain = gain,
    };
}

SynthInstrument Snare(float gain, float decay) {
    return SynthInstrument{
        .name = "snare",
        .wave = SynthWave::Triangle, .waveMix = 0.55f, .noiseMix = 0.9f,
        .attack = 0.001f, .decay = decay, .sustain = 0.0f, .release = 0.05f,
        .lowPassHz = 6500.0f, .highPassHz = 350.0f,
        .pitchSweepSemitones = 7.0f, .pitchSweepTime = 0.015f,
        .gain = gain, .reverbSend = 0.35f,
    };
}

// Filtered noise with no sustain, so the decay decides its character: about 0.04 s sounds like a
// closed hat and 0.22 s like an open one. BuildMusicRoom also turns it into a crash with a decay
// of 1.4 s.
SynthInstrument Hat(float gain, float decay, float pan) {
    return SynthInstrument{
        .name = "hat",
        .wave = SynthWave::Noise,
        .attack = 0.001f, .decay = decay, .sustain = 0.0f, .release = 0.03f,
        .lowPassHz = 14000.0f, .highPassHz = 7000.0f,
        .gain = gain, .pan = pan, .reverbSend = 0.1f,
    };
}

// The two saws are 9 cents apart and drift against each other, which keeps a held chord moving. At
// 220 Hz that is a beat of roughly 1.1 Hz. The slow attack and release soften the change from one
// bar's chord to the next.
SynthInstrument Pad(float gain, float cutoff) {
    return SynthInstrument{
        .name = "pad",
        .wave = SynthWave::Saw, .wave2 = SynthWave::Saw, .wave2Mix = 1.0f, .wave2Cents = 9.0f,
        .attack = 0.35f, .decay = 0.8f, .sustain = 0.75f, .release = 0.7f,
        .lowPassHz = cutoff, .lowPassTwoPole = true,
        .gain = gain, .reverbSend = 0.5f,
    };
}

// ---- MusicHall: F major, easy-going ----------------------------------------------

engine::AudioClip BuildMusicHall() {
    // 16 bars are 64 beats, about 36.9 seconds at 104 beats per minute.
    SynthScore score = Piece(104.0, 16, 11);

    // One entry per bar, 16 in all to match the length given to Piece; the helpers below index
    // this list without checking. The last bar is a C seventh, whose Bb pulls back to the F of the
    // first bar when the piece loops.
    const std::vector<Chord> chords = {
        {"F2", "F3+A3+C4"},  {"D2", "F3+A3+D4"},  {"Bb1", "F3+Bb3+D4"}, {"C2", "E3+G3+C4"},
        {"F2", "F3+A3+C4"},  {"A1", "E3+A3+C4"},  {"Bb1", "F3+Bb3+D4"}, {"C2", "E3+G3+C4"},
        {"Bb1", "F3+Bb3+D4"}, {"C2", "E3+G3+C4"}, {"A1", "E3+A3+C4"},  {"D2", "F3+A3+D4"},
        {"G1", "G3+Bb3+D4"}, {"C2", "E3+G3+C4"},  {"F2", "F3+A3+C4"},  {"C2", "E3+G3+Bb3"},
    };

    const SynthInstrument lead{
        .name = "lead",
        .wave = SynthWave::Triangle, .wave2 = SynthWave::Square, .wave2Mix = 0.22f,
        .attack = 0.012f, .decay = 0.35f, .sustain = 0.6f, .release = 0.16f,
        .lowPassHz = 1800.0f, .lowPassEnvHz = 1800.0f,
        .vibratoHz = 5.2f, .vibratoCents = 14.0f, .vibratoDelay = 0.22f,
        .gain = 0.30f, .pan = 0.05f, .reverbSend = 0.35f,
    };
    // Notes name their instrument by the index returned here, so each instrument has to be
    // registered before the notes that use it.
    const int iLead = score.AddInstrument(lead);

    // 19 semitones is an octave and a fifth, close to three times the base frequency, so the
    // second sine acts as a third harmonic and gives the bell its ring.
    const SynthInstrument bell{
        .name = "bell",
        .wave = SynthWave::Sine, .wave2 = SynthWave::Sine, .wave2Mix = 0.25f, .wave2Semitones = 19.0f,
        .attack = 0.002f, .decay = 0.7f, .sustain = 0.0f, .release = 0.3f,
        .gain = 0.11f, .pan = 0.35f, .reverbSend = 0.5f,
    };
    const int iBell = score.AddInstrument(bell);

    const SynthInstrument mallet{
        .name = "mallet",
        .wave = SynthWave::Triangle, .wave2 = SynthWave::Sine, .wave2Mix = 0.4f, .wave2Semitones = 12.0f,
        .attack = 0.002f, .decay = 0.28f, .sustain = 0.0f, .release = 0.1f,
        .lowPassHz = 2600.0f,
        .gain = 0.13f, .pan = -0.4f, .reverbSend = 0.3f,
    };
    const int iMallet = score.AddInstrument(mallet);

    const SynthInstrument bass{
        .name = "bass",
        .wave = SynthWave::Triangle, .wave2 = SynthWave::Saw, .wave2Mix = 0.35f,
        .attack = 0.004f, .decay = 0.3f, .sustain = 0.55f, .release = 0.07f,
        .lowPassHz = 520.0f, .lowPassEnvHz = 700.0f,
        .gain = 0.55f,
    };
    const int iBass = score.AddInstrument(bass);

    const int iPad = score.AddInstrument(Pad(0.045f, 1100.0f));
    const int iKick = score.AddInstrument(Kick(0.55f));
    SynthInstrument snare = Snare(0.11f, 0.12f);
    snare.lowPassHz = 4500.0f; // a softer, rounder backbeat than the match music's
    const int iSnare = score.AddInstrument(snare);
    const int iHat = score.AddInstrument(Hat(0.1f, 0.045f, 0.25f));

    // Melody: two eight-bar phrases, the second answering the first.
    const std::vector<const char*> melody = {
        "A4/1 C5/.5 F5/1.5 E5/.5 F5/.5",    "D5/1.5 C5/.5 A4/2",
        "Bb4/.5 C5/.5 D5/1 F5/1 D5/.5 C5/.5", "C5/1.5 Bb4/.5 A4/.5 G4/1.5",
        "A4/1 C5/.5 F5/1.5 G5/.5 A5/.5",    "G5/1.5 E5/.5 C5/2",
        "D5/.5 F5/.5 D5/.5 Bb4/.5 C5/1 D5/1", "E5/1 G5/1 E5/.5 D5/.5 C5/1",
        "D5/1.5 F5/.5 D5/1 Bb4/1",          "C5/1.5 E5/.5 G5/2",
        "A5/1 G5/.5 E5/.5 C5/1 E5/1",       "F5/1.5 E5/.5 D5/2",
        "Bb4/1 D5/.5 G5/1.5 F5/.5 D5/.5",   "E5/1.5 C5/.5 G4/2",
        "A4/.5 C5/.5 F5/1 A5/1 G5/.5 F5/.5", "G5/1.5 F5/.5 E5/1 C5/1",
    };
    AddMelody(score, iLead, 0.0, melody);
    // The bell doubles the second phrase an octave up, for a lift.
    AddMelody(score, iBell, 8 * kBar, std::vector<const char*>(melody.begin() + 8, melody.end()), 12);

    // In a bar on F2 this plays F2 at beats 0 and 1.5, C3 at 2, F3 at 3 and C3 at 3.5. Every step
    // ends before the next begins, so the bass stays a single voice.
    AddBass(score, iBass, chords, 0, 16,
            {{0, 0.0, 1.3, 1.0f}, {0, 1.5, 0.45, 0.7f}, {7, 2.0, 0.9, 0.85f}, {12, 3.0, 0.45, 0.8f},
             {7, 3.5, 0.45, 0.7f}});
    AddPads(score, iPad, chords, 0, 16, 1.0f);
    // Eight half-beat steps fill a bar, so each order is played once per bar. Index 3 is the
    // lowest chord note an octave up.
    AddArpeggio(score, iMallet, chords, 0, 8, 0.5, {0, 1, 2, 3, 2, 1, 2, 1}, 12, 0.8f);
    // The second half goes one note higher and plays louder. Bar 8, on F3+Bb3+D4, comes out as F4
    // D5 Bb4 F5 D5 Bb5 F5 D5.
    AddArpeggio(score, iMallet, chords, 8, 8, 0.5, {0, 2, 1, 3, 2, 4, 3, 2}, 12, 1.0f);

    // Drums: a light groove, a small fill closing each eight bars.
    for (int b = 0; b < 16; ++b) {
        double at = b * kBar;
        // Bars count from zero, so these are the eighth and the sixteenth.
        bool fill = b == 7 || b == 15;
        // Sixteen characters at 0.25 beat each cover the bar. The kick falls on beats 0, 2 and 2.5
        // and the snare below on beats 1 and 3. In a fill the hat is silent for the last beat,
        // where the snare has its extra strokes.
        score.AddSteps(iKick, at, 0.25, "x.......x.o.....", 36);
        score.AddSteps(iSnare, at, 0.25, fill ? "....x.......x.oo" : "....x.......x...", 50);
        score.AddSteps(iHat, at, 0.25, fill ? "x.o.x.o.x.o....." : "x.o.x.o.x.o.x.oo", 80);
    }

    const SynthMix mix{.loop = true, .levelDb = -13.0f, .reverbWet = 0.35f, .reverbRoom = 0.55f};
    // The clip is named with the SoundBank constant because Get compares against that name; under
    // another name it would not be found.
    return engine::SynthRenderer().Render(std::string(SoundBank::kMusicHall), score, mix);
}

// ---- MusicRoom: A minor, driving arcade ------------------------------------------

engine::AudioClip BuildMusicRoom() {
    // 64 beats at 140 beats per minute last about 27.4 seconds.
    SynthScore score = Piece(140.0, 16, 23);

    // The final chord has G#3 where the earlier E2 bar has G3. This makes it E major, which leads
    // back to the A minor of the first bar, and the melody's last bar uses G# to agree with it.
    const std::vector<Chord> chords = {
        {"A1", "A3+C4+E4"}, {"F1", "A3+C4+F4"}, {"C2", "G3+C4+E4"}, {"G1", "G3+B3+D4"},
        {"A1", "A3+C4+E4"}, {"F1", "A3+C4+F4"}, {"C2", "G3+C4+E4"}, {"G1", "G3+B3+D4"},
        {"F1", "A3+C4+F4"}, {"G1", "G3+B3+D4"}, {"E2", "G3+B3+E4"}, {"A1", "A3+C4+E4"},
        {"F1", "A3+C4+F4"}, {"G1", "G3+B3+D4"}, {"A1", "A3+C4+E4"}, {"E2", "G#3+B3+E4"},
    };

    const SynthInstrument lead{
        .name = "lead",
        .wave = SynthWave::Square, .pulseWidth = 0.5f, .wave2 = SynthWave::Saw, .wave2Mix = 0.35f, .wave2Cents = 8.0f,
        .attack = 0.004f, .decay = 0.18f, .sustain = 0.65f, .release = 0.08f,
        .lowPassHz = 2600.0f, .lowPassEnvHz = 2600.0f,
        .vibratoHz = 6.0f, .vibratoCents = 14.0f, .vibratoDelay = 0.16f,
        .gain = 0.16f, .reverbSend = 0.25f,
    };
    const int iLead = score.AddInstrument(lead);

    // The quarter-width pulse is thinner than the lead's even square, and the arpeggio sits to the
    // right while the lead stays central, so the two can be told apart in the same register.
    const SynthInstrument arp{
        .name = "arp",
        .wave = SynthWave::Square, .pulseWidth = 0.25f,
        .attack = 0.002f, .decay = 0.1f, .sustain = 0.0f, .release = 0.05f,
        .lowPassHz = 2200.0f, .lowPassEnvHz = 2500.0f,
        .gain = 0.085f, .pan = 0.35f, .panSweep = 0.0f, .reverbSend = 0.3f,
    };
    const int iArp = score.AddInstrument(arp);

    // The second oscillator runs an octave below the first and adds weight under the root without
    // extra notes.
    const SynthInstrument bass{
        .name = "bass",
        .wave = SynthWave::Saw, .wave2 = SynthWave::Square, .wave2Mix = 0.4f, .wave2Semitones = -12.0f,
        .attack = 0.003f, .decay = 0.16f, .sustain = 0.45f, .release = 0.05f,
        .lowPassHz = 380.0f, .lowPassEnvHz = 1600.0f, .lowPassTwoPole = true,
        .gain = 0.6f,
    };
    const int iBass = score.AddInstrument(bass);

    const int iPad = score.AddInstrument(Pad(0.035f, 1500.0f));
    const int iKick = score.AddInstrument(Kick(0.6f));
    const int iSnare = score.AddInstrument(Snare(0.2f, 0.16f));
    const int iHat = score.AddInstrument(Hat(0.05f, 0.035f, -0.25f));
    const int iOpenHat = score.AddInstrument(Hat(0.045f, 0.22f, 0.25f));

    // Starts from a hat and lengthens it to 1.4 s. Lowering the high-pass from 7000 to 4500 Hz
    // lets in more body than a hat has.
    SynthInstrument crash = Hat(0.07f, 1.4f, 0.0f);
    crash.name = "crash";
    crash.highPassHz = 4500.0f;
    crash.reverbSend = 0.3f;
    const int iCrash = score.AddInstrument(crash);

    const std::vector<const char*> melody = {
        "A4/.5 C5/.5 E5/.5 A5/1 G5/.5 E5/.5 C5/.5", "F5/.75 E5/.25 F5/.5 A5/.5 C6/1 A5/1",
        "G5/.5 E5/.5 C5/.5 E5/.5 G5/1 C6/1",       "B5/1.5 A5/.5 G5/.5 D5/.5 B4/1",
        "A4/.5 C5/.5 E5/.5 A5/1 B5/.5 C6/.5 B5/.5", "A5/1 F5/.5 C5/.5 F5/.5 A5/.5 C6/1",
        "E5/.5 G5/.5 C6/1.5 B5/.5 C6/.5 D6/.5",    "D6/2 B5/.5 G5/.5 D5/.5 B4/.5",
        "C5/1 F5/1 A5/1.5 G5/.5",                  "B4/1 D5/1 G5/1.5 F5/.5",
        "E5/1 G5/.5 B5/1 A5/.5 G5/1",              "A5/3 E5/.5 G5/.5",
        "A5/.5 G5/.5 F5/.5 E5/.5 F5/1 C6/1",       "B5/.5 A5/.5 G5/.5 F5/.5 G5/1 D6/1",
        "C6/.5 B5/.5 A5/.5 E5/.5 A5/1 C6/1",       "B5/1 G#5/1 E5/1 B4/.5 G#4/.5",
    };
    AddMelody(score, iLead, 0.0, melody);

    // Bass: pumping eighths, octave jumps on the off-beats.
    AddBass(score, iBass, chords, 0, 16,
            {{0, 0.0, 0.4, 1.0f}, {0, 0.5, 0.4, 0.7f}, {12, 1.0, 0.4, 0.85f}, {0, 1.5, 0.4, 0.7f},
             {0, 2.0, 0.4, 0.95f}, {0, 2.5, 0.4, 0.7f}, {12, 3.0, 0.4, 0.85f}, {7, 3.5, 0.4, 0.75f}});
    // Four entries over 16 quarter-beat steps run through four times in each bar.
    AddArpeggio(score, iArp, chords, 0, 8, 0.25, {0, 1, 2, 3}, 12, 0.7f);
    // From bar 8 the order has eight entries and runs twice per bar, climbing to index 4 and back
    // down. It is also louder, and the pads join at the same point, so the second half sounds
    // fuller.
    AddArpeggio(score, iArp, chords, 8, 8, 0.25, {0, 1, 2, 3, 4, 3, 2, 1}, 12, 1.0f);
    AddPads(score, iPad, chords, 8, 8, 1.0f);

    for (int b = 0; b < 16; ++b) {
        double at = b * kBar;
        bool fill = b == 7 || b == 15;
        score.AddSteps(iKick, at, 0.25, fill ? "x...x...x.x.x.x." : "x...x...x...x...", 36);
        if (fill) {
            // Only twelve characters, which cover beats 0 to 3 and leave the last beat to the
            // roll. The roll's four strokes start at 3.0, 3.25, 3.5 and 3.75 with velocities 0.45,
            // 0.63, 0.81 and 0.99.
            score.AddSteps(iSnare, at, 0.25, "....x.......", 50);
            // A rising roll into the next phrase.
            for (int s = 0; s < 4; ++s)
                score.AddNote({50, at + 3.0 + 0.25 * s, 0.25, 0.45f + 0.18f * static_cast<float>(s), iSnare, 0.0f});
        } else {
            score.AddSteps(iSnare, at, 0.25, "....x.......x...", 50);
        }
        score.AddSteps(iHat, at, 0.25, "xo.ox..oxo.ox..o", 80);
        // The open hat strikes at steps 2, 6, 10 and 14, the off-beats, and the closed pattern
        // above rests at exactly those steps. Change the two strings together, or the hats will
        // sound on top of each other.
        score.AddSteps(iOpenHat, at, 0.25, "..x...x...x...x.", 80, 0.8f);
        // Marks the start of each eight-bar half, including the point where the loop comes round.
        if (b == 0 || b == 8) score.AddNote({80, at, 1.0, 1.0f, iCrash, 0.0f});
    }

    const SynthMix mix{.loop = true, .levelDb = -12.0f, .reverbWet = 0.28f, .reverbRoom = 0.45f};
    return engine::SynthRenderer().Render(std::string(SoundBank::kMusicRoom), score, mix);
}

// ---- effects: one beat is one second --------------------------------------------

SynthScore EffectScore(double seconds) {
    // At 60 beats per minute the length in beats is also the length in seconds, so note starts and
    // lengths in the effects read directly as seconds.
    return Score(60.0, seconds, 7);
}

// Levels an effect by its highest peak. The values passed in this bank run from -6 to -3 dB, about
// 0.5 to 0.71 of full scale, and so stay below the -1 dB ceiling.
SynthMix EffectMix(float peakDb, float reverbWet) {
    return SynthMix{.level = SynthMix::Level::Peak, .levelDb = peakDb, .ceilingDb = -1.0f, .reverbWet = reverbWet,
                    .reverbRoom = 0.3f};
}

engine::AudioClip BuildFoodCandy() {
    SynthScore score = EffectScore(0.11);
    // A round "bloop": a sine gliding up into the note, gone in a tenth of a second.
    const SynthInstrument pop{
        .name = "pop",
        .wave = SynthWave::Sine, .wave2 = SynthWave::Triangle, .wave2Mix = 0.12f, .wave2Semitones = 12.0f,
        .attack = 0.003f, .decay = 0.085f, .sustain = 0.0f, .release = 0.02f,
        .pitchSweepSemitones = -9.0f, .pitchSweepTime = 0.018f,
        .gain = 0.8f,
    };
    int i = score.AddInstrument(pop);
    // Attack and decay take 0.088 s together, so the sound has died away before the note ends at
    // 0.1 s and the clip at 0.11 s, and it is not cut off audibly.
    score.AddNote({SynthScore::NoteNumber("E5"), 0.0, 0.1, 1.0f, i, 0.0f});
    return engine::SynthRenderer().Render(std::string(SoundBank::kFoodCandy), score, EffectMix(-5.0f, 0.0f));
}

engine::AudioClip BuildFoodBottle() {
    SynthScore score = EffectScore(0.45);
    const SynthInstrument chime{
        .name = "chime",
        .wave = SynthWave::Sine, .wave2 = SynthWave::Sine, .wave2Mix = 0.3f, .wave2Semitones = 19.0f,
        .attack = 0.002f, .decay = 0.22f, .sustain = 0.0f, .release = 0.05f,
        .gain = 0.5f, .reverbSend = 0.3f,
    };
    int iChime = score.AddInstrument(chime);

    // The sweep is added to the starting pan, so the noise moves from -0.3 on the left to +0.3 on
    // the right.
    const SynthInstrument sparkle{
        .name = "sparkle",
        .wave = SynthWave::Noise,
        .attack = 0.04f, .decay = 0.28f, .sustain = 0.0f, .release = 0.05f,
        .highPassHz = 8000.0f,
        .gain = 0.12f, .pan = -0.3f, .panSweep = 0.6f,
    };
    int iSparkle = score.AddInstrument(sparkle);

    // A quick rising major arpeggio, alternating sides.
    const char* notes[] = {"C6", "E6", "G6", "C7"};
    // The notes start at 0, 0.05, 0.1 and 0.15 s and overlap, each a little softer: 1.0, 0.92,
    // 0.84, 0.76. The last ends at 0.27 s plus a 0.05 s release, which leaves about 0.13 s of the
    // clip for the reverb.
    for (int n = 0; n < 4; ++n)
        score.AddNote({SynthScore::NoteNumber(notes[n]), 0.05 * n, 0.12, 1.0f - 0.08f * static_cast<float>(n), iChime,
                       (n % 2 == 0) ? -0.25f : 0.25f});
    score.AddNote({SynthScore::NoteNumber("C7"), 0.0, 0.2, 1.0f, iSparkle, 0.0f});
    SynthMix mix = EffectMix(-3.0f, 0.2f);
    mix.fadeOutSeconds = 0.06; // lets the reverb settle instead of stopping dead
    return engine::SynthRenderer().Render(std::string(SoundBank::kFoodBottle), score, mix);
}

engine::AudioClip BuildMenuClick() {
    SynthScore score = EffectScore(0.05);
    const SynthInstrument tick{
        .name = "tick",
        .wave = SynthWave::Sine,
        .attack = 0.0005f, .decay = 0.03f, .sustain = 0.0f, .release = 0.01f,
        .pitchSweepSemitones = 12.0f, .pitchSweepTime = 0.004f,
        .gain = 0.7f,
    };
    int iTick = score.AddInstrument(tick);

    const SynthInstrument click{
        .name = "click",
        .wave = SynthWave::Noise,
        .attack = 0.0003f, .decay = 0.012f, .sustain = 0.0f, .release = 0.005f,
        .highPassHz = 3000.0f,
        .gain = 0.35f,
    };
    int iClick = score.AddInstrument(click);

    // Both layers start together: the noise gives the sharp edge and the sine the pitch. With
    // their releases they end at 0.03 s and 0.015 s, inside the 0.05 s clip.
    score.AddNote({SynthScore::NoteNumber("B6"), 0.0, 0.02, 1.0f, iTick, 0.0f});
    score.AddNote({SynthScore::NoteNumber("C6"), 0.0, 0.01, 1.0f, iClick, 0.0f});
    return engine::SynthRenderer().Render(std::string(SoundBank::kMenuClick), score, EffectMix(-6.0f, 0.0f));
}

engine::AudioClip BuildTransition() {
    SynthScore score = EffectScore(0.45);
    // Noise whose filter opens and closes with the swell, drifting left to right.
    const SynthInstrument whoosh{
        .name = "whoosh",
        .wave = SynthWave::Noise,
        .attack = 0.2f, .decay = 0.22f, .sustain = 0.0f, .release = 0.05f,
        .lowPassHz = 250.0f, .lowPassEnvHz = 3200.0f, .lowPassTwoPole = true, .highPassHz = 120.0f,
        .gain = 0.8f, .pan = -0.5f, .panSweep = 1.0f, .reverbSend = 0.2f,
    };
    int i = score.AddInstrument(whoosh);
    // The 0.4 s note and the 0.05 s release fill the 0.45 s clip exactly. Lengthen one and the
    // clip has to grow with it.
    score.AddNote({60, 0.0, 0.4, 1.0f, i, 0.0f});
    return engine::SynthRenderer().Render(std::string(SoundBank::kTransition), score, EffectMix(-6.0f, 0.25f));
}

} // namespace

namespace {

// A clip is made by this program's code from its name: kept under both.
uint64_t ClipKey(std::string_view name) {
    // The sample rate and channel count go into the key, so a change to either gives a new key
    // instead of finding a clip in the old format. The program hash does the same for edits to the
    // music.
    const int format[3] = {engine::AudioClip::kSampleRate, engine::AudioClip::kChannels, 1};
    uint64_t key = engine::FileCache::Hash(name, engine::FileCache::ProgramHash());
    return engine::FileCache::Hash(format, sizeof format, key);
}

// Reads what LoadOrBuild stores: three 32-bit header values, 12 bytes in all, followed by 16-bit
// samples. Anything that does not fit gives nullopt, and the caller then synthesises the clip
// again.
std::optional<engine::AudioClip> Unpack(std::string_view name, const std::vector<uint8_t>& bytes) {
    uint32_t head[3]; // sample rate, channels, loop
    // The size is compared first because the subtraction is unsigned and would wrap round for a
    // shorter entry. Then 15 bytes fail, with 3 left over after the header, while 16 bytes pass as
    // two samples.
    if (bytes.size() < sizeof head || (bytes.size() - sizeof head) % sizeof(int16_t) != 0) return std::nullopt;
    std::memcpy(head, bytes.data(), sizeof head);
    if (head[0] != static_cast<uint32_t>(engine::AudioClip::kSampleRate) ||
        head[1] != static_cast<uint32_t>(engine::AudioClip::kChannels) || head[2] > 1)
        return std::nullopt;
    std::vector<int16_t> samples((bytes.size() - sizeof head) / sizeof(int16_t));
    // The samples are copied rather than read in place, since a byte buffer may not be treated as
    // an array of int16_t.
    std::memcpy(samples.data(), bytes.data() + sizeof head, samples.size() * sizeof(int16_t));
    // Stereo samples come in pairs, so an odd count would end in half a frame and is refused.
    if (samples.size() % engine::AudioClip::kChannels != 0) return std::nullopt;
    return engine::AudioClip(std::string(name), static_cast<int>(head[0]), static_cast<int>(head[1]),
                             std::move(samples), head[2] == 1);
}

// The clip from the shared file cache when it holds it, else synthesised (and kept there).
engine::AudioClip LoadOrBuild(std::string_view name) {
    const engine::FileCache* cache = engine::FileCache::Current();
    // Without a current cache the clip is simply synthesised on each start.
    if (!cache) return SoundBank::Build(name);
    const uint64_t key = ClipKey(name);
    if (auto bytes = cache->Load("clip", key)) {
        // The clip lives inside the optional, so without the move returning it would copy all its
        // samples.
        if (auto clip = Unpack(name, *bytes)) return std::move(*clip);
        engine::Log().warn("SoundBank: the kept clip {} is not a clip; it is made again", name);
    }
    engine::AudioClip clip = SoundBank::Build(name);
    // An empty clip, such as Build returns for an unknown name, is not kept, so a failure is not
    // served from the cache on later runs.
    if (clip.Empty()) return clip;
    // The order and width of these fields must match what Unpack reads. Both sides copy raw
    // memory, so the values are in the machine's own byte order.
    const uint32_t head[3] = {static_cast<uint32_t>(clip.SampleRate()), static_cast<uint32_t>(clip.Channels()),
                              clip.IsLoop() ? 1u : 0u};
    std::vector<uint8_t> bytes(sizeof head + clip.Samples().size() * sizeof(int16_t));
    std::memcpy(bytes.data(), head, sizeof head);
    std::memcpy(bytes.data() + sizeof head, clip.Samples().data(), clip.Samples().size() * sizeof(int16_t));
    cache->Store("clip", key, bytes);
    return clip;
}

} // namespace

SoundBank::SoundBank() {
    // All clips are loaded here, in the order of Names(), so Get does no synthesis later. Callers
    // share one read-only copy of each clip.
    for (std::string_view name : Names()) _clips.push_back(std::make_shared<const engine::AudioClip>(LoadOrBuild(name)));
}

std::shared_ptr<const engine::AudioClip> SoundBank::Get(std::string_view name) const {
    // The list is short, so a plain search is enough. The returned pointer shares ownership, and
    // the clip stays alive even if the bank is destroyed first.
    for (const auto& clip : _clips)
        if (clip->Name() == name) return clip;
    engine::Log().error("SoundBank: no clip named '{}'", name);
    return nullptr;
}

const std::vector<std::string_view>& SoundBank::Names() {
    // Built once, on the first call. The views point at string literals and so stay valid for the
    // whole run.
    static const std::vector<std::string_view> names = {kMusicHall,  kMusicRoom, kFoodCandy,
                                                        kFoodBottle, kMenuClick, kTransition};
    return names;
}

engine::AudioClip SoundBank::Build(std::string_view name) {
    if (name == kMusicHall) return BuildMusicHall();
    if (name == kMusicRoom) return BuildMusicRoom();
    if (name == kFoodCandy) return BuildFoodCandy();
    if (name == kFoodBottle) return BuildFoodBottle();
    if (name == kMenuClick) return BuildMenuClick();
    if (name == kTransition) return BuildTransition();
    engine::Log().error("SoundBank: unknown clip '{}'", name);
    // The empty clip still carries the requested name. A name listed in Names() without a branch
    // above would therefore be found by Get as an empty clip, not as null.
    return engine::AudioClip(std::string(name), engine::AudioClip::kSampleRate, engine::AudioClip::kChannels, {},
                             false);
}

} // namespace Arvella
