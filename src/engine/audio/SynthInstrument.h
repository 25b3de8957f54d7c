#pragma once
// The sound of one part: up to two oscillators plus noise, an ADSR, filters, pitch
// movement, level, placement and reverb send. Drums are instruments too (a kick is a
// sine with a fast downward pitch sweep, a hat is high-passed noise).
#include "engine/audio/SynthOscillator.h"

#include <string>

namespace engine {

struct SynthInstrument {
    std::string name;

    SynthWave wave = SynthWave::Sine;
    float waveMix = 1.0f;    // level of the first oscillator
    float pulseWidth = 0.5f; // duty cycle of Square waves
    SynthWave wave2 = SynthWave::Sine;
    float wave2Mix = 0.0f;       // 0 leaves the second oscillator off
    float wave2Semitones = 0.0f; // interval of the second oscillator
    float wave2Cents = 0.0f;     // detune of the second oscillator (chorus)
    float noiseMix = 0.0f;

    float attack = 0.005f; // seconds
    float decay = 0.2f;
    float sustain = 0.7f;
    float release = 0.15f;

    float lowPassHz = 20000.0f;  // base cutoff
    float lowPassEnvHz = 0.0f;   // added to the cutoff in step with the envelope
    bool lowPassTwoPole = false; // two one-poles in a row for a steeper slope
    float highPassHz = 0.0f;     // 0 is off

    float pitchSweepSemitones = 0.0f; // start this far off the note, gliding to it
    float pitchSweepTime = 0.05f;     // time constant of that glide in seconds
    float vibratoHz = 0.0f;
    float vibratoCents = 0.0f;
    float vibratoDelay = 0.2f; // seconds before the vibrato fades in

    float gain = 0.5f;
    float pan = 0.0f;      // -1 left .. 1 right
    float panSweep = 0.0f; // pan moves by this much over the note's sounding time
    float reverbSend = 0.0f;
};

} // namespace engine
