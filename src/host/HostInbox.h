#pragma once
// Messages from the host waiting for the next frame. The host may push from any thread;
// the bridge takes the whole batch on the main thread once per frame, so a message pushed
// while a batch is being delivered waits for the frame after.
#include <mutex>
#include <string>
#include <vector>

namespace Pelora {

struct HostMessage {
    std::string method;
    std::string text;
};

class HostInbox {
public:
    void Push(std::string method, std::string text);
    // Everything pushed so far, in push order; the inbox is empty afterwards.
    std::vector<HostMessage> TakeAll();
    size_t Pending() const;

private:
    mutable std::mutex _lock;
    std::vector<HostMessage> _pending;
};

} // namespace Pelora
