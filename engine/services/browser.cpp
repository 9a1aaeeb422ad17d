// Browser over SDL_OpenURL.
#include "engine/services/browser.h"

#include <SDL.h>

namespace Engine {
namespace {
// Keeps a process-wide list of requested addresses and a switch that decides whether a request
// also reaches the system browser; the switch starts on record only, so nothing opens until it is
// turned off.
struct State {
    bool RecordOnly = true;
    std::vector<std::string> Opened;
};
State& Get() {
    static State state;
    return state;
}
}  // namespace

bool Browser::OpenUrl(const std::string& address, std::string* error) {
    // Recorded before the attempt, so an address that fails to open is listed too.
    Get().Opened.push_back(address);
    if (Get().RecordOnly) {
        return true;
    }
    if (SDL_OpenURL(address.c_str()) != 0) {
        if (error != nullptr) {
            *error = SDL_GetError();
        }
        return false;
    }
    return true;
}

void Browser::SetRecordOnly(bool recordOnly) {
    Get().RecordOnly = recordOnly;
}

bool Browser::RecordOnly() {
    return Get().RecordOnly;
}

const std::vector<std::string>& Browser::Opened() {
    return Get().Opened;
}

void Browser::ClearOpened() {
    Get().Opened.clear();
}

}  // namespace Engine
