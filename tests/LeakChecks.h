#pragma once
// Screen tests open a real SDL window. The video driver and fontconfig keep allocations past
// exit in modules unloaded by then, which the leak checker cannot attribute; such tests pause
// leak checking around the window. The game code they draw is leak-checked by other suites.
// Both calls do nothing without AddressSanitizer.
#if defined(__SANITIZE_ADDRESS__)
#define ARVELLA_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ARVELLA_LSAN 1
#endif
#endif
#ifdef ARVELLA_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace testutil {

inline void PauseLeakChecks() {
#ifdef ARVELLA_LSAN
    __lsan_disable();
#endif
}

inline void ResumeLeakChecks() {
#ifdef ARVELLA_LSAN
    __lsan_enable();
#endif
}

} // namespace testutil
