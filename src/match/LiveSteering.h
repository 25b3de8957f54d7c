#pragma once
// The player's live controls as one steering source. Every control scheme of a match writes
// here (the on-screen joystick, and on a computer the pointer, the keys and a gamepad); the
// match controller takes one step of it per fixed step.
//
// A heading asked for by a device is carried by the next step only: a device that asks
// nothing keeps the snake on the heading it has (a joystick held still, a released key).
// Speeding is held while any device holds it.
#include "match/SteeringInput.h"

#include <cstdint>
#include <optional>

namespace Arvella {

class LiveSteering final : public ISteeringSource {
public:
    enum class Device : uint8_t { Joystick, Pointer, Keyboard, Gamepad };

    // A control scheme that is asked at every step, before the step is taken (the pointer,
    // the keys and a gamepad, whose heading changes as the snake moves).
    class IProducer {
    public:
        virtual ~IProducer() = default;
        virtual void Produce(LiveSteering& into) = 0;
    };
    void SetProducer(IProducer* producer) { _producer = producer; }

    // `from` asks for `heading` (degrees, the match convention); the last ask before a step wins.
    void Steer(Device from, float heading);
    // `from` starts or stops speeding.
    void SetSpeeding(Device from, bool on);
    // A new match: no heading pending and speeding held from before is forgotten (the device
    // has to press again), so every match starts from the same state.
    void Reset();

    SteeringInput NextStep() override;

    // The device that steered or sped last; none before the first input of the run.
    std::optional<Device> Leader() const { return _leader; }
    // How many asks (headings and speeding presses) were made since the run began.
    uint64_t Asks() const { return _asks; }

private:
    static uint8_t Bit(Device d) { return static_cast<uint8_t>(1u << static_cast<unsigned>(d)); }

    IProducer* _producer = nullptr;
    std::optional<float> _pending;
    uint8_t _speeding = 0; // one bit per device
    std::optional<Device> _leader;
    uint64_t _asks = 0;
};

} // namespace Arvella
