#pragma once
// The pool of reusable pieces (food, segments, shields, labels...), keyed by template name.
// An idle piece is inactive and a child of the pool's node; a piece in use is active and
// belongs to whatever parent Spawn gave it. Pools only grow.
//
// Set `objList` (and `originCount`) before the component wakes: add it to an inactive node
// or inside a template builder. Awake registers the templates and starts the initial fill,
// which copies one template per frame.
#include "engine/core/Handle.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"
#include "framework/MonoSingleton.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Arvella {

class MonoPools : public MonoSingleton<MonoPools> {
public:
    // First-in first-out list of idle pieces. A ring that only grows, so taking and
    // returning pieces never allocates once the pool is warm.
    class IdleQueue {
    public:
        bool Empty() const { return _count == 0; }
        size_t Size() const { return _count; }
        void PushBack(engine::Handle<engine::Node> node);
        engine::Handle<engine::Node> PopFront();
        const engine::Handle<engine::Node>& At(size_t i) const { return _ring[(_head + i) & (_ring.size() - 1)]; }
        // Counts a new piece of the pool and makes room for it: every piece may be idle at
        // once, so returning pieces never has to grow the queue (and allocate) in play.
        void NotePiece();
        // Puts the idle pieces in the order they were made (oldest first: a node's instance
        // id counts up as nodes are made).
        void SortByCreation();

    private:
        void Grow(size_t room);

        std::vector<engine::Handle<engine::Node>> _ring; // size is 0 or a power of two
        size_t _head = 0;
        size_t _count = 0;
        size_t _pieces = 0; // pieces of the pool, idle or in use
    };

    // True for an idle piece: idle pieces, and only they, are children of the pool's node.
    bool IsIdle(const engine::Node& piece) const { return piece.Parent() == node(); }

    // Template names registered in the scene, in order; each name is its pool's key.
    std::vector<std::string> objList;
    // Idle copies of every template made by the initial fill.
    int originCount = 1;
    // Per key, the idle pieces, oldest first.
    std::map<std::string, IdleQueue, std::less<>> objCache;
    // Per key, the template it copies.
    std::map<std::string, std::string, std::less<>> originCache;

    void Awake() override;

    // A piece of pool `name`, active, as a child of `parent` (nullptr: a scene root), or
    // nullptr when there is no such pool. The longest-idle piece is reused; an empty pool
    // makes a fresh copy at the world origin.
    engine::Node* Spawn(std::string_view name, engine::Node* parent);
    // Takes a piece back at once (`delay` plays no part for pooled pieces). A node whose name
    // is no pool key is destroyed `delay` seconds later. Returning an idle piece again is
    // logged and ignored.
    void DeSpawn(engine::Node* obj, float delay);

    // Makes idle copies until pool `name` holds `count` idle pieces, so that a run that needs
    // that many at once instantiates nothing; returns the idle count (0 for no such pool).
    size_t Warm(std::string_view name, size_t count);
    // Idle pieces of pool `name` (0 when there is none).
    size_t IdleCount(std::string_view name) const;
    // Puts every pool's idle pieces back in the order they were made, the order a new world
    // hands them out in: a run ending with all its pieces returned then leaves the pools as
    // a new world has them, whatever order that run took and returned them in.
    void RestoreCreationOrder();
    // True once the initial fill has copied every template.
    bool FillDone() const { return _fillDone; }

private:
    engine::Routine Fill(std::vector<std::string> keys);
    engine::Routine DestroyLater(engine::Handle<engine::Node> node, float delay);
    engine::Node* MakeCopy(const std::string& key, engine::Node* parent);
    // One more idle copy of template `key` in its pool; false when it cannot be made.
    bool AddIdleCopy(const std::string& key);

    bool _fillDone = false;
};

} // namespace Arvella
