#pragma once
// A marker component with no state and no behaviour.
#include "engine/core/Component.h"

namespace Arvella {

class Feast : public engine::Component {};

} // namespace Arvella
