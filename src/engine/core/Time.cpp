/*
 * Points Time's static accessors at the bound TimeState; binding nullptr returns them to
 * g_fallback.
 */
#include "engine/core/Time.h"

namespace engine {
namespace {
TimeState g_fallback;
TimeState* g_bound = nullptr;
} // namespace

TimeState& Time::State() { return g_bound ? *g_bound : g_fallback; }

void Time::Bind(TimeState* state) { g_bound = state; }

} // namespace engine
