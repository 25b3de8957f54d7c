#pragma once
// Typed access to the current preference store, with one fixed encoding per type.
// Reads return the caller's default when the key is absent;
// every write is saved before it returns, except inside a Batch.
#include "engine/prefs/PreferenceStore.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Arvella {

class PreferenceBase {
public:
    PreferenceBase() = delete;

    // The writes made while a Batch lives (nested ones included) are saved together, in
    // one transaction, when the outermost ends: all of them or, after a kill or a failed
    // disk, none. For changes that belong together: coins spent and the item they bought,
    // a reward and the mark that it was paid.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        engine::PreferenceStore& _store;
        std::optional<engine::PreferenceStore::Batch> _batch;
    };

    static std::string GetString(std::string_view key, std::string_view dv);
    static void PutString(std::string_view key, std::string_view v);

    // Stored as an integer entry, 1 or 0; only exactly 1 reads as true.
    static bool GetBool(std::string_view key, bool dv);
    static void PutBool(std::string_view key, bool v);

    static int GetInt(std::string_view key, int dv);
    static void PutInt(std::string_view key, int v);
    // The stored integer read at full width and clamped into [lo, hi] (with a log line
    // when it was outside), so no caller does arithmetic on a damaged or hostile value.
    // `dv` (not clamped) when the key is absent or holds another kind.
    static int GetIntIn(std::string_view key, int dv, int lo, int hi);

    // Stored as decimal text in a string entry; text that is not a 64-bit decimal
    // number reads as 0 (not as the default).
    static int64_t GetLong(std::string_view key, int64_t dv);
    static void PutLong(std::string_view key, int64_t v);

    static float GetFloat(std::string_view key, float dv);
    static void PutFloat(std::string_view key, float v);
};

} // namespace Arvella
