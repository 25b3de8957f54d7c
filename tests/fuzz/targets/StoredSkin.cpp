// The stored skin: any text gives a skin, and a skin's own text reads back as that skin.
#include "arena/SnakeSkin.h"
#include "fuzz/FuzzTargets.h"

namespace fuzz {

int StoredSkin(const uint8_t* data, size_t size) {
    QuietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Arvella::SnakeSkin skin = Arvella::SnakeSkin::FromStored(text);
    FUZZ_CHECK("stored_skin", skin.nodes == Arvella::SnakeSkin::Node1(), "the piece list is not the standard one");
    const std::string again = skin.ToJson();
    const Arvella::SnakeSkin back = Arvella::SnakeSkin::FromStored(again);
    FUZZ_CHECK("stored_skin",
               back.level == skin.level && back.eye == skin.eye && back.mouth == skin.mouth && back.colors == skin.colors,
               "ToJson does not read back as the same skin: " + again.substr(0, 200));
    FUZZ_CHECK("stored_skin", back.ToJson() == again, "the skin's text is not stable");
    return 0;
}

} // namespace fuzz
