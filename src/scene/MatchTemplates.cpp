/*
 * Teaches a scene to build the pooled match pieces by binding each pool key to a builder that
 * dresses a bare root node with sprites and components. Pictures are looked up when a builder
 * runs, not when it is registered, so art in the library by then is used. Skins and food sounds go
 * through a catalogue adaptor that reads ResSnake::Ins on every call, so it can be installed
 * before that object exists. The key list and the registrations are separate code and have to name
 * the same templates.
 */
#include "scene/MatchTemplates.h"

#include "arena/Food.h"
#include "arena/ISnakeCatalog.h"
#include "arena/MonoPoolSnake.h"
#include "arena/SnakeConfig.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/SoundMgr.h"
#include "frontend/ResSnake.h"
#include "match/SnakeHead.h"
#include "match/SnakeObj.h"
#include "match/SnakeShield.h"

#include <fmt/format.h>
#include <cstdio>
#include <map>

namespace Arvella {

namespace {

// Placeholder pictures by pixel size (100 px per unit, like the art).
const engine::Sprite* Placeholder(int width, int height) {
    static std::map<std::pair<int, int>, engine::Sprite> cache;
    // Map entries keep their address as other sizes are added, so the pointer returned stays good
    // for the whole run.
    engine::Sprite& s = cache[{width, height}];
    // A zero width marks an entry just created by the lookup. A first call with 52 and 52 fills in
    // a 52 x 52 rect, which is 0.52 units a side; later calls return it untouched.
    if (s.rect.z == 0.0f) {
        s.name = "placeholder";
        s.rect = {0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
    }
    return &s;
}

const engine::Sprite* Picture(const std::string& name, int width, int height) {
    engine::SpriteLibrary& lib = engine::SpriteLibrary::Current();
    return lib.Has(name) ? lib.Get(name) : Placeholder(width, height);
}

engine::SpriteRenderer* AddSprite(engine::Node& node, const engine::Sprite* sprite, int sortingOrder) {
    auto* sr = node.AddComponent<engine::SpriteRenderer>();
    sr->sprite = sprite;
    sr->sortingOrder = sortingOrder;
    return sr;
}

// The number is padded to two digits: index 3 gives "food/set0/food03". It is the position in
// FoodFood, not the food id.
std::string FoodPicture(int index) {
    return fmt::format("food/set0/food{:02}", index);
}

// The resource catalogue as the snakes and the food see it.
class ResSnakeCatalog : public ISnakeCatalog {
public:
    const engine::Material* GlowMaterial() const override {
        return ResSnake::Ins ? ResSnake::Ins->mAdditive : ISnakeCatalog::GlowMaterial();
    }
    const engine::Material* NormalMaterial() const override {
        return ResSnake::Ins ? ResSnake::Ins->mSpDefault : ISnakeCatalog::NormalMaterial();
    }
    const engine::Sprite* GetSnakeEye(int index) const override {
        return ResSnake::Ins ? ResSnake::Ins->GetSnakeEye(index) : nullptr;
    }
    const engine::Sprite* GetSnakeMouth(int index) const override {
        return ResSnake::Ins ? ResSnake::Ins->GetSnakeMouth(index) : nullptr;
    }
    glm::vec4 GetSnakeColor(int index) const override {
        return ResSnake::Ins ? ResSnake::Ins->GetSnakeColor(index) : glm::vec4(1.0f);
    }
    // Without the resource object the renderer keeps the picture its template gave it.
    void SetFoodSp(engine::SpriteRenderer* sp, int index) const override {
        if (ResSnake::Ins) ResSnake::Ins->SetFoodSp(sp, index);
    }
    void PlayFoodSound(bool bottle) const override {
        if (!ResSnake::Ins) return;
        SoundMgr::SoundPlay(bottle ? ResSnake::Ins->sFoodBottle : ResSnake::Ins->sFoodCandy, 1.0f, 1.0f);
    }
    // An empty optional means no resource object, which differs from lists that are present but
    // hold nothing.
    std::optional<SkinChoices> GetSkinChoices() const override {
        if (!ResSnake::Ins) return std::nullopt;
        return SkinChoices{static_cast<int>(ResSnake::Ins->eyes.size()), static_cast<int>(ResSnake::Ins->mouths.size()),
                           static_cast<int>(ResSnake::Ins->colors.size())};
    }
};

} // namespace

// Built once, on the first call. A template added to Register needs its key here too, since the
// match scene fills its pools from this list.
const std::vector<std::string>& MatchTemplates::Keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k{"ObjSnake", "Skin1Head", "Skin1", "Shield"};
        for (FoodId id : SnakeConfig::FoodFood) k.push_back(MonoPoolSnake::FoodKey(id));
        for (FoodId id : SnakeConfig::FoodBot) k.push_back(MonoPoolSnake::FoodKey(id));
        return k;
    }();
    return keys;
}

void MatchTemplates::Register(engine::Scene& scene) {
    scene.RegisterTemplate("ObjSnake", [](engine::Node& root) {
        root.ReserveChildren(SnakeObj::ChainRoom);
        root.AddComponent<SnakeObj>();
    });

    // The builder holds the scene by reference because it creates the eye and mouth nodes itself,
    // so the scene must outlive it. Both sit one sorting step above the head, and the body
    // segments one below.
    scene.RegisterTemplate("Skin1Head", [&scene](engine::Node& root) {
        root.SetInterpolated(true);
        root.SetLocalScale(SnakeConfig::OriginalScale);
        AddSprite(root, Picture("snake/head", 256, 256), SnakeNode::HeadSort);
        auto* head = root.AddComponent<SnakeHead>();
        engine::Node* eye = scene.CreateNode("Eye", &root);
        head->objEye = AddSprite(*eye, Picture("eyes/eye00", 256, 256), SnakeNode::HeadSort + 1);
        engine::Node* mouth = scene.CreateNode("Mouth", &root);
        head->objMouth = AddSprite(*mouth, Picture("mouths/mouth00", 256, 256), SnakeNode::HeadSort + 1);
    });

    scene.RegisterTemplate("Skin1", [](engine::Node& root) {
        // Not interpolated: its snake's body draws it blended (SnakeBody::Draw).
        root.SetLocalScale(SnakeConfig::OriginalScale);
        AddSprite(root, Picture("snake/segment", 256, 256), SnakeNode::HeadSort - 1);
        root.AddComponent<SnakeNode>();
    });

    scene.RegisterTemplate("Shield", [](engine::Node& root) {
        root.SetInterpolated(true);
        auto* sr = AddSprite(root, Picture("snake/shield", 384, 384), SnakeNode::HeadSort + 1);
        root.AddComponent<SnakeShield>()->render = sr;
    });

    for (size_t i = 0; i < SnakeConfig::FoodFood.size(); ++i) {
        const FoodId id = SnakeConfig::FoodFood[i];
        const std::string picture = FoodPicture(static_cast<int>(i));
        // The id and the picture name are copied into the builder, as the loop's own variables are
        // gone once it moves on.
        scene.RegisterTemplate(MonoPoolSnake::FoodKey(id), [id, picture](engine::Node& root) {
            AddSprite(root, Picture(picture, 52, 52), 10);
            root.AddComponent<Food>()->fid = id;
        });
    }
    for (FoodId id : SnakeConfig::FoodBot) {
        const std::string picture = std::string("bottles/") + FoodIdName(id);
        scene.RegisterTemplate(MonoPoolSnake::FoodKey(id), [id, picture](engine::Node& root) {
            // Order 11 puts bottles over the food, which uses 10.
            AddSprite(root, Picture(picture, 72, 96), 11);
            root.AddComponent<Food>()->fid = id;
        });
    }
}

void MatchTemplates::UseResSnakeCatalog() {
    // Static because SetCurrent is given its address; calling this again installs the same object.
    static const ResSnakeCatalog catalog;
    ISnakeCatalog::SetCurrent(&catalog);
}

} // namespace Arvella
