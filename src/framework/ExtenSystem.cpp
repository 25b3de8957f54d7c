/*
 * Unpacks 32-bit colours and checks list indexes before elements are addressed.
 */
#include "framework/ExtenSystem.h"

#include "engine/core/Log.h"

namespace Arvella {

glm::vec4 ExtenSystem::toColor(uint32_t rgba) {
    // For 0xFF800000, shift 24 gives 255 / 255 = 1 and shift 16 gives 128 / 255, about 0.5.
    const auto byte = [rgba](int shift) { return static_cast<float>((rgba >> shift) & 0xFFu) / 255.0f; };
    return {byte(24), byte(16), byte(8), byte(0)};
}

glm::vec4 ExtenSystem::toColor(int32_t rgba) { return toColor(static_cast<uint32_t>(rgba)); }

bool ExtenSystem::InRange(int index, size_t count) {
    if (index >= 0 && static_cast<size_t>(index) < count) return true;
    engine::Log().error("ExtenSystem.Get: index {} outside a list of {} elements", index, count);
    return false;
}

} // namespace Arvella
