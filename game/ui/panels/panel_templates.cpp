// Layouts of the screen panels in canvas units of the 1080 x 1920 reference, from the UI kit.
#include "game/ui/panels/panel_templates.h"

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_raycaster.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_icons.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_style.h"
#include "engine/ui/ui_text.h"
#include "framework/core/ui/pi_button.h"
#include "game/ui/hud/ui_map_cover.h"
#include "game/ui/panels/pointer_art.h"
#include "game/ui/panels/ui_element_off_screen_object_pointer.h"
#include "game/ui/panels/ui_p_flying_items.h"
#include "game/ui/panels/ui_p_level_progress.h"
#include "game/ui/panels/ui_p_lives_indicator.h"
#include "game/ui/panels/ui_p_off_screen_object_pointers.h"
#include "game/ui/panels/ui_p_welcome_back.h"
#include "game/ui/tutor/ui_p_tutor_finger.h"
#include "game/ui/ui_fit_text.h"
#include "game/ui/ui_kit.h"

namespace Veltra::UI {
namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::RectTransform;
using Engine::Transform;
using Engine::UIImage;
namespace Palette = Kit::Palette;

// Panels over the map never take its touches: only the parts that are buttons would.
void EntityParts(GameObject& go) {
    go.AddComponent<RectTransform>().Stretch();
    go.AddComponent<Engine::Canvas>();
    go.AddComponent<Engine::CanvasRaycaster>();
    go.AddComponent<Engine::CanvasGroup>().BlocksRaycasts = false;
}

// A rectangle anchored at the parent's lower left corner, so that its anchored position is a
// point of the parent.
RectTransform& CornerAnchored(GameObject& go, glm::vec2 size, glm::vec2 pivot) {
    auto& rect = *go.GetComponent<RectTransform>();
    rect.AnchorMin = rect.AnchorMax = {0.0f, 0.0f};
    rect.SizeDelta = size;
    rect.Pivot = pivot;
    return rect;
}

void BuildFlyingItems(GameObject& root) {
    EntityParts(root);
    auto& panel = root.AddComponent<UIPFlyingItems>();
    // The template item, kept off: copies take its size, look and shadow.
    GameObject& prefab = Kit::Box(root.GetTransform(), "ItemPrefab", {{0, 0}, {0, 0}, {96, 96}});
    auto& image = prefab.AddComponent<UIImage>();
    image.SpriteImage = Engine::IconSprite(Engine::UIIcon::Coin);
    image.RaycastTarget = false;
    prefab.SetActive(false);
    panel._itemPrefab = &image;
    // Out quickly, a long glide in; the coin pops up and shrinks as it lands.
    panel._flightCurve =
        Engine::AnimationCurve({{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 2.4f, 2.4f}});
    panel._scaleCurve = Engine::AnimationCurve(
        {{0.0f, 0.4f, 4.0f, 4.0f}, {0.25f, 1.15f, 0.0f, 0.0f}, {1.0f, 0.7f, -0.6f, -0.6f}});
}

void BuildLevelProgress(GameObject& root) {
    EntityParts(root);
    auto& panel = root.AddComponent<UIPLevelProgress>();
    UIImage& pill =
        Kit::Card(root.GetTransform(), "Panel", {{0.5f, 0.0f}, {0.0f, 70.0f}, {640.0f, 100.0f}},
                  Palette::Pill, 50.0f, Engine::Shadows::Raised);
    pill.GetGameObject().AddComponent<UIMapCover>();
    Transform& p = pill.GetGameObject().GetTransform();
    UIImage& track = Kit::Card(p, "Track", {{0.5f, 0.5f}, {0.0f, 0.0f}, {400.0f, 40.0f}},
                               Color(0.0f, 0.0f, 0.0f, 0.45f), 20.0f, {});
    GameObject& fill = Kit::Fill(track.GetGameObject().GetTransform(), "Fill");
    auto& fillImage = fill.AddComponent<UIImage>();
    fillImage.Tint = Palette::GreenDeep;
    fillImage.CornerRadius = 20.0f;
    fillImage.FillFromLeft = true;
    fillImage.FillAmount = 0.0f;
    fillImage.RaycastTarget = false;
    panel._fillImage = &fillImage;
    GameObject& percent = Kit::Box(track.GetGameObject().GetTransform(), "Percent",
                                   {{0.5f, 0.5f}, {0.0f, 0.0f}, {400.0f, 40.0f}});
    panel._progressText = &Kit::Label(percent.GetTransform(), "Text", "0%",
                                      Engine::TypeScale::Caption, Color::White());
    // Bold, with a firm shadow: the text sits on the bright fill as well as on the dark track.
    panel._progressText->Weight = Engine::FontWeight::Bold;
    panel._progressText->ShadowTint = Color(0.0f, 0.0f, 0.0f, 0.6f);
    panel._progressText->ShadowOffset = {0.0f, -3.0f};
    // The badges come after the bar, so that they sit over its ends.
    auto badge = [&](const char* name, float x, Color color) -> Engine::UIText& {
        UIImage& b = Kit::Card(p, name, {{x, 0.5f}, {x < 0.5f ? 56.0f : -56.0f, 0.0f}, {84, 84}},
                               color, 42.0f, {});
        auto& text = Kit::Label(b.GetGameObject().GetTransform(), "Text", "1",
                                Engine::TypeScale::Heading, Color::White());
        text.ShadowTint = Palette::TextShadow;
        text.GetGameObject().AddComponent<UIFitText>().MaxWidth = 64.0f;
        return text;
    };
    // Deep enough for their white numbers to read at 4.5:1.
    panel._currentLevelText = &badge("Current", 0.0f, Palette::BlueShadow);
    panel._nextLevelText = &badge("Next", 1.0f, Color::Hex(0xA85A00));
}

void BuildLivesIndicator(GameObject& root) {
    EntityParts(root);
    auto& panel = root.AddComponent<UIPLivesIndicator>();
    panel._fullHeartSprite = PointerArt::Heart(true);
    panel._emptyHeartSprite = PointerArt::Heart(false);
    GameObject& row =
        Kit::Box(root.GetTransform(), "Hearts", {{0.5f, 1.0f}, {0.0f, -260.0f}, {600, 110}});
    for (int i = 0; i < 5; ++i) {
        GameObject& heart = Kit::Box(row.GetTransform(), "Heart",
                                     {{0.5f, 0.5f}, {-240.0f + 120.0f * i, 0.0f}, {100, 100}});
        auto& image = heart.AddComponent<UIImage>();
        image.SpriteImage = panel._fullHeartSprite;
        image.RaycastTarget = false;
        panel._heartsGOs.push_back(&heart);
    }
}

UIElementOffScreenObjectPointer& MakePointer(Transform& parent) {
    GameObject& go = Kit::Box(parent, "Pointer", {{0.5f, 0.5f}, {0.0f, 0.0f}, {150, 150}});
    auto& pointer = go.AddComponent<UIElementOffScreenObjectPointer>();
    GameObject& visible = Kit::Fill(go.GetTransform(), "Visible");
    pointer._visiblePartCG = &visible.AddComponent<Engine::CanvasGroup>();
    pointer._visiblePartCG->BlocksRaycasts = false;
    GameObject& arrow = Kit::Fill(visible.GetTransform(), "Arrow");
    auto& arrowImage = arrow.AddComponent<UIImage>();
    arrowImage.SpriteImage = PointerArt::Arrow(0.0f);
    arrowImage.Tint = Palette::Gold;
    arrowImage.RaycastTarget = false;
    pointer._arrowImage = &arrowImage;
    pointer._coloredPI = &arrowImage;
    GameObject& upright = Kit::Fill(visible.GetTransform(), "Upright");
    pointer._nonRotatingPart = upright.GetComponent<RectTransform>();
    UIImage& icon = Kit::Icon(upright.GetTransform(), "Icon", Engine::UIIcon::Star,
                              {{0.5f, 0.5f}, {0.0f, 0.0f}, {70, 70}});
    icon.RaycastTarget = false;
    pointer._iconImage = &icon;
    // On a dark plate of its own: the label reads the same over the land of every scheme and
    // over the badge it may overlap.
    UIImage& labelPlate =
        Kit::Card(upright.GetTransform(), "Label", {{0.5f, 0.0f}, {0.0f, -20.0f}, {220, 50}},
                  Palette::Pill, 25.0f, {});
    labelPlate.RaycastTarget = false;
    GameObject& label = labelPlate.GetGameObject();
    pointer._labelText =
        &Kit::Label(label.GetTransform(), "Text", "", Engine::TypeScale::Caption, Color::White());
    // Bold with a firm shadow: the label sits on the light map.
    pointer._labelText->Weight = Engine::FontWeight::Bold;
    pointer._labelText->ShadowTint = Color(0.0f, 0.0f, 0.0f, 0.6f);
    pointer._labelText->ShadowOffset = {0.0f, -3.0f};
    return pointer;
}

void BuildOffScreenPointers(GameObject& root) {
    EntityParts(root);
    auto& panel = root.AddComponent<UIPOffScreenObjectPointers>();
    // Half an arrow clear of the screen's edges, of the top pills (160 from the top) and of the
    // level panel (170 from the bottom). Anything inside counts as on screen, so a wider margin
    // would point at things in plain sight on a landscape window.
    GameObject& area = Kit::Fill(root.GetTransform(), "PointersArea");
    auto& rect = *area.GetComponent<RectTransform>();
    rect.SetOffsetMin({90.0f, 250.0f});
    rect.SetOffsetMax({-90.0f, -240.0f});
    panel._pointersParent = &rect;
    panel._pointerPrefab = MakePointer;
    for (int i = 0; i < 4; ++i) {
        MakePointer(area.GetTransform());
    }
}

void BuildTutorFinger(GameObject& root) {
    EntityParts(root);
    auto& panel = root.AddComponent<UIPTutorFinger>();
    GameObject& area = Kit::Fill(root.GetTransform(), "FingerArea");
    panel._popupCover = &area.AddComponent<Engine::CanvasGroup>();
    GameObject& finger = Kit::Box(area.GetTransform(), "Finger", {{0, 0}, {0, 0}, {180, 220}});
    // The fingertip is the rectangle's pivot, so the finger's point is where the tip touches.
    RectTransform& rect = CornerAnchored(finger, {180.0f, 220.0f}, {0.31f, 0.94f});
    panel._fingerRT = &rect;
    GameObject& shadow =
        Kit::Box(finger.GetTransform(), "Shadow", {{0.5f, 0.5f}, {14.0f, -18.0f}, {180, 220}});
    auto& shadowImage = shadow.AddComponent<UIImage>();
    shadowImage.SpriteImage = PointerArt::FingerShadow();
    shadowImage.RaycastTarget = false;
    GameObject& hand = Kit::Fill(finger.GetTransform(), "Hand");
    auto& handImage = hand.AddComponent<UIImage>();
    handImage.SpriteImage = PointerArt::Finger();
    handImage.RaycastTarget = false;
    panel._fingerImage1 = &handImage;
    panel._fingerImage2 = &shadowImage;
    rect.GetTransform().SetLocalScale({0.0f, 0.0f, 0.0f});
}

void BuildWelcomeBack(GameObject& root) {
    EntityParts(root);
    // Modal: the dimmed backdrop keeps the map's touches away until the coins are collected.
    root.GetComponent<Engine::CanvasGroup>()->BlocksRaycasts = true;
    auto& panel = root.AddComponent<UIPWelcomeBack>();
    Kit::Fill(root.GetTransform(), "Backdrop").AddComponent<UIImage>().Tint = Palette::Dim;
    UIImage& card =
        Kit::Card(root.GetTransform(), "Card", {{0.5f, 0.5f}, {0.0f, 0.0f}, {820.0f, 820.0f}});
    Transform& body = card.GetGameObject().GetTransform();
    // Rows from the top: the coin over the edge, the title, the time away, the amount.
    auto row = [&](const char* name, float top, float height) -> Transform& {
        return Kit::Box(body, name, {{0.5f, 1.0f}, {0.0f, -top}, {760.0f, height}}).GetTransform();
    };
    Kit::Icon(body, "Coin", Engine::UIIcon::Coin, {{0.5f, 1.0f}, {0.0f, 40.0f}, {200.0f, 200.0f}});
    Kit::Label(row("Title", 170.0f, 100.0f), "Label", "Welcome back!", Engine::TypeScale::Title,
               Palette::Ink);
    panel._awayText =
        &Kit::Label(row("Away", 280.0f, 60.0f), "Label", "", Engine::TypeScale::Body, Palette::Ink);
    Kit::Label(row("Earned", 360.0f, 50.0f), "Label", "Your roads earned",
               Engine::TypeScale::Caption, Palette::InkSoft);
    UIImage& plate = Kit::Card(body, "Amount", {{0.5f, 1.0f}, {0.0f, -420.0f}, {560.0f, 150.0f}},
                               Palette::CardTint, 40.0f, {});
    Transform& amount = plate.GetGameObject().GetTransform();
    Kit::Icon(amount, "Coin", Engine::UIIcon::Coin,
              {{0.0f, 0.5f}, {30.0f, 0.0f}, {110.0f, 110.0f}});
    GameObject& value = Kit::Box(amount, "Value", {{0.0f, 0.5f}, {160.0f, 0.0f}, {370.0f, 130.0f}});
    panel._amountText = &Kit::Label(value.GetTransform(), "Label", "+0", Engine::TypeScale::Title,
                                    Palette::Ink, Engine::TextAlignment::Left);
    panel._amountText->GetGameObject().AddComponent<UIFitText>().MaxWidth = 370.0f;
    panel._collectButton =
        &Kit::Button(body, "collect", {{0.5f, 0.0f}, {0.0f, 50.0f}, {560.0f, 170.0f}}, "Collect");
}

}  // namespace

void RegisterPanelTemplates() {
    Engine::Templates::Register("UIPFlyingItems", BuildFlyingItems);
    Engine::Templates::Register("UIPLevelProgress", BuildLevelProgress);
    Engine::Templates::Register("UIPLivesIndicator", BuildLivesIndicator);
    Engine::Templates::Register("UIPOffScreenObjectPointers", BuildOffScreenPointers);
    Engine::Templates::Register("UIPTutorFinger", BuildTutorFinger);
    Engine::Templates::Register("UIPWelcomeBack", BuildWelcomeBack);
}

}  // namespace Veltra::UI
