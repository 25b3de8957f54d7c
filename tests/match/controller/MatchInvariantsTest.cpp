// The invariant check that the soak tests and the simulator lean on finds each kind of fault.
#include "match/controller/WorldFixture.h"

#include "arena/MonoPoolSnake.h"
#include "match/SnakeNode.h"

#include <functional>
#include <string>

using namespace Arvella;
using MatchInvariantsTest = testutil::WorldFixture;

// Each case gets a world of its own, which is built, played for ten frames, checked to be sound
// and then damaged in one way. No frame runs between the damage and the check, so the report
// describes that damage alone. An empty report means no fault.
TEST_F(MatchInvariantsTest, EachKindOfFaultIsFound) {
    struct Case {
        const char* fault;
        std::function<void(MatchWorld&)> make;
        const char* expected; // a part of the report
    };
    const Case cases[] = {
        {"an id listed twice in a cell",
         [](MatchWorld& m) {
             // Looks for the first cell that holds food. Were there none, nothing would be damaged
             // and the case would fail on an empty report.
             for (int row = 0; row < m.region->Rows(); ++row)
                 for (int col = 0; col < m.region->Cols(); ++col)
                     if (const SpatialGrid::Entries& entries = m.region->GetFoodsInRegion(row, col); !entries.empty()) {
                         m.region->AddNodeInRegion(MapRegionType::REGION_TYPE_FOOD, entries.front().id, row, col);
                         return;
                     }
         },
         "twice in cell"},
        {"a segment in play that its pool counts as idle",
         [](MatchWorld& m) { m.pools->objCache.find("Skin1")->second.PushBack(&m.builder->snakes[1]->Segment(4)->GetNode()); },
         "idle and in use"},
        {"a segment taken out of its snake", [](MatchWorld& m) { MonoPoolSnake::DeSpawn(&m.builder->snakes[1]->Segment(4)->GetNode()); },
         "has 8 segments"},
        {"a snake moved behind its grid records' back",
         [](MatchWorld& m) {
             engine::Node& n = m.builder->snakes[2]->GetNode();
             // The watcher goes first, so that the grid is not told of the move that follows and
             // its records become stale.
             n.SetWorldWatcher(nullptr);
             n.SetLocalPosition(n.LocalPosition() + glm::vec3(0.5f, 0.0f, 0.0f));
         },
         "placement"},
        {"a snake listed twice", [](MatchWorld& m) { m.builder->snakes.push_back(m.builder->snakes[3]); }, "listed twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Build();
        w.game->GameStart(PlayMold::Endless);
        Frames(10);
        ASSERT_EQ(Invariants(), "");
        c.make(w);
        EXPECT_NE(Invariants().find(c.expected), std::string::npos) << Invariants();
        // Build constructs the next scene before its assignment would drop the old one, so the
        // damaged world is destroyed here first.
        scene.reset();
    }
}
