// Whole store files: a file the store refuses is moved aside byte for byte as it was; a
// file it accepts can be read and written.
#include "engine/prefs/PreferenceStore.h"
#include "StoreFiles.h"
#include "fuzz/FuzzTargets.h"

#include <filesystem>

namespace fuzz {

int StoreFile(const uint8_t* data, size_t size) {
    QuietLog();
    ClearScratch();
    const std::filesystem::path dir = ScratchDir();
    const std::filesystem::path file = dir / engine::PreferenceStore::FileName;
    const std::string original(reinterpret_cast<const char*>(data), size);
    testutil::WriteFile(file, original);
    {
        engine::PreferenceStore store(file);
        (void)store.GetInt("Coin", 0);
        (void)store.GetString("Character", "{}");
        FUZZ_CHECK("store_file", store.SetInt("Coin", 42), "a write was refused");
        FUZZ_CHECK("store_file", store.GetInt("Coin", 0) == 42, "a write does not read back");
    }
    for (const auto& kept : testutil::MovedAside(dir))
        FUZZ_CHECK("store_file", testutil::ReadFile(kept) == original, "a refused file was changed");
    FUZZ_CHECK("store_file", engine::PreferenceStore(file).GetInt("Coin", 0) == 42, "a write is not on disk");
    return 0;
}

} // namespace fuzz
