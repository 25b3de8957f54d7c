/*
 * Fills the arena with snakes and keeps it filled: OnGameStart builds the player and then the
 * lattice, FixedUpdate drives them, and a defeat returns through OnDeSpawn into ReBorn. The three
 * building paths share Spawn and Place and then add to `snakes`, the list that the update walk,
 * the nickname check and the top list all read. Draws come from the current engine::Random in a
 * fixed order, so adding, dropping or swapping one shifts those after it. AIReset ends the cycle
 * by pooling the snakes and clearing the list.
 */
#include "match/BuilderAI.h"

#include "arena/ISnakeCatalog.h"
#include "arena/MapInfo.h"
#include "arena/MapRegion.h"
#include "arena/MonoPoolSnake.h"
#include "arena/SnakeSkin.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/ui/Image.h"
#include "framework/StorageSnake.h"
#include "match/SnakeAssembly.h"
#include "match/SnakeCamera.h"
#include "match/SnakeData.h"
#include "match/SnakeGame.h"
#include "match/SnakeNode.h"
#include "match/SnakeObj.h"
#include "match/SnakeTopPlayers.h"

#include <algorithm>

namespace Arvella {

const std::vector<std::string>& BuilderAI::node1() { return SnakeSkin::Node1(); }

const std::vector<std::string>& BuilderAI::node2() {
    static const std::vector<std::string> list{"Skin20,Skin20,Skin21,Skin21"};
    return list;
}

void BuilderAI::Awake() {
    _ins = this;
    ISnakePopulation::SetCurrent(this);
    snakes.reserve(64);
    // Names that were set before Awake are kept; the text is cut here only when there are none.
    if (nicks.empty()) SetNickAsset(nickAsset);
}

// Each registration is cleared only if it still points here, so a builder that has since taken
// over keeps its place.
void BuilderAI::OnDestroy() {
    if (_ins == this) _ins = nullptr;
    if (ISnakePopulation::Current() == this) ISnakePopulation::SetCurrent(nullptr);
}

void BuilderAI::SetNickAsset(const std::string& text) {
    nickAsset = text;
    nicks.clear();
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        // The piece after the last comma is added before the loop ends, so "a,,b" gives "a", ""
        // and "b", and a text without a comma gives one name.
        nicks.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
}

// Gives null when there are no pools or the pool yields no root, so callers check the result
// before using it.
SnakeObj* BuilderAI::Spawn(const std::shared_ptr<SnakeSkin>& skin) {
    MonoPools* pools = MonoPoolSnake::Pools();
    if (!pools) return nullptr;
    engine::Node* root = MonoPoolSnake::SpawnSnakeObj(*pools, skin, 9);
    return root ? root->GetComponent<SnakeObj>() : nullptr;
}

void BuilderAI::Place(SnakeObj& s, glm::vec2 at) {
    s.GetNode().SetPosition({at.x, at.y, 0.0f});
    MapRegion* region = MapRegion::Ins();
    if (!region) return;
    // Moving the root shifts the body, so each segment's region entry is refreshed to match the
    // new place. Without a map region only the move happens.
    for (int i = 0; i < s.SegmentCount(); ++i)
        if (SnakeNode* seg = s.Segment(i)) region->RefreshNodeRegion(MapRegionType::REGION_TYPE_SNAKE, *seg);
}

void BuilderAI::OnGameStart() {
    snakes.clear();
    BuildCharacter();
    // The lattice: every even point of the 20-unit grid inside the arena.
    const int a = MapInfo::NodeArea;
    const float d = static_cast<float>(MapInfo::NodeDistance);
    engine::Random& rnd = engine::Random::Current();
    for (int i = 1 - a; i <= a - 1; ++i) {
        for (int j = 1 - a; j <= a - 1; ++j) {
            // The remainder of a negative odd number is -1, so the test against 0 also works left
            // of and below the centre: -3 is skipped and -2 is kept.
            if (i % 2 != 0 || j % 2 != 0) continue;
            SnakeObj* s = BuildOneRandom({static_cast<float>(i) * d, static_cast<float>(j) * d});
            if (!s) continue;
            s->PlayStart();
            s->score += rnd.Range(0, 10000);
            // Marks the snakes of the middle column from its lower end up to j = 2 as hard; the
            // other columns keep their flag.
            if (i == 0 && j <= 2) s->isHard = true;
        }
    }
}

void BuilderAI::BuildCharacter() {
    auto skin = std::make_shared<SnakeSkin>(SnakeSkin::FromStored(StorageSnake::GetCharacter()));
    SnakeObj* s = Spawn(skin);
    if (!s) {
        engine::Log().error("BuildCharacter: the player's snake could not be built");
        return;
    }
    // The player starts from the score held in SnakeData, whereas lattice snakes get a random
    // amount added.
    s->score = SnakeData::Ins().score;
    s->roleName = StorageSnake::GetNick();
    if (game) game->SetCharacter(s);
    s->isCharacter = true;
    Place(*s, {-3.0f, 0.0f});
    // The player's dot on the small map is made green and twice as large to stand out from the
    // others.
    if (engine::Node* dot = s->minPoint.Get()) {
        if (auto* image = dot->GetComponent<engine::Image>()) image->color = {0.0f, 1.0f, 0.0f, 1.0f};
        dot->SetLocalScale({2.0f, 2.0f, 1.0f});
    }
    snakes.push_back(s);
    s->PlayStart();
    if (game && game->Camera) game->Camera->follower = s;
}

SnakeObj* BuilderAI::BuildOneRandom(glm::vec2 pos) {
    engine::Random& rnd = engine::Random::Current();
    auto skin = std::make_shared<SnakeSkin>();
    const auto choices = ISnakeCatalog::Current().GetSkinChoices();
    const int eyes = choices ? choices->eyes : eyeCount;
    const int mouths = choices ? choices->mouths : mouthCount;
    const int palette = choices ? choices->colors : paletteSize;
    skin->eye = rnd.Range(0, eyes);
    skin->mouth = rnd.Range(0, mouths);
    skin->nodes = node1();
    // Each palette entry is tried on its own with a chance of about one in ten, so a palette of 20
    // gives about two colours; none at all is possible.
    for (int i = 0; i < palette; ++i)
        if (rnd.Range(0, 100) <= 9) skin->colors.push_back(i);
    SnakeObj* s = Spawn(skin);
    if (!s) return nullptr;
    // AI snakes must hang under this node, because AIReset finds them by walking its children.
    s->GetNode().SetParent(&GetNode(), true);
    Place(*s, pos);
    // The name is drawn before the snake joins the list, so DrawNick compares it only with the
    // others.
    s->roleName = DrawNick(rnd);
    snakes.push_back(s);
    return s;
}

// One draw from the list, as always, so the match's random sequence does not depend on the
// names in play; a name that a snake in play already carries gives way to the next free one
// in list order. Once every name is taken the drawn one is used again.
std::string BuilderAI::DrawNick(engine::Random& rnd) const {
    if (nicks.empty()) return {};
    const size_t n = nicks.size();
    const size_t drawn = static_cast<size_t>(rnd.Range(0, static_cast<int>(n)));
    auto taken = [this](const std::string& name) {
        return std::any_of(snakes.begin(), snakes.end(), [&name](const SnakeObj* s) { return s->roleName == name; });
    };
    for (size_t k = 0; k < n; ++k) {
        // Wraps round the end of the list: with 4 names and 3 drawn, the order tried is 3, 0, 1,
        // 2.
        const std::string& name = nicks[(drawn + k) % n];
        if (!taken(name)) return name;
    }
    return nicks[drawn];
}

void BuilderAI::OnDeSpawn(SnakeObj& obj) {
    const auto it = std::find(snakes.begin(), snakes.end(), &obj);
    // Removed before ReBorn, so the list never holds the old entry beside its successor, even when
    // the pool returns the same object. The player is removed too but gets no successor here.
    if (it != snakes.end()) snakes.erase(it);
    if (!obj.isCharacter) ReBorn(obj);
}

void BuilderAI::ReBorn(SnakeObj& previous) {
    // Taken first: the pool may hand the very same object back.
    const std::shared_ptr<SnakeSkin> skin = previous.skin;
    std::string name = std::move(previous.roleName);
    const int score = previous.score;
    const bool hard = previous.isHard;
    SnakeObj* s = Spawn(skin);
    if (!s) return;
    s->GetNode().SetParent(&GetNode(), true);
    engine::Random& rnd = engine::Random::Current();
    const float r = MapInfo::ReBornRadius;
    const float u = rnd.Range(-r, r);
    const float v = rnd.Range(-r, r);
    Place(*s, {u, v});
    s->roleName = std::move(name);
    s->score = score;
    s->isHard = hard;
    snakes.push_back(s);
    s->PlayStart();
}

void BuilderAI::FixedUpdate() {
    if (!game || !game->IsPlaying()) return;
    const int64_t now = game->MatchMillis();
    if (now - lastTopUpdate > 2500) {
        lastTopUpdate = now;
        if (game->character && game->topPlayers) game->topPlayers->SetTopPlayers(snakes);
    }
    const int n = static_cast<int>(snakes.size());
    const MatchStep step = MatchStep::Current();
    // From the end: a snake defeated in its own update leaves the list and its successor is
    // appended behind the walk.
    for (int i = n - 1; i >= 0; --i) {
        // The size is read anew because the list can shrink during the walk, as when the player
        // leaves it. If B of A, B, C falls in its own update, the list becomes A, C, B2 and the
        // walk goes on with A, so B2 waits for the next step.
        const int size = static_cast<int>(snakes.size());
        if (i < size) snakes[static_cast<size_t>(i)]->SnakeObjUpdate(step);
    }
    // Uses the count taken before the updates, and adds at most one snake per check.
    if (n < MapInfo::MaxSnake && now - lastBuildCheck > 2000) {
        lastBuildCheck = now;
        engine::Random& rnd = engine::Random::Current();
        const float u = rnd.Range(-48.0f, 48.0f);
        const float v = rnd.Range(-48.0f, 48.0f);
        if (SnakeObj* s = BuildOneRandom({u, v})) s->PlayStart();
    }
}

void BuilderAI::AIReset() {
    // Snakes are gathered first and released afterwards, so pooling can't disturb the walk over
    // the children.
    std::vector<SnakeObj*> all;
    engine::Node& self = GetNode();
    for (size_t i = 0; i < self.ChildCount(); ++i) {
        engine::Node* child = self.Child(i);
        child->SetActive(false);
        if (auto* s = child->GetComponent<SnakeObj>()) all.push_back(s);
    }
    SnakeObj* player = game ? game->character : nullptr;
    // The player isn't parented here, so it is added separately, and only while active and
    // undefeated.
    if (player && player->GetNode().ActiveSelf() && !player->IsDefeated()) all.push_back(player);
    for (SnakeObj* s : all) {
        engine::Node& root = s->GetNode();
        root.SetPosition(glm::vec3(0.0f));
        s->ReleaseShield();
        // Segments go back from the tail forward, so the remaining indices hold if the body
        // shortens, and the root follows last.
        for (int i = s->SegmentCount(); i-- > 0;)
            if (SnakeNode* seg = s->Segment(i)) seg->DeSpawn();
        MonoPoolSnake::DeSpawn(&root);
    }
    // The list's snakes are all pooled now; nothing may reach them through it.
    snakes.clear();
    if (game) {
        // The game and camera drop their pointers too, since the pooled player may be reused.
        game->SetCharacter(nullptr);
        if (game->Camera) game->Camera->follower = nullptr;
    }
}

} // namespace Arvella
