#pragma once
// The AI population manager as a defeated snake sees it.
namespace Arvella {

class SnakeObj;

class ISnakePopulation {
public:
    virtual ~ISnakePopulation() = default;

    // The population manager in place (it puts itself there when it is created), or nullptr.
    static ISnakePopulation* Current() { return _current; }
    static void SetCurrent(ISnakePopulation* population) { _current = population; }

    // `obj` has been defeated and its pieces are back in the pools.
    virtual void OnDeSpawn(SnakeObj& obj) = 0;

private:
    static inline ISnakePopulation* _current = nullptr;
};

} // namespace Arvella
