#pragma once
// The test shell; the tests add the bridge with the platform they try (AddBridge).
#include "ShellFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace testutil {

class HostFixture : public ShellFixture {
protected:
    // Runs frames until `seconds` of unscaled time have passed.
    void Run(float seconds, float dt = 0.05f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) scene->Frame(dt);
    }
};

} // namespace testutil
