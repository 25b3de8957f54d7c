/*
 * Keeps the activities in creation order and switches between them as they report their own
 * creation, resume, finish and destruction. An activity calls OnActivityFinish while still on the
 * stack, then OnActivityDestroy to leave it.
 */
#include "framework/ActivityStack.h"

#include "engine/core/Log.h"
#include "framework/Activity.h"

#include <algorithm>

namespace Arvella {

ActivityStack* ActivityStack::Instance = nullptr;

void ActivityStack::Awake() { Instance = this; }

void ActivityStack::OnDestroy() {
    // A newer stack that has taken over Instance is left in place.
    if (Instance == this) Instance = nullptr;
}

void ActivityStack::OnActivityCreate(Activity* ctx) {
    if (!ctx) return;
    stack.emplace_back(ctx);
    engine::Log().info("OnActivityCreate  {}   {}  Length: {}", ctx->ToString(), InstanceId(), stack.size());
}

void ActivityStack::OnActivityResume(Activity* ctx) {
    // Copied: a pause may finish or create activities.
    const auto entries = stack;
    for (const auto& h : entries) {
        Activity* a = h.Get();
        if (a && a != ctx && !a->Finishing()) a->OnPause();
    }
}

void ActivityStack::OnActivityPause(Activity*) {}

void ActivityStack::OnActivityFinish(Activity* ctx) {
    // With A below B, finishing B resumes A; finishing A while B is on top resumes nothing.
    if (stack.size() > 1 && stack.back().Get() == ctx) {
        if (Activity* below = stack[stack.size() - 2].Get()) below->OnResume();
    }
}

void ActivityStack::OnActivityDestroy(Activity* ctx) {
    // Removing an activity twice is harmless, as the second call finds no match.
    const engine::Handle<Activity> h(ctx);
    // Entries whose activity is already gone are dropped too, so the stack never holds the dead.
    stack.erase(std::remove_if(stack.begin(), stack.end(), [&](const auto& e) { return e == h || !e; }),
                stack.end());
}

void ActivityStack::LogStack(const std::string&) {}

} // namespace Arvella
