#pragma once
// Each test gets its own store file as the current store and a known device model.
#include "engine/device/Device.h"
#include "engine/prefs/PreferenceStore.h"
#include "TempDir.h"
#include "framework/StorageSnake.h"

#include <gtest/gtest.h>

#include <memory>

namespace testutil {

class StorageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        _previous = engine::PreferenceStore::SetCurrent(std::make_unique<engine::PreferenceStore>(File()));
        engine::Device::SetModelNameOverride("Test Phone");
        Arvella::StorageSnake::SetScoreUploader(nullptr);
    }
    void TearDown() override {
        Arvella::StorageSnake::SetScoreUploader(nullptr);
        engine::Device::SetModelNameOverride(std::nullopt);
        engine::PreferenceStore::SetCurrent(std::move(_previous));
    }

    std::filesystem::path File() const { return dir / engine::PreferenceStore::FileName; }
    engine::PreferenceStore& Store() { return engine::PreferenceStore::Current(); }
    // Drops the current connection and opens the file again, as a new launch would.
    void Relaunch() { engine::PreferenceStore::SetCurrent(std::make_unique<engine::PreferenceStore>(File())); }

    TempDir dir;

private:
    std::unique_ptr<engine::PreferenceStore> _previous;
};

} // namespace testutil
