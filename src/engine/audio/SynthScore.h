#pragma once
// A piece of music as data: instruments, timed notes, tempo and length.
//
// Notes can be written one by one or as short phrase texts:
//   AddPhrase(lead, 0, "A4/1 C5/.5 F5/1.5 r/.5 F5/.5 C4+E4+G4/2 D5@0.6")
// Each token is a note name (C4 is MIDI 60; sharps '#', flats 'b'), a MIDI number, or
// 'r' for a rest, optionally joined by '+' into a chord, then '/beats' for the length
// (kept for later tokens until changed) and '@velocity'. Drum lanes are step strings:
//   AddSteps(hat, 0, 0.25, "x.o.x.o.", 42, 0.8)   'x' full, 'o' soft, '.' rest.
#include "engine/audio/SynthInstrument.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

struct SynthNote {
    int midi = 60;
    double startBeat = 0.0;
    double lengthBeats = 1.0; // held time; the release sounds after it
    float velocity = 1.0f;
    int instrument = 0;
    float pan = 0.0f; // added to the instrument's pan
};

class SynthScore {
public:
    double tempoBpm = 120.0;
    // Length of the piece; for a looping piece the point where it wraps to beat 0.
    double lengthBeats = 4.0;
    uint32_t seed = 1; // noise seed, so renders repeat exactly

    int AddInstrument(SynthInstrument instrument);
    // Notes naming an unknown instrument are logged and dropped.
    void AddNote(const SynthNote& note);
    // Adds the phrase from `startBeat` and returns the beat where it ends. Bad tokens
    // are logged and skipped as rests of the current length.
    double AddPhrase(int instrument, double startBeat, std::string_view phrase, float velocity = 1.0f,
                     float pan = 0.0f, int transpose = 0);
    void AddSteps(int instrument, double startBeat, double stepBeats, std::string_view steps, int midi,
                  float velocity = 1.0f);

    double SecondsPerBeat() const { return 60.0 / tempoBpm; }
    double LengthSeconds() const { return lengthBeats * SecondsPerBeat(); }
    const std::vector<SynthInstrument>& Instruments() const { return _instruments; }
    const std::vector<SynthNote>& Notes() const { return _notes; }

    // MIDI number of a note name ("C4" = 60, "F#3", "Bb2") or a plain number; -1 when invalid.
    static int NoteNumber(std::string_view name);
    static double Frequency(double midi);

private:
    std::vector<SynthInstrument> _instruments;
    std::vector<SynthNote> _notes;
};

} // namespace engine
