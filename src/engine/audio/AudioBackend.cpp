/*
 * Keeps the process-wide backend pointer and a counter that each SetCurrent raises, even when the
 * same backend is set again.
 */
#include "engine/audio/AudioBackend.h"

#include "engine/audio/NullAudioBackend.h"

namespace engine {
namespace {
AudioBackend* g_current = nullptr;
uint32_t g_epoch = 1;

// Constructed on first use, so no static initialisation order matters.
NullAudioBackend& BuiltIn() {
    static NullAudioBackend backend;
    return backend;
}
} // namespace

AudioBackend& AudioBackend::Current() { return g_current ? *g_current : BuiltIn(); }

void AudioBackend::SetCurrent(AudioBackend* backend) {
    g_current = backend;
    ++g_epoch;
}

uint32_t AudioBackend::Epoch() { return g_epoch; }

} // namespace engine
