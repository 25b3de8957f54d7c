#pragma once
// Short messages: each toast fades in 280 units below the centre of the toast layer, stays
// 1.5 s and fades out. Toasts shown in quick succession overlap; Cancel removes the latest.
#include "engine/core/Handle.h"
#include "framework/IToastCanceller.h"

#include <string>

namespace Arvella {

class UIToast;

class ToastUtil {
public:
    ToastUtil() = delete;

    static constexpr float OffsetY = -280.0f;

    // Nothing for an empty text, or (with a log line) without a toast layer or template.
    static void Show(const std::string& msg);
    // Removes the toast shown last at once, if it still exists.
    static void Cancel();
    // The toast shown last, while it exists.
    static UIToast* Current();

    // The shell's hook for cancelling the toast when the game exits.
    static IToastCanceller& Canceller();

private:
    static engine::Handle<UIToast> current;
};

} // namespace Arvella
