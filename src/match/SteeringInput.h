#pragma once
// What the player asks of their snake for one fixed step, whatever the control scheme:
// a target heading (or none: keep the heading it has) and whether to speed.

namespace Arvella {

struct SteeringInput {
    bool hasHeading = false;
    float heading = 0.0f; // degrees: 0 moves down the screen, 90 right, 180 up, 270 left
    bool speeding = false;

    bool operator==(const SteeringInput&) const = default;
};

// Where the match controller takes the player's input from, once per fixed step of a match
// in play. The live controls are one source; a replay being watched is another.
class ISteeringSource {
public:
    virtual ~ISteeringSource() = default;
    virtual SteeringInput NextStep() = 0;
};

} // namespace Arvella
