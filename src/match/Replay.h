#pragma once
// A recorded match: everything that decides it, so that it can be watched again and proven by
// re-simulation. What the match starts from (simulation version, random state, clock, arena,
// view, the stored values the match reads), the player's steering at every fixed step, the
// decisions taken between steps (revive, clock pauses), a per-step trace of the player's snake
// and the final result.
//
// On disk (ReplayCodec): a 22-byte plain header (signature, format version, simulation version,
// payload sizes), then the zlib-compressed payload. The steering is stored as runs of equal
// steps, each change delta-coded against the previous input.
#include "framework/FoodId.h"
#include "match/PlayMold.h"
#include "match/SteeringInput.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Arvella {

// Bump whenever a rule of the match changes what a recorded match plays like: a replay of
// another simulation version is not re-simulated (it would diverge for that reason alone).
inline constexpr uint32_t SimulationVersion = 1;

// The power-ups whose stored levels a replay carries, in the order of Replay::botLevels.
inline constexpr std::array<FoodId, 6> ReplayBots{FoodId::BotMagnetic,   FoodId::BotMultiply5, FoodId::BotRadar,
                                                  FoodId::BotAccelerate, FoodId::BotAgility,   FoodId::BotEnlarge};

struct ReplayEvent {
    enum class Kind : uint8_t {
        Revive = 1,      // the player took the revive before this step
        ClockPause = 2,  // the Timing clock was paused before this step (a match-end dialog)
        ClockResume = 3, // ... and runs again from this step
        Decline = 4,     // the player declined the revive before this step: the game is over
        Leave = 5,       // the player left the match before this step, without a result
    };
    static constexpr uint8_t LastKind = 5;
    int64_t step = 0; // 1 = the first fixed step of the match
    Kind kind = Kind::Revive;
    bool operator==(const ReplayEvent&) const = default;
};

struct ReplayResult {
    int score = 0;
    int rank = 88;
    int defeats = 0;
    int64_t steps = 0; // fixed steps from the match start until the game was over
    bool operator==(const ReplayResult&) const = default;
};

struct Replay {
    uint32_t simulationVersion = SimulationVersion;
    PlayMold mode = PlayMold::Endless;
    int osVersion = 34;            // the arena class: below 23 the small arena
    int64_t clockStartMillis = 0;  // the match clock at the start
    std::string randomState;       // the shared generator at the start (engine::Random::SaveState)
    float viewHalfWidth = 3.6f;    // the screen's half size the view test uses
    float viewHalfHeight = 6.4f;
    std::string skin;              // the player's stored skin (JSON text)
    std::string nick;              // the player's stored name
    std::array<int, ReplayBots.size()> botLevels{}; // power-up levels, as ReplayBots
    // Timers of the arena carried into the match (name, clock reading).
    std::vector<std::pair<std::string, int64_t>> timers;
    float cameraX = 0.0f, cameraY = 0.0f; // where the view stood
    std::string shownCells;               // '1' for each grid cell shown at the start, column by column
    std::vector<SteeringInput> inputs; // one per fixed step
    std::vector<uint8_t> trace;        // one per fixed step: ReplayTrace of the player's snake
    std::vector<ReplayEvent> events;   // in step order
    ReplayResult result;

    int64_t Steps() const { return static_cast<int64_t>(inputs.size()); }
};

// Why a file is not a replay this build can read.
enum class ReplayStatus {
    Ok,
    Empty,
    Foreign,   // not a replay at all
    Truncated,
    Damaged,
    FutureFormat,
    TooLarge,
    Unopenable,
};

struct ReplayReadResult {
    ReplayStatus status = ReplayStatus::Ok;
    std::string reason; // for the player and the log; empty when Ok
    bool Ok() const { return status == ReplayStatus::Ok; }
};

class ReplayCodec {
public:
    static constexpr std::string_view Signature{"AVREPLAY", 8};
    static constexpr uint16_t FormatVersion = 1;
    static constexpr size_t HeaderSize = 22;
    // Bounds that keep a hostile file from making the reader allocate without end.
    static constexpr size_t MaxFileBytes = 8u << 20;
    static constexpr size_t MaxPayloadBytes = 32u << 20;
    static constexpr int64_t MaxSteps = 2'000'000; // about 11 hours of play
    static constexpr size_t MaxText = 1u << 16;
    static constexpr size_t MaxEvents = 100'000;
    static constexpr size_t MaxTimers = 64;

    static std::string Encode(const Replay& replay);
    // Never throws; on failure `out` is left in an unspecified but valid state.
    static ReplayReadResult Decode(std::string_view bytes, Replay& out);
};

// The per-step trace byte of the player's snake: a hash of its head's position, heading, length
// and score, or 0 while the player has no snake. A re-simulation whose trace differs at a step
// has diverged there.
class ReplayTrace {
public:
    static uint8_t Of(bool hasSnake, float x, float y, float heading, int segments, int score);
};

} // namespace Arvella
