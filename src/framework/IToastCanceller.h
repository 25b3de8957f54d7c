#pragma once
// Takes down the toast on screen. The toast code registers one with the shell, which
// uses it when the game exits.
namespace Arvella {

class IToastCanceller {
public:
    virtual ~IToastCanceller() = default;
    virtual void Cancel() = 0;
};

} // namespace Arvella
