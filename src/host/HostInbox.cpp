/*
 * Collects host messages under one lock and hands them over as a batch.
 */
#include "host/HostInbox.h"

#include <utility>

namespace Pelora {

void HostInbox::Push(std::string method, std::string text) {
    std::lock_guard guard(_lock);
    _pending.push_back({std::move(method), std::move(text)});
}

std::vector<HostMessage> HostInbox::TakeAll() {
    std::vector<HostMessage> batch;
    std::lock_guard guard(_lock);
    // Swapping with an empty vector keeps the lock short, without copying messages.
    batch.swap(_pending);
    return batch;
}

size_t HostInbox::Pending() const {
    std::lock_guard guard(_lock);
    return _pending.size();
}

} // namespace Pelora
