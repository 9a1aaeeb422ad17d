// Layout and looks of the city upgrade and cost popups, in canvas units of the game's canvas.
#include "game/ui/popups/popup_templates.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_raycaster.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/configs/core_config.h"
#include "game/ui/popups/popup_art.h"
#include "game/ui/popups/ui_p_city_upgrade_popup.h"
#include "game/ui/popups/ui_p_cost_popup.h"

namespace Veltra::UI {
namespace {

using Components::ResourceType;
using Engine::Color;
using Engine::GameObject;
using Engine::RectTransform;
using Engine::Transform;
using glm::vec2;

const Color kInk{0.13f, 0.15f, 0.20f, 1.0f};
const Color kMuted{0.45f, 0.48f, 0.54f, 1.0f};
const Color kCardColor{1.0f, 1.0f, 1.0f, 1.0f};
const Color kGreen{0.20f, 0.70f, 0.36f, 1.0f};
const Color kGrey{0.80f, 0.82f, 0.85f, 1.0f};
const Color kRed{0.87f, 0.27f, 0.24f, 1.0f};
const Color kGold{0.98f, 0.74f, 0.18f, 1.0f};
const Color kBlue{0.22f, 0.46f, 0.86f, 1.0f};
const Color kGreenInk{0.10f, 0.55f, 0.26f, 1.0f};

constexpr float kShadowBlur = 26.0f;

void EntityParts(GameObject& go) {
    go.AddComponent<RectTransform>().Stretch();
    go.AddComponent<Engine::Canvas>();
    go.AddComponent<Engine::CanvasRaycaster>();
    go.AddComponent<Engine::CanvasGroup>();
}

RectTransform& Rect(GameObject& go, vec2 anchor, vec2 pivot, vec2 position, vec2 size) {
    auto& rt = go.AddComponent<RectTransform>();
    rt.AnchorMin = rt.AnchorMax = anchor;
    rt.Pivot = pivot;
    rt.AnchoredPosition = position;
    rt.SizeDelta = size;
    return rt;
}

GameObject& Node(Transform& parent, const std::string& name, vec2 anchor, vec2 pivot, vec2 position,
                 vec2 size) {
    GameObject& go = GameObject::Create(name, &parent);
    Rect(go, anchor, pivot, position, size);
    return go;
}

GameObject& Stretched(Transform& parent, const std::string& name) {
    GameObject& go = GameObject::Create(name, &parent);
    go.AddComponent<RectTransform>().Stretch();
    return go;
}

Engine::UIImage& Picture(GameObject& go, PopupArt::SpritePtr sprite, Color tint,
                         bool catchesPointer = false) {
    auto& image = go.AddComponent<Engine::UIImage>();
    image.SpriteImage = std::move(sprite);
    image.Tint = tint;
    image.RaycastTarget = catchesPointer;
    return image;
}

// A flat rounded plate; buttons stand on a darker edge of themselves instead of a shadow.
GameObject& Plate(Transform& parent, const std::string& name, vec2 anchor, vec2 position, vec2 size,
                  float radius, Color color, bool catchesPointer) {
    GameObject& go = Node(parent, name, anchor, {0.5f, 0.5f}, position, size);
    Picture(go, PopupArt::Card(size, radius), color, catchesPointer);
    return go;
}

// A plate standing on a darker edge of itself; what is added to it goes over both.
GameObject& RaisedPlate(Transform& parent, const std::string& name, vec2 anchor, vec2 position,
                        vec2 size, float radius, Color color, bool catchesPointer) {
    GameObject& go = Node(parent, name, anchor, {0.5f, 0.5f}, position, size);
    const Color edge{color.r * 0.72f, color.g * 0.72f, color.b * 0.72f, color.a};
    Plate(go.GetTransform(), "Edge", {0.5f, 0.5f}, {0.0f, -8.0f}, size, radius, edge, false);
    Plate(go.GetTransform(), "Face", {0.5f, 0.5f}, {0.0f, 0.0f}, size, radius, color,
          catchesPointer);
    return go;
}

// A rounded card of `size`, over its soft shadow dropped a little below it.
GameObject& Card(Transform& parent, const std::string& name, vec2 anchor, vec2 position, vec2 size,
                 float radius, Color color, bool catchesPointer) {
    GameObject& shadow = Node(parent, name + "Shadow", anchor, {0.5f, 0.5f},
                              position + vec2(0.0f, -10.0f), size + vec2(2.0f * kShadowBlur));
    Picture(shadow, PopupArt::Shadow(size, radius, kShadowBlur), Color::White());
    return Plate(parent, name, anchor, position, size, radius, color, catchesPointer);
}

Engine::UIText& Text(Transform& parent, const std::string& name, vec2 anchor, vec2 position,
                     vec2 size, const std::string& text, int fontSize, Color color,
                     Engine::TextAlignment alignment = Engine::TextAlignment::Center) {
    GameObject& go = Node(parent, name, anchor, {0.5f, 0.5f}, position, size);
    auto& label = go.AddComponent<Engine::UIText>();
    label.Text = text;
    label.FontSize = fontSize;
    label.Tint = color;
    label.Alignment = alignment;
    return label;
}

GameObject& Icon(Transform& parent, const std::string& name, vec2 anchor, vec2 position, float size,
                 PopupArt::SpritePtr sprite, Color tint) {
    GameObject& go = Node(parent, name, anchor, {0.5f, 0.5f}, position, {size, size});
    Picture(go, std::move(sprite), tint);
    return go;
}

// The popup's placement area over the whole screen, anchored at its lower left corner.
GameObject& PlacementArea(GameObject& root) {
    return Stretched(root.GetTransform(), "Area");
}

// The pointer downwards from a card to the anchor point.
void Tail(Transform& parent, float bottom) {
    GameObject& tail = Node(parent, "Tail", {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, bottom}, {60, 34});
    Picture(tail, PopupArt::Tail(), kCardColor);
}

// The upgrade button in one of its two looks; only the affordable one reacts.
Engine::Button& UpgradeButton(Transform& card, const std::string& name, Color fill, Color ink,
                              Color costInk, Engine::UIText*& costLabel, bool clickable) {
    const vec2 size{500.0f, 112.0f};
    GameObject& button =
        RaisedPlate(card, name, {0.5f, 0.0f}, {0.0f, 92.0f}, size, 36.0f, fill, true);
    auto& b = button.AddComponent<Engine::Button>();
    b.Interactable = clickable;
    Transform& t = button.GetTransform();
    Text(t, "Caption", {0.0f, 0.5f}, {130.0f, 0.0f}, {220.0f, 80.0f}, "Upgrade", 44, ink);
    Icon(t, "Coin", {1.0f, 0.5f}, {-190.0f, 0.0f}, 56.0f, PopupArt::Coin(), Color::White());
    costLabel = &Text(t, "Cost", {1.0f, 0.5f}, {-90.0f, 0.0f}, {150.0f, 80.0f}, "", 48, costInk);
    return b;
}

void BuildCityUpgradePopup(GameObject& root) {
    EntityParts(root);
    auto& popup = root.AddComponent<UIPCityUpgradePopup>();
    GameObject& area = PlacementArea(root);

    GameObject& limit = Stretched(area.GetTransform(), "LimitZone");
    auto& limitRect = *limit.GetComponent<RectTransform>();
    // Clear of the screen edges, and of the top bar with its level and money.
    limitRect.SetOffsetMin({40.0f, 60.0f});
    limitRect.SetOffsetMax({-40.0f, -240.0f});
    popup._limitZone = &limitRect;

    const vec2 cardSize{580.0f, 360.0f};
    const float lift = 54.0f;  // clear of the city picture under the anchor
    GameObject& pivot = Node(area.GetTransform(), "Pivot", {0.0f, 0.0f}, {0.5f, 0.0f}, {0, 0},
                             {cardSize.x, cardSize.y + lift + 30.0f});
    popup._pivotParent = pivot.GetComponent<RectTransform>();
    GameObject& body = Stretched(pivot.GetTransform(), "Body");
    popup._sizeRect = body.GetComponent<RectTransform>();

    Transform& b = body.GetTransform();
    GameObject& card = Card(b, "Card", {0.5f, 1.0f}, {0.0f, -cardSize.y / 2.0f}, cardSize, 44.0f,
                            kCardColor, true);
    Transform& c = card.GetTransform();
    Tail(b, lift);

    // The power level in a badge, and the income it gives beside it.
    GameObject& badge = Plate(c, "GradeBadge", {0.0f, 1.0f}, {104.0f, -104.0f}, {128.0f, 128.0f},
                              64.0f, kBlue, false);
    popup.GradeLabel = &Text(badge.GetTransform(), "Grade", {0.5f, 0.5f}, {0, 0}, {128, 100}, "1",
                             64, Color::White());
    Text(c, "GradeCaption", {0.0f, 1.0f}, {350.0f, -72.0f}, {320.0f, 50.0f}, "Power level", 38,
         kInk, Engine::TextAlignment::Left);
    Text(c, "PowerCaption", {0.0f, 1.0f}, {350.0f, -136.0f}, {320.0f, 50.0f}, "Income", 34, kMuted,
         Engine::TextAlignment::Left);
    popup.PowerLabel = &Text(c, "Power", {1.0f, 1.0f}, {-126.0f, -136.0f}, {180.0f, 60.0f}, "100%",
                             46, kGreenInk, Engine::TextAlignment::Right);

    popup.UpgradeButtonEnough = &UpgradeButton(c, "UpgradeEnough", kGreen, Color::White(),
                                               Color::White(), popup.UpgradeCostLabelEnough, true);
    popup.UpgradeButtonNotEnough = &UpgradeButton(c, "UpgradeNotEnough", kGrey, kMuted, kRed,
                                                  popup.UpgradeCostLabelNotEnough, false);

    GameObject& max = Stretched(c, "MaxGrade");
    GameObject& plate = RaisedPlate(max.GetTransform(), "MaxPlate", {0.5f, 0.0f}, {0.0f, 92.0f},
                                    {500.0f, 112.0f}, 36.0f, kGold, false);
    Icon(plate.GetTransform(), "Star", {0.0f, 0.5f}, {80.0f, 0.0f}, 64.0f, PopupArt::Star(),
         Color::White());
    Text(plate.GetTransform(), "MaxText", {0.5f, 0.5f}, {30.0f, 0.0f}, {340.0f, 80.0f}, "Max level",
         46, Color::White());
    popup.MaxGradeParent = &max;
    max.SetActive(false);
}

Color ResourceColor(const Configs::ResourceColorsDictionary& colors, ResourceType type) {
    if (const Color* c = colors.TryGet(type)) {
        return *c;
    }
    switch (type) {
        case ResourceType::Electricity:
            return {0.96f, 0.72f, 0.18f, 1.0f};
        case ResourceType::Water:
            return {0.23f, 0.61f, 0.92f, 1.0f};
        case ResourceType::Food:
            return {0.36f, 0.72f, 0.29f, 1.0f};
        case ResourceType::Empty:
            break;
    }
    return Color::White();
}

void BuildCostPopup(GameObject& root, const Configs::ResourceColorsDictionary& colors) {
    EntityParts(root);
    auto& popup = root.AddComponent<UIPCostPopup>();
    GameObject& area = PlacementArea(root);

    const vec2 pillSize{400.0f, 116.0f};
    const float lift = 46.0f;
    GameObject& pivot = Node(area.GetTransform(), "Pivot", {0.0f, 0.0f}, {0.5f, 0.0f}, {0, 0},
                             {pillSize.x, pillSize.y + lift + 30.0f});
    popup.PivotParent = pivot.GetComponent<RectTransform>();
    Transform& p = pivot.GetTransform();
    GameObject& pill = Card(p, "Pill", {0.5f, 1.0f}, {0.0f, -pillSize.y / 2.0f}, pillSize,
                            pillSize.y / 2.0f, kCardColor, false);
    Transform& t = pill.GetTransform();
    Tail(p, lift);

    for (ResourceType type : {ResourceType::Electricity, ResourceType::Water, ResourceType::Food}) {
        const Color color = ResourceColor(colors, type);
        GameObject& label = Plate(t, std::string("Resource") + Components::ResourceTypeName(type),
                                  {0.0f, 0.5f}, {64.0f, 0.0f}, {84.0f, 84.0f}, 42.0f, color, false);
        Icon(label.GetTransform(), "Icon", {0.5f, 0.5f}, {0, 0}, 56.0f,
             PopupArt::ResourceIcon(type), Color::White());
        popup.LabelDictionary.InsertOrAssign(type, &label);
        label.SetActive(false);
    }
    popup.CostLabel = &Text(t, "Cost", {0.5f, 0.5f}, {-6.0f, 0.0f}, {200.0f, 80.0f}, "", 54, kInk);
    GameObject& status =
        Icon(t, "Status", {1.0f, 0.5f}, {-62.0f, 0.0f}, 70.0f, PopupArt::Check(), kGreen);
    popup.StatusIcon = status.GetComponent<Engine::UIImage>();
    popup.EnoughMoneySprite = PopupArt::Check();
    popup.NotEnoughMoneySprite = PopupArt::Cross();
    popup.EnoughMoneySpriteColor = kGreen;
    popup.EnoughMoneyLabelColor = kInk;
    popup.NotEnoughMoneyColor = kRed;
}

}  // namespace

void RegisterPopupTemplates(const Configs::CoreConfig* core) {
    Engine::Templates::Register(kCityUpgradePopupTemplate, BuildCityUpgradePopup);
    Configs::ResourceColorsDictionary colors;
    if (core != nullptr) {
        colors = core->ResourceColors;
    }
    Engine::Templates::Register(kCostPopupTemplate,
                                [colors](GameObject& go) { BuildCostPopup(go, colors); });
}

}  // namespace Veltra::UI
