#pragma once
// Small conversions and lookups shared across the game.
#include <glm/vec4.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Arvella {

class ExtenSystem {
public:
    ExtenSystem() = delete;

    // Decodes 0xRRGGBBAA into a colour with components in 0..1.
    static glm::vec4 toColor(uint32_t rgba);
    // Same 32 bits read as unsigned (so 0xFF0000FF stored in an int still decodes as red).
    static glm::vec4 toColor(int32_t rgba);

    // The element at `index`, or nullptr (with a log line) when `index` is outside
    // the list. Returns a pointer so the result can be checked and also modified.
    template <class T, class A>
    static T* Get(std::vector<T, A>& list, int index) {
        if (!InRange(index, list.size())) return nullptr;
        return &list[static_cast<size_t>(index)];
    }
    template <class T, class A>
    static const T* Get(const std::vector<T, A>& list, int index) {
        if (!InRange(index, list.size())) return nullptr;
        return &list[static_cast<size_t>(index)];
    }

    // The value stored for `key`, or nullptr when the key is absent (not an error).
    // Works with std::map and std::unordered_map; constness follows the map.
    template <class Map>
    static auto Get(Map& map, const typename Map::key_type& key) -> decltype(&map.begin()->second) {
        const auto it = map.find(key);
        return it == map.end() ? nullptr : &it->second;
    }

private:
    // True when `index` addresses an element; logs the faulty index otherwise.
    static bool InRange(int index, size_t count);
};

} // namespace Arvella
