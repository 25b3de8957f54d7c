#pragma once
#include <climits>
#include <cstddef>

namespace Arvella {

class ExtenDicList {
public:
    ExtenDicList() = delete;

    // A uniformly random index into `list` (anything with size()), drawn from the
    // shared engine::Random; 0 for an empty list.
    template <class List>
    static int RandomIndex(const List& list) {
        return RandomBelow(list.size());
    }

private:
    // Uniform in [0, count), 0 when count is 0. Counts beyond INT_MAX are capped.
    static int RandomBelow(size_t count);
};

} // namespace Arvella
