#pragma once
// What the shell asks of the host: start the host's SDK once the shell starts, and close
// the application. The host bridge registers one with the shell; without one, start-up
// skips the SDK and an exit request is only logged.
namespace Arvella {

class IAppExit {
public:
    virtual ~IAppExit() = default;
    virtual void InitSdk() = 0;
    virtual void AppGameExit() = 0;
};

} // namespace Arvella
