/*
 * Reads and writes typed values through the store that is current at the time of each call,
 * keeping no copy here. Booleans are written as integers and 64-bit numbers as text, so PutBool
 * and PutLong rest on PutInt and PutString. A put saves only when the store's setter returns true.
 */
#include "framework/PreferenceBase.h"

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace Arvella {

using engine::PreferenceStore;

PreferenceBase::Batch::Batch() : _store(PreferenceStore::Current()) { _batch.emplace(_store); }

// The store's batch has to end before Save. Left to member destruction it would end only after
// this body, hence the optional that is reset by hand.
PreferenceBase::Batch::~Batch() {
    _batch.reset(); // the outermost writes everything held in one transaction
    _store.Save();
}

std::string PreferenceBase::GetString(std::string_view key, std::string_view dv) {
    // The store reads the default for an absent key itself: one read, not two.
    return PreferenceStore::Current().GetString(key, dv);
}

void PreferenceBase::PutString(std::string_view key, std::string_view v) {
    PreferenceStore& store = PreferenceStore::Current();
    if (store.SetString(key, v)) store.Save();
}

bool PreferenceBase::GetBool(std::string_view key, bool dv) {
    PreferenceStore& store = PreferenceStore::Current();
    if (!store.HasKey(key)) return dv;
    // An entry that is present does not fall back to `dv`: 0, 2 and -1 all read as false.
    return store.GetInt(key, 0) == 1;
}

void PreferenceBase::PutBool(std::string_view key, bool v) { PutInt(key, v ? 1 : 0); }

int PreferenceBase::GetInt(std::string_view key, int dv) {
    // The store reads the default for an absent key itself: one read, not two.
    return PreferenceStore::Current().GetInt(key, dv);
}

int PreferenceBase::GetIntIn(std::string_view key, int dv, int lo, int hi) {
    PreferenceStore& store = PreferenceStore::Current();
    if (!store.HasKey(key)) return dv;
    constexpr int64_t absent = std::numeric_limits<int64_t>::min();
    const int64_t stored = store.GetInt64(key, absent);
    // The marker could itself be the stored value, so a second read with another default decides:
    // a stored minimum comes back unchanged and is clamped below, while an entry of another kind
    // does not.
    if (stored == absent && store.GetInt64(key, 0) != absent) return dv; // another kind
    // Needs lo <= hi. Clamping comes before narrowing: 5000000000 in 0 to 99 gives 99, where a
    // cast first would have made it 705032704.
    const int64_t clamped = std::clamp<int64_t>(stored, lo, hi);
    if (clamped != stored)
        engine::Log().warn("Preference '{}' holds {}, outside {} to {}; reading {}", key, stored, lo, hi, clamped);
    return static_cast<int>(clamped);
}

void PreferenceBase::PutInt(std::string_view key, int v) {
    PreferenceStore& store = PreferenceStore::Current();
    if (store.SetInt(key, v)) store.Save();
}

int64_t PreferenceBase::GetLong(std::string_view key, int64_t dv) {
    PreferenceStore& store = PreferenceStore::Current();
    if (!store.HasKey(key)) return dv;
    const std::string text = store.GetString(key, "");
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be the number: "12x" stops before the x and reads as 0, as does a value
    // too large for 64 bits.
    if (text.empty() || ec != std::errc() || ptr != end) {
        engine::Log().warn("Preference '{}' holds \"{}\", not a 64-bit number; reading 0", key, text);
        return 0;
    }
    return value;
}

void PreferenceBase::PutLong(std::string_view key, int64_t v) { PutString(key, std::to_string(v)); }

float PreferenceBase::GetFloat(std::string_view key, float dv) {
    // The store reads the default for an absent key itself: one read, not two.
    return PreferenceStore::Current().GetFloat(key, dv);
}

void PreferenceBase::PutFloat(std::string_view key, float v) {
    PreferenceStore& store = PreferenceStore::Current();
    if (store.SetFloat(key, v)) store.Save();
}

} // namespace Arvella
