// The game's UI building blocks: anchored boxes, rounded cards with soft shadows, labels from the
// type scale, icons and press-feedback buttons, in the game's palette. Sizes are canvas units of
// the 1080 x 1920 reference.
#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "engine/render/color.h"
#include "engine/ui/ui_icons.h"
#include "engine/ui/ui_style.h"
#include "engine/ui/ui_text.h"

namespace Engine {
class GameObject;
class Transform;
class UIImage;
}  // namespace Engine

namespace Brimlet::Core::UI {
class PIButton;
}

namespace Veltra::UI::Kit {

namespace Palette {
inline constexpr Engine::Color Ink = Engine::Color::Hex(0x27313F);
inline constexpr Engine::Color InkSoft = Engine::Color::Hex(0x6B7686);
inline constexpr Engine::Color Card = Engine::Color::Hex(0xFFFFFF);
inline constexpr Engine::Color CardTint = Engine::Color::Hex(0xF1F4F8);
inline constexpr Engine::Color Dim = Engine::Color(0.06f, 0.08f, 0.12f, 0.55f);
// Nearly opaque: roads and buildings seen through a HUD plate read as part of it.
inline constexpr Engine::Color Pill = Engine::Color(0.10f, 0.13f, 0.20f, 0.9f);
inline constexpr Engine::Color Green = Engine::Color::Hex(0xA4E100);
inline constexpr Engine::Color GreenShadow = Engine::Color::Hex(0x71B801);
inline constexpr Engine::Color Orange = Engine::Color::Hex(0xFFB020);
inline constexpr Engine::Color OrangeShadow = Engine::Color::Hex(0xD9860B);
inline constexpr Engine::Color Blue = Engine::Color::Hex(0x3EA8FF);
inline constexpr Engine::Color BlueShadow = Engine::Color::Hex(0x2276D2);
inline constexpr Engine::Color Red = Engine::Color::Hex(0xFF5A5F);
inline constexpr Engine::Color RedShadow = Engine::Color::Hex(0xC9393E);
inline constexpr Engine::Color Gold = Engine::Color::Hex(0xFFD54A);
inline constexpr Engine::Color TextShadow = Engine::Color(0.0f, 0.0f, 0.0f, 0.35f);
// A bar's fill that white text reads on (5:1), as it does on the dark track beside it.
inline constexpr Engine::Color GreenDeep = Engine::Color::Hex(0x2E7D32);
}  // namespace Palette

// The ink that reads better on an opaque `plate`: the dark ink on the bright faces (lime,
// orange, sky blue, gold, light red), white on dark ones; either reads at 4.5:1 or more there
// (by Engine::ContrastRatio).
Engine::Color InkOn(Engine::Color plate);
// `ink` as it is where it reads at `ratio` on `plate` already; else mixed towards black (on a
// light plate) or white (on a dark one) just enough that it does, so it keeps its hue.
Engine::Color ShadeReadableOn(Engine::Color ink, Engine::Color plate, double ratio);

// Anchor, pivot and position of a box inside its parent.
struct Place {
    glm::vec2 Anchor{0.5f, 0.5f};
    glm::vec2 Position{0.0f};
    glm::vec2 Size{100.0f, 100.0f};
};

// An empty rectangle (a layout group).
Engine::GameObject& Box(Engine::Transform& parent, const std::string& name, const Place& place);
// A rectangle over the whole parent.
Engine::GameObject& Fill(Engine::Transform& parent, const std::string& name);
// A rounded colour card with a shadow (Shadows::Card unless told).
Engine::UIImage& Card(Engine::Transform& parent, const std::string& name, const Place& place,
                      Engine::Color color = Palette::Card, float radius = 48.0f,
                      const Engine::DropShadow& shadow = Engine::Shadows::Card);
// A label over the whole parent.
Engine::UIText& Label(Engine::Transform& parent, const std::string& name, const std::string& text,
                      Engine::TextStyle style, Engine::Color color = Palette::Ink,
                      Engine::TextAlignment alignment = Engine::TextAlignment::Center);
Engine::UIImage& Icon(Engine::Transform& parent, const std::string& name, Engine::UIIcon icon,
                      const Place& place, Engine::Color tint = Engine::Color::White());

// A press-feedback button: its shadow (the whole rectangle), its face above the shadow height
// and, on the face, a label named "Label". Colours are the button's own (CustomColor shadows).
Brimlet::Core::UI::PIButton& Button(Engine::Transform& parent, const std::string& name,
                                    const Place& place, const std::string& label,
                                    Engine::Color face = Palette::Green,
                                    Engine::Color shadow = Palette::GreenShadow);

}  // namespace Veltra::UI::Kit
