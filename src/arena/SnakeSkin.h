#pragma once
// A snake's look: eye, mouth, body colour cycle and piece set, with its JSON text form
// (the player's skin is stored as that text).
#include "framework/JsonUtil.h"

#include <string>
#include <vector>

namespace Arvella {

struct SnakeSkin {
    int level = 0; // stored and read back; no rule uses it
    int eye = 0;
    int mouth = 0;
    std::vector<int> colors;        // palette indexes; empty draws a white snake
    std::vector<std::string> nodes; // element 0 names the body piece, + "Head" the head piece

    // The standard piece list, ["Skin1"].
    static const std::vector<std::string>& Node1();
    // Eye 0, mouth 0, no colours, the standard pieces.
    static SnakeSkin Default();

    // Members "level", "eye", "mouth" and the elements of "colors" read leniently (missing: 0,
    // text that is no integer: 0); "nodes" is always the standard list.
    static SnakeSkin FromJson(const JsonData& data);
    // {"level":0,"eye":2,"mouth":1,"colors":[3,7,7],"nodes":["Skin1"]}
    std::string ToJson() const;

    // What a stored skin text may be: at most 64 KB, nested at most 32 levels deep.
    static constexpr engine::JsonLimits StoredLimits{64 * 1024, engine::JsonLimits::DefaultDepth};

    // The skin of a stored text: the default for a text of at most 5 characters ("{}"), and
    // also, with one log line, for a text beyond StoredLimits, not a JSON object, or whose
    // "colors" is not an array.
    static SnakeSkin FromStored(const std::string& text);
};

} // namespace Arvella
