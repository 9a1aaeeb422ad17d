// The game's UI building blocks.
#include "game/ui/ui_kit.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/contrast.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "framework/core/ui/pi_button.h"

namespace Veltra::UI::Kit {

// Creates UI objects under a given parent and picks colours that stay readable on them. The other
// builders start from Box, which hangs a rectangle on one point of the parent, or from Fill, which
// stretches it over the parent, and then add images or text. Button combines them and takes its
// label's ink from InkOn, then has ShadeReadableOn fit the disabled grey to that ink. Box gives
// both anchors and the pivot the same point, so SizeDelta is the box's real size and does not
// change with the parent's.
Engine::GameObject& Box(Engine::Transform& parent, const std::string& name, const Place& place) {
    Engine::GameObject& go = Engine::GameObject::Create(name, &parent);
    auto& rt = go.AddComponent<Engine::RectTransform>();
    rt.AnchorMin = rt.AnchorMax = rt.Pivot = place.Anchor;
    rt.AnchoredPosition = place.Position;
    rt.SizeDelta = place.Size;
    return go;
}

Engine::GameObject& Fill(Engine::Transform& parent, const std::string& name) {
    Engine::GameObject& go = Engine::GameObject::Create(name, &parent);
    go.AddComponent<Engine::RectTransform>().Stretch();
    return go;
}

Engine::UIImage& Card(Engine::Transform& parent, const std::string& name, const Place& place,
                      Engine::Color color, float radius, const Engine::DropShadow& shadow) {
    auto& image = Box(parent, name, place).AddComponent<Engine::UIImage>();
    image.Tint = color;
    image.CornerRadius = radius;
    image.Shadow = shadow;
    return image;
}

Engine::UIText& Label(Engine::Transform& parent, const std::string& name, const std::string& text,
                      Engine::TextStyle style, Engine::Color color,
                      Engine::TextAlignment alignment) {
    auto& label = Fill(parent, name).AddComponent<Engine::UIText>();
    label.Text = text;
    label.SetStyle(style);
    label.Tint = color;
    label.Alignment = alignment;
    return label;
}

Engine::UIImage& Icon(Engine::Transform& parent, const std::string& name, Engine::UIIcon icon,
                      const Place& place, Engine::Color tint) {
    auto& image = Box(parent, name, place).AddComponent<Engine::UIImage>();
    image.SpriteImage = Engine::IconSprite(icon);
    image.Tint = tint;
    // An icon is decoration: the pointer passes through to whatever it lies on, such as a button.
    image.RaycastTarget = false;
    return image;
}

Brimlet::Core::UI::PIButton& Button(Engine::Transform& parent, const std::string& name,
                                    const Place& place, const std::string& label,
                                    Engine::Color face, Engine::Color shadow) {
    Engine::GameObject& go = Box(parent, name, place);
    // The button's own rectangle takes the pointer; face and shadow only draw.
    auto& hit = go.AddComponent<Engine::UIImage>();
    hit.Tint = Engine::Color::Clear();
    auto& shadowPart = Fill(go.GetTransform(), "Shadow").AddComponent<Engine::UIImage>();
    shadowPart.RaycastTarget = false;
    shadowPart.Shadow = Engine::Shadows::Raised;
    Engine::GameObject& faceObject = Fill(go.GetTransform(), "Face");
    auto& facePart = faceObject.AddComponent<Engine::UIImage>();
    facePart.RaycastTarget = false;
    auto& text =
        Label(faceObject.GetTransform(), "Label", label, Engine::TypeScale::Button, InkOn(face));
    // A shadow lifts white off its face; under dark ink it would only blur it.
    if (text.Tint == Engine::Color::White()) {
        // InkOn returns either Palette::Ink or exactly white, so the plain equality test above is
        // enough to tell them apart.
        text.ShadowTint = Palette::TextShadow;
        text.ShadowOffset = {0.0f, -3.0f};
    }
    auto& button = go.AddComponent<Brimlet::Core::UI::PIButton>();
    button.MainPartPI = &facePart;
    button.ShadowPartPI = &shadowPart;
    button.SetButtonColor(face);
    button.SetInteractableShadowColor(shadow);
    // The grey of a button that takes no taps keeps the label readable: under white the
    // framework's light grey reads at 2.5:1, so it is darkened just enough.
    const Engine::Color grey = ShadeReadableOn(button.NotInteractableColor(), text.Tint, 4.5);
    // An unchanged grey was readable already, and the framework's own face and shadow pair stays
    // as it is.
    if (!(grey == button.NotInteractableColor())) {
        button.SetNotInteractableColor(grey);
        // The shadow is derived from the new grey, so it stays darker than the face it belongs to.
        button.SetNotInteractableShadowColor(Brimlet::Core::UI::PIButton::Darken(grey, 10));
    }
    // Half the height makes fully round ends, up to a height of 96: a height of 80 gives 40, one
    // of 160 stops at 48. The shadow height below is capped the same way, from a height of 150 on.
    button.SetButtonRoundness(std::min(place.Size.y * 0.5f, 48.0f));
    button.SetShadowHeight(std::min(place.Size.y * 0.12f, 18.0f));
    button.UpdateView();
    return button;
}

// A tie goes to the dark ink. Both candidates are measured against the plate's colour, so a new
// palette face needs no entry here.
Engine::Color InkOn(Engine::Color plate) {
    const Engine::Color white = Engine::Color::White();
    return Engine::ContrastRatio(Palette::Ink, plate) >= Engine::ContrastRatio(white, plate)
               ? Palette::Ink
               : white;
}

// Picks black or white, whichever contrasts more with the plate, and halves the range of mixes
// towards it until the smallest sufficient one is found. If even that end falls short of the
// ratio, no step succeeds, high stays at 1 and the end colour itself comes back.
Engine::Color ShadeReadableOn(Engine::Color ink, Engine::Color plate, double ratio) {
    if (Engine::ContrastRatio(ink, plate) >= ratio) {
        return ink;
    }
    const Engine::Color black = Engine::Color::Black();
    const Engine::Color white = Engine::Color::White();
    const Engine::Color towards =
        Engine::ContrastRatio(black, plate) >= Engine::ContrastRatio(white, plate) ? black : white;
    auto mixed = [&](float t) {
        // The blend would also pull the alpha towards that of black or white, so the ink's own is
        // put back.
        Engine::Color c = Engine::Color::Lerp(ink, towards, t);
        c.a = ink.a;
        return c;
    };
    // The least mix that reads: the ratio only grows along the way.
    float low = 0.0f;
    float high = 1.0f;
    // 24 halvings leave a range of about 0.00000006, far finer than one step of an 8-bit colour
    // channel.
    for (int i = 0; i < 24; ++i) {
        const float mid = 0.5f * (low + high);
        (Engine::ContrastRatio(mixed(mid), plate) >= ratio ? high : low) = mid;
    }
    // high is the side that passed the test; low is known to fall short.
    return mixed(high);
}

}  // namespace Veltra::UI::Kit
