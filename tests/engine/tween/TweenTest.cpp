#include "engine/core/Object.h"
#include "engine/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

struct TweenTest : ::testing::Test {
    TweenManager tm;
    float value = 0.0f;
    Tweener<float>* FloatTo(float end, float duration) {
        return tm.To<float>([this] { return value; }, [this](float v) { value = v; }, end, duration);
    }
};

TEST(EaseTest, CurvesAtKnownPoints) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    const Case cases[] = {
        {Ease::Linear, 0.5f, 0.5f},     {Ease::OutQuad, 0.5f, 0.75f},  {Ease::InQuad, 0.5f, 0.25f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::OutCubic, 0.5f, 0.875f}, {Ease::OutBounce, 1.0f, 1.0f},
        {Ease::OutBack, 0.0f, 0.0f},    {Ease::OutElastic, 1.0f, 1.0f}, {Ease::InOutSine, 0.5f, 0.5f},
    };
    for (const auto& c : cases) EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5) << static_cast<int>(c.ease);
    EXPECT_GT(EaseValue(Ease::OutBack, 0.7f), 1.0f) << "back overshoots";
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndEndIsExact) {
    FloatTo(10.0f, 1.0f);
    tm.Update(0.5f, 0.5f);
    EXPECT_NEAR(value, 7.5f, 1e-4);
    tm.Update(0.7f, 0.7f);
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(tm.ActiveCount(), 0u);
}

TEST_F(TweenTest, IntegersRoundHalvesToEven) {
    int v = 0;
    std::vector<int> seen;
    tm.To<int>([&] { return v; }, [&](int x) { v = x; seen.push_back(x); }, 3, 3.0f)->SetEase(Ease::Linear);
    for (int i = 0; i < 3; ++i) tm.Update(0.5f, 0.5f); // 0.5, 1.0, 1.5
    tm.Update(1.0f, 1.0f);                               // 2.5
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 2}));
}

TEST_F(TweenTest, DelayStartValueAndRelative) {
    FloatTo(5.0f, 1.0f)->SetDelay(0.5f)->SetEase(Ease::Linear);
    value = 1.0f; // read when the tween starts, after its delay
    tm.Update(0.4f, 0.4f);
    EXPECT_EQ(value, 1.0f);
    tm.Update(0.6f, 0.6f); // 0.1 s of delay left, 0.5 s of play
    EXPECT_NEAR(value, 3.0f, 1e-4);

    float r = 2.0f;
    static_cast<Tweener<float>*>(tm.To<float>([&] { return r; }, [&](float x) { r = x; }, 3.0f, 1.0f))->SetRelative();
    tm.Update(2.0f, 2.0f);
    EXPECT_EQ(r, 5.0f);
}

TEST_F(TweenTest, LoopsRestartYoyoAndEndlessIncremental) {
    FloatTo(1.0f, 1.0f)->SetEase(Ease::Linear)->SetLoops(3, LoopType::Yoyo);
    tm.Update(1.25f, 1.25f);
    EXPECT_NEAR(value, 0.75f, 1e-4) << "second loop runs backwards";
    tm.Update(1.0f, 1.0f);
    EXPECT_NEAR(value, 0.25f, 1e-4);
    tm.Update(5.0f, 5.0f);
    EXPECT_EQ(value, 1.0f);

    float angle = 0.0f;
    auto* spin = tm.To<float>([&] { return angle; }, [&](float a) { angle = a; }, 90.0f, 1.0f);
    spin->SetRelative()->SetEase(Ease::Linear)->SetLoops(-1, LoopType::Incremental)->SetId(7);
    for (int i = 0; i < 100; ++i) tm.Update(0.25f, 0.25f);
    EXPECT_NEAR(angle, 90.0f * 25, 1e-2) << "keeps turning";
    EXPECT_TRUE(tm.IsTweening(7));
    EXPECT_EQ(tm.Kill(7, true), 1) << "an endless loop can be killed, completing leaves it where it is";
    EXPECT_NEAR(angle, 90.0f * 25, 1e-2);
}

TEST_F(TweenTest, SequenceIntervalsJoinsCallbacksAndCarriedTime) {
    std::vector<std::string> log;
    float b = 0.0f;
    Sequence* s = tm.CreateSequence();
    s->Append(FloatTo(1.0f, 0.25f)->SetEase(Ease::Linear));
    s->Join(tm.To<float>([&] { return b; }, [&](float x) { b = x; }, 2.0f, 0.25f)->SetEase(Ease::Linear));
    s->AppendCallback([&] { log.push_back("after first"); });
    s->AppendInterval(0.5f);
    s->Append(FloatTo(0.0f, 1.0f)->SetEase(Ease::Linear));
    s->InsertCallback(0.1f, [&] { log.push_back("inserted"); });
    s->OnComplete([&] { log.push_back("done"); });
    EXPECT_FLOAT_EQ(s->Duration(), 1.75f);

    tm.Update(0.3f, 0.3f); // past the first step: callbacks in that same update
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(b, 2.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"inserted", "after first"}));
    tm.Update(0.7f, 0.7f); // 1.0: interval over, 0.25 s into the last step
    EXPECT_NEAR(value, 0.75f, 1e-4);
    tm.Update(0.75f, 0.75f);
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(log.back(), "done");
}

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
    int completes = 0, kills = 0;
    FloatTo(4.0f, 1.0f)->SetId(1)->OnComplete([&] { ++completes; })->OnKill([&] { ++kills; });
    tm.Update(0.1f, 0.1f);
    const float partway = value;
    EXPECT_EQ(tm.Kill(1), 1);
    EXPECT_EQ(value, partway);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(tm.Kill(1), 0) << "killing twice is harmless";

    bool called = false;
    Sequence* s = tm.CreateSequence();
    s->SetId(2);
    s->Append(FloatTo(9.0f, 1.0f));
    s->AppendCallback([&] { called = true; });
    s->OnComplete([&] { ++completes; });
    EXPECT_EQ(tm.Kill(2, true), 1);
    EXPECT_EQ(value, 9.0f);
    EXPECT_TRUE(called);
    EXPECT_EQ(completes, 1);
    tm.Update(1.0f, 1.0f);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, UnscaledTweensIgnoreTheTimeScale) {
    float scaled = 0.0f;
    FloatTo(1.0f, 1.0f)->SetUpdate(true)->SetEase(Ease::Linear);
    tm.To<float>([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 1.0f);
    tm.Update(0.0f, 0.5f); // time scale 0
    EXPECT_NEAR(value, 0.5f, 1e-4);
    EXPECT_EQ(scaled, 0.0f);
}

TEST_F(TweenTest, TweenDiesQuietlyWithItsTarget) {
    auto target = std::make_unique<Object>();
    int sets = 0, completes = 0;
    tm.To<float>([] { return 0.0f; }, [&](float) { ++sets; }, 1.0f, 1.0f)
        ->SetTarget(Handle<Object>(target.get()))
        ->OnComplete([&] { ++completes; });
    tm.Update(0.1f, 0.1f);
    const int before = sets;
    target.reset();
    tm.Update(2.0f, 2.0f);
    EXPECT_EQ(sets, before);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(tm.ActiveCount(), 0u);
}

TEST_F(TweenTest, CallbacksMayAddAndKillTweens) {
    float other = 0.0f;
    FloatTo(1.0f, 0.5f)->SetId(3)->OnComplete([&] {
        tm.To<float>([&] { return other; }, [&](float v) { other = v; }, 1.0f, 0.5f)->SetEase(Ease::Linear);
        tm.Kill(4);
    });
    FloatTo(-1.0f, 5.0f)->SetId(4);
    tm.Update(0.5f, 0.5f);
    EXPECT_FALSE(tm.IsTweening(4));
    EXPECT_EQ(other, 0.0f) << "a tween added during an update starts with the next one";
    tm.Update(0.25f, 0.25f);
    EXPECT_NEAR(other, 0.5f, 1e-4);
}

TEST_F(TweenTest, HandleOutlivesTheTween) {
    Handle<Tween> h(FloatTo(1.0f, 0.1f));
    tm.Update(0.2f, 0.2f);
    EXPECT_TRUE(h) << "kept until the next update";
    tm.Update(0.0f, 0.0f);
    EXPECT_FALSE(h);
}

} // namespace
