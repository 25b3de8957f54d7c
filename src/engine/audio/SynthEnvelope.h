#pragma once
// ADSR envelope, one value per sample. Attack rises linearly; decay and release fall
// exponentially and are shaped to reach silence exactly (no final step), so a note
// can end anywhere without a click.
namespace engine {

class SynthEnvelope {
public:
    // Times in seconds; `sustain` is a level in [0, 1]. With sustain 0 the note dies
    // away after the decay even while held (plucks, drums).
    SynthEnvelope(float attack, float decay, float sustain, float release, float sampleRate);

    // Starts the release from wherever the envelope is.
    void NoteOff();
    float Next() {
        switch (_stage) {
        case Stage::Attack:
            _level += _attackStep;
            if (_level >= 1.0f) {
                _level = 1.0f;
                _stage = Stage::Decay;
            }
            break;
        case Stage::Decay: NextDecay(); break;
        case Stage::Sustain: break;
        case Stage::Release:
            _level = -kOvershoot + (_level + kOvershoot) * _releaseCoef;
            if (_level <= 0.0f) {
                _level = 0.0f;
                _stage = Stage::Done;
            }
            break;
        case Stage::Done: _level = 0.0f; break;
        }
        return _level;
    }
    // True once the envelope has fallen silent for good.
    bool Done() const { return _stage == Stage::Done; }
    float Level() const { return _level; }

private:
    enum class Stage { Attack, Decay, Sustain, Release, Done };
    // The exponential segments aim a little past their target, so they cross it in
    // finite time instead of creeping towards it forever.
    static constexpr float kOvershoot = 0.002f;

    void NextDecay() {
        float target = _sustain > 0.0f ? _sustain : -kOvershoot;
        _level = target + (_level - target) * _decayCoef;
        if (_sustain > 0.0f) {
            if (_level <= _sustain * (1.0f + kOvershoot)) {
                _level = _sustain;
                _stage = Stage::Sustain;
            }
        } else if (_level <= 0.0f) {
            _level = 0.0f;
            _stage = Stage::Done;
        }
    }

    Stage _stage = Stage::Attack;
    float _level = 0.0f;
    float _attackStep;
    float _decayCoef;
    float _releaseCoef;
    float _sustain;
};

} // namespace engine
