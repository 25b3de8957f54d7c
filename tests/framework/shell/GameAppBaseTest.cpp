/*
 * Tests the app component as a task queue, a timer and a watcher of the screen size. Post only
 * stores a task; the next scene frame runs what has been stored, in order and on the thread that
 * runs the frame. Delayed calls count frame time, and a changed resolution starts a routine that a
 * subclass can override. Time moves only when a test runs a frame, here 20 ms long.
 */
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/device/Device.h"
#include "framework/GameAppBase.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace engine;
using Arvella::GameAppBase;

namespace {

struct WatchingApp : GameAppBase {
    int orientationChanges = 0;

protected:
    Routine OnOrientationChange() override {
        ++orientationChanges;
        // The co_await is what makes this function a coroutine; without it there would be no
        // Routine to return.
        co_await WaitFrames(1);
    }
};

struct ShellTest : ::testing::Test {
    Scene scene;
    Node* node = scene.CreateNode("GameApp");
    // The order of these members matters: each initialiser uses the one above it.
    GameAppBase* app = node->AddComponent<GameAppBase>();
    std::vector<std::string> trace;

    // The screen size is set through static calls, so it would carry over into the next test.
    void TearDown() override { Device::Reset(); }
    void Frame() { scene.Frame(0.02f); }
};

TEST_F(ShellTest, PostedTasksRunInOrderInTheNextDrain) {
    app->Post([this] { trace.push_back("a"); });
    app->Post([this] { trace.push_back("b"); });
    EXPECT_TRUE(trace.empty());
    Frame();
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b"}));
    Frame();
    EXPECT_EQ(trace.size(), 2u) << "each task runs once";
}

TEST_F(ShellTest, ATaskPostedByATaskWaitsForTheNextFrame) {
    app->Post([this] {
        trace.push_back("first");
        // Queued while the batch is running, so it belongs to the next one. A task that keeps
        // posting itself therefore cannot hold up a frame forever.
        app->Post([this] { trace.push_back("second"); });
    });
    Frame();
    EXPECT_EQ(trace, (std::vector<std::string>{"first"}));
    Frame();
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "second"}));
}

TEST_F(ShellTest, AThrowingTaskIsLoggedAndTheBatchGoesOn) {
    LogCapture log;
    app->Post([] { throw std::runtime_error("broken task"); });
    // Not a std::exception, so there is no message to log and it takes a separate path.
    app->Post([] { throw 42; });
    app->Post([this] { trace.push_back("after"); });
    Frame();
    EXPECT_TRUE(log.Contains("exception: broken task"));
    EXPECT_TRUE(log.Contains("unknown type"));
    EXPECT_EQ(trace, (std::vector<std::string>{"after"}));
}

TEST_F(ShellTest, OtherThreadsMayPost) {
    // A plain int is enough: the posting threads only queue, and the tasks that change it run one
    // after another in the frame. Four threads with 250 tasks each give 1000.
    int ran = 0;
    const auto mainThread = std::this_thread::get_id();
    bool allOnMain = true;
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&] {
            for (int i = 0; i < 250; ++i)
                app->Post([&] {
                    ++ran;
                    allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
                });
        });
    for (auto& p : posters) p.join();
    Frame();
    EXPECT_EQ(ran, 1000);
    EXPECT_TRUE(allOnMain);
}

TEST_F(ShellTest, PostDelayedIgnoresTheUpdateFlag) {
    for (bool update : {true, false}) {
        int ran = 0;
        app->PostDelayed(0.5f, [&ran] { ++ran; }, update);
        for (int i = 0; i < 20; ++i) Frame(); // 0.4 s
        EXPECT_EQ(ran, 0) << "update " << update;
        // Six more frames make 0.52 s, just past the delay.
        for (int i = 0; i < 6; ++i) Frame();
        EXPECT_EQ(ran, 1) << "update " << update;
    }
}

TEST_F(ShellTest, InvokeDelayReturnsARoutineThatStartsWhenTheCallerSaysSo) {
    int ran = 0;
    Routine routine = app->InvokeDelay(0.1f, [&ran] { ++ran; });
    // Ten frames are 0.2 s, twice the delay, yet nothing runs because time counts only from
    // StartRoutine. After it, four frames give 0.08 s and two more give 0.12 s.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(ran, 0) << "not started yet";
    app->StartRoutine(std::move(routine));
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(ran, 0);
    for (int i = 0; i < 2; ++i) Frame();
    EXPECT_EQ(ran, 1);
}

struct ResolutionCase {
    int width, height;
    int changes;
};

TEST_F(ShellTest, ResolutionChangesStartTheOrientationRoutine) {
    // Removes the fixture's own app, leaving WatchingApp to react to the size.
    scene.Destroy(node);
    Device::SetScreenSize(1080, 1920);
    auto* watching = scene.CreateNode("Watching")->AddComponent<WatchingApp>();
    // Runs once before the cases, so the starting size is not counted as a change.
    Frame();
    EXPECT_EQ(watching->GetResolution(), std::make_pair(1080, 1920));
    // Each size is compared with the one in the row before: the same, then a new width, a new
    // height, and both at once.
    for (ResolutionCase c : {ResolutionCase{1080, 1920, 0}, {1200, 1920, 1}, {1200, 2400, 1}, {1080, 1920, 1}}) {
        watching->orientationChanges = 0;
        Device::SetScreenSize(c.width, c.height);
        Frame();
        // The second frame lets the routine get past its one-frame wait, so none is left running
        // at the end.
        Frame();
        EXPECT_EQ(watching->orientationChanges, c.changes) << c.width << "x" << c.height;
        EXPECT_EQ(watching->GetResolution(), std::make_pair(c.width, c.height));
    }
    EXPECT_EQ(scene.RunningRoutineCount(), 0u) << "the base routine ends after one frame";
}

} // namespace
