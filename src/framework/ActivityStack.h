#pragma once
// The activities in creation order. Resuming one pauses the others; finishing the top one
// resumes the one below it.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <string>
#include <vector>

namespace Arvella {

class Activity;

class ActivityStack : public engine::Component {
public:
    static ActivityStack* Instance;

    // The activity created or resumed last; reads empty once that activity is gone.
    engine::Handle<Activity> current;
    // Created and not yet destroyed activities, oldest first.
    std::vector<engine::Handle<Activity>> stack;

    Activity* Current() const { return current.Get(); }
    size_t Count() const { return stack.size(); }

    void OnActivityCreate(Activity* ctx);
    void OnActivityResume(Activity* ctx);
    void OnActivityPause(Activity* ctx);
    void OnActivityFinish(Activity* ctx);
    void OnActivityDestroy(Activity* ctx);
    void LogStack(const std::string& tag);

    void Awake() override;
    void OnDestroy() override;
};

} // namespace Arvella
