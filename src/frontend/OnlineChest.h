#pragma once
// The timed chest of the home screen. It counts down and then offers a chest; the waits and
// rewards grow with every chest opened in this run (31 s / 50 coins up to 601 s / 200 coins)
// and start again at the first chest on every launch. The time the next chest is due is a
// clock reading, so the wait goes on while the home screen is hidden; the on-screen
// countdown runs on frame time and is set again from the clock whenever the widget shows.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Node.h"

#include <array>
#include <cstdint>

namespace Arvella {

class UIAtlas;
class UIButton;

class OnlineChest : public engine::Component {
public:
    static constexpr std::array<int, 4> DataTime{31, 91, 301, 601};   // seconds
    static constexpr std::array<int, 4> DataReward{50, 100, 150, 200}; // coins
    // When the next chest is due, in clock milliseconds; 999 or less: not scheduled yet.
    static inline int64_t RewardTime = 0;

    UIButton* button = nullptr;  // pressable only while a chest is available
    UIAtlas* lblTimer = nullptr; // the countdown
    engine::Node* reward = nullptr; // shown while a chest is available

    // The wait and the reward of the next chest (the last entries repeat).
    static int GetDataTime();
    static int GetDataReward();
    // Chests opened (and their dialogs closed) in this run.
    static int DataIndex() { return dataIndex; }
    // Back to the first chest, not scheduled: the state of a fresh launch.
    static void ResetRun();

    // Whole seconds left on the countdown.
    int timer() const { return static_cast<int>(timerTime); }
    float TimerTime() const { return timerTime; }

    // Sets the widget's state from the clock: counting down, or a chest available.
    void CheckRewardTime();
    void OnTimerStart();
    void OnTimerOver();
    void OnBtnChest();
    // The chest dialog closed after its chest was opened: schedule the next chest.
    void OnRewardDismiss();

    void Start() override;
    void OnEnable() override;
    void Update() override;

private:
    static inline int dataIndex = 0;
    static constexpr float OverDelay = 0.5f; // the chest shows this long after the count hits 0

    void SetTimerText(int seconds);
    engine::Routine DelayedOver();

    float timerTime = 0.0f;
    engine::RoutineId _overRoutine = 0;
};

} // namespace Arvella
