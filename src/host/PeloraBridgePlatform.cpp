/*
 * Pushes a host's named message into the attached inbox, or logs a warning and drops it without
 * one.
 */
#include "host/PeloraBridgePlatform.h"

#include "engine/core/Log.h"
#include "host/HostInbox.h"

namespace Pelora {

void PeloraBridgePlatform::SendToGame(const std::string& method, const std::string& text) {
    if (!_inbox) {
        engine::Log().warn("Host message '{}' dropped: no bridge to receive it", method);
        return;
    }
    _inbox->Push(method, text);
}

} // namespace Pelora
