/*
 * Collects a piece of music as two growing lists, instruments and notes. Phrase texts and
 * drum-step texts are cut into single notes here, and each of those goes through AddNote, the one
 * gate that checks a note before it is kept. AddNote compares the instrument index with the list
 * as it stands, so an instrument has to be added before the notes that name it. Bad input is
 * logged and costs a note or a rest, never the rest of the text. Notes stay in the order they were
 * added, not in order of time.
 */
#include "engine/audio/SynthScore.h"

#include "engine/core/Log.h"

#include <charconv>
#include <cstdlib>
#include <cmath>
#include <string>

namespace engine {

namespace {

// Succeeds only when strtod consumes the whole text and the value is finite, so "1.5x" and "inf"
// fail. On failure `out` keeps its old value. The copy also supplies the terminating null that
// strtod needs and a string_view does not promise.
bool ParseDouble(std::string_view text, double& out) {
    if (text.empty()) return false;
    std::string copy(text); // from_chars for doubles is not everywhere yet; strtod is
    char* end = nullptr;
    double v = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

} // namespace

int SynthScore::AddInstrument(SynthInstrument instrument) {
    _instruments.push_back(std::move(instrument));
    return static_cast<int>(_instruments.size()) - 1;
}

void SynthScore::AddNote(const SynthNote& note) {
    if (note.instrument < 0 || note.instrument >= static_cast<int>(_instruments.size())) {
        Log().error("SynthScore: note for unknown instrument {} dropped", note.instrument);
        return;
    }
    // The negated comparisons also catch NaN, which would slip through `lengthBeats <= 0.0`.
    if (note.midi < 0 || note.midi > 127 || !(note.lengthBeats > 0.0) || !(note.startBeat >= 0.0)) {
        Log().error("SynthScore: bad note (midi {}, start {}, length {}) dropped", note.midi, note.startBeat,
                    note.lengthBeats);
        return;
    }
    _notes.push_back(note);
}

double SynthScore::AddPhrase(int instrument, double startBeat, std::string_view phrase, float velocity,
                             float pan, int transpose) {
    double beat = startBeat;
    double length = 1.0;
    size_t pos = 0;
    while (pos < phrase.size()) {
        while (pos < phrase.size() && (phrase[pos] == ' ' || phrase[pos] == '|' || phrase[pos] == '\n')) ++pos;
        if (pos >= phrase.size()) break;
        size_t end = pos;
        while (end < phrase.size() && phrase[end] != ' ' && phrase[end] != '|' && phrase[end] != '\n') ++end;
        std::string_view token = phrase.substr(pos, end - pos);
        pos = end;

        float noteVelocity = velocity;
        if (size_t at = token.find('@'); at != std::string_view::npos) {
            double v = 0.0;
            if (ParseDouble(token.substr(at + 1), v)) noteVelocity = velocity * static_cast<float>(v);
            else Log().error("SynthScore: bad velocity in '{}'", token);
            token = token.substr(0, at);
        }
        if (size_t slash = token.find('/'); slash != std::string_view::npos) {
            double v = 0.0;
            // `length` lives outside the loop, which is what carries it on to later tokens. A bad
            // or non-positive length leaves the previous one in force.
            if (ParseDouble(token.substr(slash + 1), v) && v > 0.0) length = v;
            else Log().error("SynthScore: bad length in '{}'", token);
            token = token.substr(0, slash);
        }
        if (token != "r" && token != "-") {
            size_t start = 0;
            // `<=` lets a trailing '+' yield an empty last name, so "C4+" plays C4 and logs the
            // missing note instead of passing silently.
            while (start <= token.size()) {
                size_t plus = token.find('+', start);
                std::string_view name =
                    token.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start);
                int midi = NoteNumber(name);
                // NoteNumber judges the name before transposing; AddNote then drops a pitch that
                // the transposition pushed outside 0..127.
                if (midi < 0) Log().error("SynthScore: bad note '{}' in phrase, played as a rest", name);
                else AddNote({midi + transpose, beat, length, noteVelocity, instrument, pan});
                if (plus == std::string_view::npos) break;
                start = plus + 1;
            }
        }
        // Chords, rests and bad tokens all move time on by one length, so a mistake does not shift
        // the notes after it.
        beat += length;
    }
    return beat;
}

void SynthScore::AddSteps(int instrument, double startBeat, double stepBeats, std::string_view steps, int midi,
                          float velocity) {
    double beat = startBeat;
    for (char c : steps) {
        // Spaces and bars are only for reading and take no time; every other character, even a bad
        // one, takes one step.
        if (c == ' ' || c == '|') continue;
        if (c == 'x' || c == 'X') AddNote({midi, beat, stepBeats, velocity, instrument, 0.0f});
        else if (c == 'o') AddNote({midi, beat, stepBeats, velocity * 0.55f, instrument, 0.0f});
        else if (c != '.') Log().error("SynthScore: bad step '{}' played as a rest", c);
        beat += stepBeats;
    }
}

int SynthScore::NoteNumber(std::string_view name) {
    if (name.empty()) return -1;
    if (name[0] >= '0' && name[0] <= '9') {
        int value = -1;
        auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
        if (ec != std::errc() || ptr != name.data() + name.size() || value > 127) return -1;
        return value;
    }
    // Semitones above C within the octave, starting at A because the index is `letter - 'A'`.
    static constexpr int kOffsets[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    char letter = name[0];
    if (letter >= 'a' && letter <= 'g') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'G') return -1;
    int semitone = kOffsets[letter - 'A'];
    size_t pos = 1;
    // Accidentals add up, and a 'b' after the letter is a flat, so "bb2" is B flat: 11 - 1 = 10,
    // and (2 + 1) * 12 + 10 = 46.
    while (pos < name.size() && (name[pos] == '#' || name[pos] == 'b')) {
        semitone += name[pos] == '#' ? 1 : -1;
        ++pos;
    }
    std::string_view octaveText = name.substr(pos);
    bool negative = !octaveText.empty() && octaveText[0] == '-';
    if (negative) octaveText.remove_prefix(1);
    int octave = 0;
    auto [ptr, ec] = std::from_chars(octaveText.data(), octaveText.data() + octaveText.size(), octave);
    if (octaveText.empty() || ec != std::errc() || ptr != octaveText.data() + octaveText.size()) return -1;
    if (negative) octave = -octave;
    int midi = (octave + 1) * 12 + semitone;
    // The range runs from "C-1" (0) to "G9" (127). The octave belongs to the letter, so "Cb4" is
    // 59, just under C4.
    return midi >= 0 && midi <= 127 ? midi : -1;
}

// Equal temperament around A4 (69) at 440 Hz: 12 more semitones double the frequency, and 60 gives
// about 261.6 Hz.
double SynthScore::Frequency(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

} // namespace engine
