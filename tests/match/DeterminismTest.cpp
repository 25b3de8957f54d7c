// The same seed and clock start give the same match, whatever the addresses of the objects.
#include "match/MatchFixture.h"

#include <sstream>

using namespace Arvella;

namespace {
// Plays eight snakes for a fixed number of steps and returns a summary as text. What outlives a
// match (clock, preference store, random seed, Food's static fields) is set first, or a second run
// in the same process would start from the first one's leftovers.
std::string RunMatch(uint64_t seed) {
    auto previousClock = engine::Clock::SetCurrent(std::make_unique<engine::SimulatedClock>());
    auto previousStore = engine::PreferenceStore::SetCurrent(nullptr);
    engine::Random::Current().Seed(seed);
    MapInfo::Init(34);
    Food::lastFlyScore = Food::lastAudioCandy = 0;
    std::ostringstream out;
    {
        // The inner scope destroys the scene before the previous store and clock are put back.
        engine::Scene scene;
        MatchTemplates::Register(scene);
        engine::Node* poolNode = scene.CreateNode("Pools");
        // The node stays inactive until objList is filled, so that the pools have their keys when
        // they are switched on.
        poolNode->SetActive(false);
        auto* pools = poolNode->AddComponent<MonoPools>();
        pools->objList = MatchTemplates::Keys();
        poolNode->SetActive(true);
        auto* region = scene.CreateNode("Region")->AddComponent<MapRegion>();
        region->Init();
        testutil::FakeGame game;
        game.playing = true;
        region->game = &game;
        region->BuildOriginal();

        std::vector<SnakeObj*> snakes;
        for (int i = 0; i < 8; ++i) {
            auto skin = std::make_shared<SnakeSkin>(SnakeSkin::Default());
            engine::Node* root = MonoPoolSnake::SpawnSnakeObj(*pools, skin, 9);
            root->SetPosition({static_cast<float>(i % 4) * 6.0f - 9.0f, static_cast<float>(i / 4) * 6.0f - 3.0f, 0.0f});
            auto* s = root->GetComponent<SnakeObj>();
            // Segments are registered after the root is placed, so that they go into the cells
            // where they really lie.
            for (int k = 0; k < s->SegmentCount(); ++k)
                region->RefreshNodeRegion(MapRegionType::REGION_TYPE_SNAKE, *s->Segment(k));
            s->PlayStart();
            snakes.push_back(s);
        }
        for (int step = 0; step < 1500; ++step) {
            // i-- > 0 visits 7 down to 0 without wrapping the unsigned index; the order is fixed
            // because one snake's step can affect the next.
            for (size_t i = snakes.size(); i-- > 0;)
                if (!snakes[i]->IsDefeated()) snakes[i]->SnakeObjUpdate();
            scene.Frame(0.02f);
        }
        for (SnakeObj* s : snakes) {
            out << s->IsDefeated() << ' ' << s->score << ' ' << s->nutrition << ' ' << s->SegmentCount();
            // A defeated snake has given up its segments, so no head position is printed for it.
            if (!s->IsDefeated()) {
                const glm::vec3 h = s->head()->GetPosition();
                out << ' ' << h.x << ' ' << h.y;
            }
            out << '\n';
        }
        int food = 0;
        for (auto& column : region->items)
            for (auto* item : column) food += item->FoodCount();
        out << "food " << food << '\n';
    }
    engine::PreferenceStore::SetCurrent(std::move(previousStore));
    engine::Clock::SetCurrent(std::move(previousClock));
    return out.str();
}
} // namespace

TEST(MatchDeterminism, SameSeedSameMatch) {
    const std::string first = RunMatch(42);
    const std::string second = RunMatch(42);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, RunMatch(43)) << "the seed matters";
    // Something happened: some snake scored.
    EXPECT_NE(first.find_first_of("123456789"), std::string::npos);
}

// One seeded match's summary, fixed: a change to the rules shows here, and a rule changed on
// purpose updates it on purpose.
TEST(MatchDeterminism, OneSeededMatchKeepsItsSummary) {
    // The fifth row, 1 626 24 0, reads: defeated, score 626, nutrition 24, no segments, hence no
    // position. Coordinates have six significant digits, the stream's default.
    const std::string expected =
        "0 3944 36 33 -33.8438 -11.2902\n0 1402 2 32 3.60456 -6.58686\n0 1216 12 29 -27.4228 30.6648\n"
        "0 5472 38 31 -10.4025 4.56083\n1 626 24 0\n0 4572 28 33 -17.5529 51.0741\n"
        "0 1268 26 28 12.456 26.4645\n0 4892 16 34 25.3456 27.7284\nfood 1341\n";
    EXPECT_EQ(RunMatch(7), expected);
}
