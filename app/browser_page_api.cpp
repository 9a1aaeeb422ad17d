// What the page (and its test) may ask of the running game (Emscripten only): the state a
// scenario's dump writes, and where a building is on the screen.
#include <emscripten.h>

#include <string>

#include "app/scenario.h"

namespace {
std::string g_answer;  // the last answer, kept until the next call
}

// The dump members of the running game as JSON text.
extern "C" EMSCRIPTEN_KEEPALIVE const char* veltra_state_json() {
    static const std::unique_ptr<Veltra::App::Scenario> reader =
        Veltra::App::Scenario::Empty("page");
    g_answer = reader->State("page").dump();
    return g_answer.c_str();
}

// "[x, y]" in screen pixels (origin lower left) of building `id`, or the reason it has none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* veltra_building_screen(int id) {
    std::string error;
    if (const std::optional<glm::vec2> p = Veltra::App::BuildingScreenPoint(id, error)) {
        g_answer = "[" + std::to_string(p->x) + ", " + std::to_string(p->y) + "]";
    } else {
        g_answer = "\"" + error + "\"";
    }
    return g_answer.c_str();
}
