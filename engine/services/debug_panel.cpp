// DebugPanel on Dear ImGui.
#include "engine/services/debug_panel.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/per_run.h"
#include "engine/render/font.h"
#include "engine/render/window.h"
#include "engine/services/detail/imgui_sdl_renderer.h"

namespace Engine {
namespace {

// Runs the developer panel on ImGui over the game's window. Option containers register in a
// process-wide list that does not depend on a panel existing; the open panel draws one section for
// each and asks it afresh for its options every frame. Events go through `HandleEvent`, which
// tells the caller whether the panel took them, and `Draw` then builds and renders the frame, with
// the profiler overlay shown independently of the panel.
std::vector<std::shared_ptr<DebugOptionContainer>>& Containers() {
    static std::vector<std::shared_ptr<DebugOptionContainer>> containers;
    return containers;
}

DebugPanel* g_current = nullptr;
// A new run of the application decides afresh.
PerRun<bool> g_startRequested(false);

}  // namespace

// Ignores null and a container already listed, compared by pointer, so adding twice shows one
// page. The list shares ownership until the container is removed.
void DebugPanel::AddOptionContainer(std::shared_ptr<DebugOptionContainer> container) {
    if (container != nullptr &&
        std::find(Containers().begin(), Containers().end(), container) == Containers().end()) {
        Containers().push_back(std::move(container));
    }
}

// Matches by address; a container that is not listed changes nothing.
void DebugPanel::RemoveOptionContainer(const DebugOptionContainer& container) {
    std::erase_if(Containers(), [&](const auto& c) { return c.get() == &container; });
}

const std::vector<std::shared_ptr<DebugOptionContainer>>& DebugPanel::OptionContainers() {
    return Containers();
}

DebugPanel* DebugPanel::Current() {
    return g_current;
}

// Only sets a flag for `StartRequested` to report; no panel is created here.
void DebugPanel::RequestStart() {
    g_startRequested.Get() = true;
}

bool DebugPanel::StartRequested() {
    return g_startRequested.Get();
}

DebugPanel::DebugPanel(Window& window) : _window(window) {
    IMGUI_CHECKVERSION();
    // The context must exist before the IO, style and backend calls below, which all work on the
    // current one.
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no file left behind
    ImGui::StyleColorsDark();
    const float scale = window.PixelScale();
    const std::string font = Fonts::DefaultPath();
    // Rasterised at the screen's density, then shrunk by `FontGlobalScale`: at a scale of 2 the
    // glyphs are made at 30 pixels and laid out at 15 points, so they stay sharp on HiDPI.
    if (font.empty() || io.Fonts->AddFontFromFileTTF(font.c_str(), 15.0f * scale) == nullptr) {
        io.Fonts->AddFontDefault();
    }
    io.FontGlobalScale = 1.0f / scale;
    ImGui_ImplSDL2_InitForSDLRenderer(window.NativeWindow());
    detail::ImGuiSdlRendererInit(window.NativeRenderer());
    g_current = this;
}

// The backends shut down before the context, since they keep their state in it.
DebugPanel::~DebugPanel() {
    detail::ImGuiSdlRendererShutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    // A panel created later may have taken the pointer; it must not be cleared then.
    if (g_current == this) {
        g_current = nullptr;
    }
}

// True means the panel used the event and the game should not act on it.
bool DebugPanel::HandleEvent(const SDL_Event& event) {
    // Checked before `_open`, so the key works while the panel is closed. Ignoring repeats makes a
    // held key toggle once.
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F1 && event.key.repeat == 0) {
        _open = !_open;
        return true;
    }
    if (!_open) {
        return false;
    }
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            // ImGui works this out in `NewFrame`, so the answer reflects the last frame drawn.
            return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            return io.WantCaptureKeyboard;
        // Other events, such as window ones, were passed to ImGui but still belong to the caller.
        default:
            return false;
    }
}

// Each widget edits a local copy read from the getter, and the setter runs only when the widget
// reports a change. Without a setter the edit is lost, as the next frame reads the old value
// again.
void DebugPanel::DrawPage(DebugOptionContainer& container) {
    DebugOptionList list;
    container.Describe(list);
    for (const DebugOption& option : list.Options()) {
        // Scopes the widget's ID by the option's name, so names must differ within a page for
        // ImGui to tell the widgets apart.
        ImGui::PushID(option.Name.c_str());
        switch (option.Type) {
            case DebugOption::Kind::Bool: {
                bool value = option.GetBool();
                if (ImGui::Checkbox(option.Name.c_str(), &value) && option.SetBool) {
                    option.SetBool(value);
                }
                break;
            }
            case DebugOption::Kind::Int: {
                int value = option.GetInt();
                if (ImGui::InputInt(option.Name.c_str(), &value) && option.SetInt) {
                    option.SetInt(value);
                }
                break;
            }
            case DebugOption::Kind::Double: {
                double value = option.GetDouble();
                // With the Enter flag a half-typed number is not applied: typing 12 never sets 1
                // on the way. The buttons step by 1, or by 100 with Ctrl held.
                if (ImGui::InputDouble(option.Name.c_str(), &value, 1.0, 100.0, "%.2f",
                                       ImGuiInputTextFlags_EnterReturnsTrue) &&
                    option.SetDouble) {
                    option.SetDouble(value);
                }
                break;
            }
            case DebugOption::Kind::Text: {
                std::string value = option.GetText();
                const ImGuiInputTextFlags flags = option.SetText
                                                      ? ImGuiInputTextFlags_EnterReturnsTrue
                                                      : ImGuiInputTextFlags_ReadOnly;
                if (ImGui::InputText(option.Name.c_str(), &value, flags) && option.SetText) {
                    option.SetText(value);
                }
                break;
            }
            case DebugOption::Kind::Operation:
                if (ImGui::Button(option.Name.c_str()) && option.Run) {
                    option.Run();
                }
                break;
        }
        ImGui::PopID();
    }
}

// Call once per frame, after the game's drawing and before the window is presented. The ImGui
// frame runs even with the panel closed, because the overlay needs it.
void DebugPanel::Draw(double frameSeconds) {
    _profiler.RecordFrame(frameSeconds);
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    if (_profiler.IsActive()) {
        // The pivot (1, 0) anchors the window's top right corner: in a work area 800 wide starting
        // at 0, its right edge stays at 792 however wide the text gets.
        ImGui::SetNextWindowPos(
            ImVec2(viewport->WorkPos.x + viewport->WorkSize.x - 8.0f, viewport->WorkPos.y + 8.0f),
            ImGuiCond_Always, ImVec2(1.0f, 0.0f));
        ImGui::SetNextWindowBgAlpha(0.6f);
        ImGui::Begin("Profiler", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                         ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoNav);
        ImGui::Text("%.1f ms  %.0f fps", _profiler.AverageFrameSeconds() * 1000.0,
                    _profiler.FramesPerSecond());
        ImGui::Text("%.1f MB",
                    static_cast<double>(ProfilerOverlay::ResidentMemoryBytes()) / 1048576.0);
        ImGui::End();
    }
    if (_open) {
        ImGui::SetNextWindowPos(ImVec2(viewport->WorkPos.x + 8.0f, viewport->WorkPos.y + 8.0f),
                                ImGuiCond_FirstUseEver);
        // Leaves 8 points on either side of a narrow window: 300 wide gives 284. The zero height
        // fits the content. As a first-use condition, it does not override a later resize by the
        // user.
        ImGui::SetNextWindowSize(ImVec2(std::min(360.0f, viewport->WorkSize.x - 16.0f), 0.0f),
                                 ImGuiCond_FirstUseEver);
        // Passing `_open` adds a close button that clears it, the same state F1 toggles. `Begin`
        // is false when collapsed, yet `End` must be called either way.
        if (ImGui::Begin("Developer panel (F1)", &_open)) {
            bool profiler = _profiler.IsActive();
            if (ImGui::Checkbox("Profiler overlay", &profiler)) {
                _profiler.SetActive(profiler);
            }
            // Option callbacks run inside this loop, so they must not add or remove containers,
            // which would invalidate the iteration.
            for (const auto& container : Containers()) {
                if (ImGui::CollapsingHeader(container->Title().c_str(),
                                            ImGuiTreeNodeFlags_DefaultOpen)) {
                    DrawPage(*container);
                }
            }
        }
        ImGui::End();
    }
    // Finishes the draw lists; `GetDrawData` is valid only after this and until the next
    // `NewFrame`.
    ImGui::Render();
    detail::ImGuiSdlRendererRender(ImGui::GetDrawData(), _window.NativeWindow());
}

}  // namespace Engine
