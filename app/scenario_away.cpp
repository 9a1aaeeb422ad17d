// Moving the stored time of the last save.
#include "app/scenario_away.h"

#include <charconv>
#include <cstdio>
#include <string>

#include "engine/storage/settings_store.h"
#include "game/app_managers/m_data.h"

namespace Veltra::App {

// Reads the stored time as text, adds the offset and writes it back, returning true only if the
// store's Flush succeeds.
bool MoveStoredLastSeen(double seconds) {
    Engine::KeyValueStore& store = Engine::SettingsStore::Get();
    const char* key = AppManagers::MData::LastSeenUtcString;
    const std::string text = store.GetString(key, "");
    double stored = 0.0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), stored);
    // The whole text must parse: "12x" stops at the x, so ptr falls short of the end and the
    // stored value is left alone.
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) {
        std::fprintf(stderr, "veltra: away: no stored time of the last save to move\n");
        return false;
    }
    // A result that needs more than 32 characters in fixed notation makes to_chars fail, and
    // nothing is written.
    char moved[32];
    const auto [end, error] =
        std::to_chars(moved, moved + sizeof moved, stored + seconds, std::chars_format::fixed);
    if (error != std::errc()) {
        return false;
    }
    store.SetString(key, std::string_view(moved, static_cast<size_t>(end - moved)));
    return store.Flush();
}

}  // namespace Veltra::App
