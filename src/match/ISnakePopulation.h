#pragma once
// The AI population manager as a defeated snake sees it.
namespace Arvella {

class SnakeObj;

class ISnakePopulation {
public:
    virtual ~ISnakePopulation() = default;

    // The population manager registers itself here when it is created.
    static inline ISnakePopulation* Current = nullptr;

    // `obj` has been defeated and its pieces are back in the pools.
    virtual void OnDeSpawn(SnakeObj& obj) = 0;
};

} // namespace Arvella
