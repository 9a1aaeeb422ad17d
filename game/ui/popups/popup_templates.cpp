// Layout and looks of the city upgrade and cost popups, in canvas units of the game's canvas,
// from the game's UI kit.
#include "game/ui/popups/popup_templates.h"

#include <string>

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
#include "game/configs/core_config.h"
#include "game/ui/popups/popup_art.h"
#include "game/ui/popups/ui_p_city_upgrade_popup.h"
#include "game/ui/popups/ui_p_cost_popup.h"
#include "game/ui/ui_fit_text.h"
#include "game/ui/ui_kit.h"

namespace Veltra::UI {
namespace {

using Components::ResourceType;
using Engine::Color;
using Engine::GameObject;
using Engine::RectTransform;
using Engine::Transform;
using glm::vec2;
namespace Palette = Kit::Palette;

const Color kGrey = Color::Hex(0xD5DAE1);
const Color kGreyShadow = Color::Hex(0xAEB5BF);
// Inks that read on the white card and on the grey look-alike button (4.5:1 or more): the lime
// and the light red of the buttons themselves could hardly be read as text there.
const Color kPositive = Color::Hex(0x4A8500);
const Color kShort = Color::Hex(0xC9393E);
const Color kShortOnGrey = Color::Hex(0xB3262C);
const Color kInkOnGrey = Color::Hex(0x565F6E);
// Dark warm ink: white on the gold plate could hardly be read.
const Color kOnGold = Color::Hex(0x6B4300);
const Engine::DropShadow kNoShadow{};

void EntityParts(GameObject& go) {
    go.AddComponent<RectTransform>().Stretch();
    go.AddComponent<Engine::Canvas>();
    go.AddComponent<Engine::CanvasRaycaster>();
    go.AddComponent<Engine::CanvasGroup>();
}

// A label in a box of its own, so that it can sit anywhere on its parent.
Engine::UIText& PlacedLabel(Transform& parent, const std::string& name, const Kit::Place& place,
                            const std::string& text, Engine::TextStyle style, Color color,
                            Engine::TextAlignment alignment = Engine::TextAlignment::Center) {
    GameObject& box = Kit::Box(parent, name, place);
    return Kit::Label(box.GetTransform(), "Text", text, style, color, alignment);
}

// The pivot rectangle: anchored at the placement area's lower left corner (so its anchored
// position is a point of that area) and hanging above its anchor point, centred on it.
GameObject& Pivot(Transform& area, vec2 size) {
    GameObject& pivot = Kit::Box(area, "Pivot", {{0.0f, 0.0f}, {0.0f, 0.0f}, size});
    pivot.GetComponent<RectTransform>()->Pivot = {0.5f, 0.0f};
    return pivot;
}

// The pointer from a card down to its anchor point, drawn over the card's shadow.
Engine::UIImage& Tail(Transform& parent, float bottom) {
    GameObject& tail = Kit::Box(parent, "Tail", {{0.5f, 0.0f}, {0.0f, bottom}, {60.0f, 34.0f}});
    auto& image = tail.AddComponent<Engine::UIImage>();
    image.SpriteImage = PopupArt::Tail();
    image.Tint = Palette::Card;
    image.RaycastTarget = false;
    return image;
}

// The upgrade button in one of its two looks: "Upgrade", a coin and the price on its face.
Brimlet::Core::UI::PIButton& UpgradeButton(Transform& card, const std::string& name, Color face,
                                           Color shadow, Color ink, Color costInk, bool shadowed,
                                           Engine::UIText*& costLabel) {
    auto& button =
        Kit::Button(card, name, {{0.5f, 0.0f}, {0.0f, 34.0f}, {500.0f, 124.0f}}, "", face, shadow);
    Transform& f = button.MainPartPI->GetTransform();
    auto& caption =
        PlacedLabel(f, "Caption", {{0.0f, 0.5f}, {36.0f, 0.0f}, {220.0f, 80.0f}}, "Upgrade",
                    {40, Engine::FontWeight::Bold}, ink, Engine::TextAlignment::Left);
    Kit::Icon(f, "Coin", Engine::UIIcon::Coin, {{1.0f, 0.5f}, {-150.0f, 0.0f}, {56.0f, 56.0f}});
    costLabel = &PlacedLabel(f, "Cost", {{1.0f, 0.5f}, {-28.0f, 0.0f}, {116.0f, 80.0f}}, "",
                             Engine::TypeScale::Button, costInk, Engine::TextAlignment::Right);
    // White on a coloured face takes the shadow every other button label has.
    if (shadowed) {
        for (Engine::UIText* label : {&caption, costLabel}) {
            label->ShadowTint = Palette::TextShadow;
            label->ShadowOffset = {0.0f, -3.0f};
        }
    }
    // Right of the coin: a four-letter price ("1.6k") would run into it at full size.
    costLabel->GetGameObject().AddComponent<UIFitText>().MaxWidth = 116.0f;
    return button;
}

void BuildCityUpgradePopup(GameObject& root) {
    EntityParts(root);
    auto& popup = root.AddComponent<UIPCityUpgradePopup>();
    GameObject& area = Kit::Fill(root.GetTransform(), "Area");

    GameObject& limit = Kit::Fill(area.GetTransform(), "LimitZone");
    auto& limitRect = *limit.GetComponent<RectTransform>();
    // Clear of the screen edges, of the top bar with its level and money, and of the level
    // panel at the bottom (its top is 170 up), so that the city under the tail stays in sight.
    limitRect.SetOffsetMin({40.0f, 200.0f});
    limitRect.SetOffsetMax({-40.0f, -240.0f});
    popup._limitZone = &limitRect;

    const vec2 cardSize{580.0f, 364.0f};
    const float lift = 54.0f;  // clear of the city picture under the anchor
    GameObject& pivot = Pivot(area.GetTransform(), {cardSize.x, cardSize.y + lift + 30.0f});
    popup._pivotParent = pivot.GetComponent<RectTransform>();
    GameObject& body = Kit::Fill(pivot.GetTransform(), "Body");
    popup._sizeRect = body.GetComponent<RectTransform>();
    Transform& b = body.GetTransform();
    Engine::UIImage& card = Kit::Card(b, "Card", {{0.5f, 1.0f}, {0.0f, 0.0f}, cardSize});
    card.RaycastTarget = true;  // a tap on the card is not a tap on the map
    Tail(b, lift);
    Transform& c = card.GetTransform();

    // The power level in a badge, and the income it gives beside it.
    Engine::UIImage& badge = Kit::Card(c, "GradeBadge", {{0.0f, 1.0f}, {40.0f, -40.0f}, {128, 128}},
                                       Palette::Blue, 64.0f, kNoShadow);
    popup.GradeLabel = &Kit::Label(badge.GetTransform(), "Grade", "1", Engine::TypeScale::Heading,
                                   Kit::InkOn(Palette::Blue));
    popup.GradeLabel->GetGameObject().AddComponent<UIFitText>().MaxWidth = 100.0f;
    PlacedLabel(c, "GradeCaption", {{0.0f, 1.0f}, {196.0f, -44.0f}, {340.0f, 56.0f}}, "Power level",
                {40, Engine::FontWeight::Bold}, Palette::Ink, Engine::TextAlignment::Left);
    PlacedLabel(c, "PowerCaption", {{0.0f, 1.0f}, {196.0f, -108.0f}, {200.0f, 56.0f}}, "Income",
                Engine::TypeScale::Caption, Palette::InkSoft, Engine::TextAlignment::Left);
    popup.PowerLabel =
        &PlacedLabel(c, "Power", {{1.0f, 1.0f}, {-40.0f, -100.0f}, {200.0f, 64.0f}}, "100%",
                     Engine::TypeScale::Heading, kPositive, Engine::TextAlignment::Right);

    popup.UpgradeButtonEnough = &UpgradeButton(
        c, "UpgradeEnough", Palette::Green, Palette::GreenShadow, Kit::InkOn(Palette::Green),
        Kit::InkOn(Palette::Green), false, popup.UpgradeCostLabelEnough);
    auto& notEnough = UpgradeButton(c, "UpgradeNotEnough", kGrey, kGreyShadow, kInkOnGrey,
                                    kShortOnGrey, false, popup.UpgradeCostLabelNotEnough);
    // A look-alike: it takes no clicks and keeps its grey.
    notEnough.Interactable = false;
    notEnough.SetNotInteractableColor(kGrey);
    notEnough.SetNotInteractableShadowColor(kGreyShadow);
    notEnough.UpdateView();
    popup.UpgradeButtonNotEnough = &notEnough;

    GameObject& max = Kit::Fill(c, "MaxGrade");
    Engine::UIImage& plate =
        Kit::Card(max.GetTransform(), "MaxPlate", {{0.5f, 0.0f}, {0.0f, 34.0f}, {500.0f, 124.0f}},
                  Palette::Gold, 48.0f, Engine::Shadows::Raised);
    Kit::Icon(plate.GetTransform(), "Star", Engine::UIIcon::Star,
              {{0.0f, 0.5f}, {50.0f, 0.0f}, {68.0f, 68.0f}});
    auto& maxText =
        PlacedLabel(plate.GetTransform(), "MaxText", {{0.5f, 0.5f}, {30.0f, 0.0f}, {340.0f, 80.0f}},
                    "Max level", Engine::TypeScale::Button, kOnGold);
    maxText.ShadowTint = Color(1.0f, 1.0f, 1.0f, 0.35f);
    maxText.ShadowOffset = {0.0f, -2.0f};
    popup.MaxGradeParent = &max;
    max.SetActive(false);
}

Color ResourceColor(const Configs::ResourceColorsDictionary& colors, ResourceType type) {
    if (const Color* c = colors.TryGet(type)) {
        return *c;
    }
    switch (type) {
        case ResourceType::Electricity:
            return Palette::Orange;
        case ResourceType::Water:
            return Palette::Blue;
        case ResourceType::Food:
            return Palette::GreenShadow;
        case ResourceType::Empty:
            break;
    }
    return Color::White();
}

Engine::UIIcon ResourceIcon(ResourceType type) {
    switch (type) {
        case ResourceType::Water:
            return Engine::UIIcon::Water;
        case ResourceType::Food:
            return Engine::UIIcon::Food;
        default:
            return Engine::UIIcon::Electricity;
    }
}

void BuildCostPopup(GameObject& root, const Configs::ResourceColorsDictionary& colors) {
    EntityParts(root);
    auto& popup = root.AddComponent<UIPCostPopup>();
    GameObject& area = Kit::Fill(root.GetTransform(), "Area");

    const vec2 pillSize{400.0f, 116.0f};
    const float lift = 46.0f;
    GameObject& pivot = Pivot(area.GetTransform(), {pillSize.x, pillSize.y + lift + 30.0f});
    popup.PivotParent = pivot.GetComponent<RectTransform>();
    Transform& p = pivot.GetTransform();
    Engine::UIImage& pill =
        Kit::Card(p, "Pill", {{0.5f, 1.0f}, {0.0f, 0.0f}, pillSize}, Palette::Card, 58.0f);
    // Shown under a dragging finger: it must not take the pointer from the drag.
    pill.RaycastTarget = false;
    Engine::UIImage& tail = Tail(p, lift);
    popup.Bubble = pill.GetGameObject().GetComponent<RectTransform>();
    popup.Tail = tail.GetGameObject().GetComponent<RectTransform>();
    popup.TailImage = &tail;
    popup.TailUpSprite = PopupArt::TailUp();
    Transform& t = pill.GetTransform();

    for (ResourceType type : {ResourceType::Electricity, ResourceType::Water, ResourceType::Food}) {
        const Color plate = ResourceColor(colors, type);
        Engine::UIImage& label =
            Kit::Card(t, std::string("Resource") + Components::ResourceTypeName(type),
                      {{0.0f, 0.5f}, {16.0f, 0.0f}, {84.0f, 84.0f}}, plate, 42.0f, kNoShadow);
        label.RaycastTarget = false;
        // White on the amber plate read at 1.8:1: the symbol takes the ink its plate reads with.
        Kit::Icon(label.GetTransform(), "Icon", ResourceIcon(type),
                  {{0.5f, 0.5f}, {0.0f, 0.0f}, {60.0f, 60.0f}},
                  Kit::ShadeReadableOn(Kit::InkOn(plate), plate, 4.5));
        popup.LabelDictionary.InsertOrAssign(type, &label.GetGameObject());
        label.GetGameObject().SetActive(false);
    }
    popup.CostLabel = &PlacedLabel(t, "Cost", {{0.5f, 0.5f}, {-4.0f, 0.0f}, {200.0f, 80.0f}}, "",
                                   Engine::TypeScale::Heading, Palette::Ink);
    Engine::UIImage& status = Kit::Icon(t, "Status", Engine::UIIcon::Check,
                                        {{1.0f, 0.5f}, {-24.0f, 0.0f}, {64.0f, 64.0f}}, kPositive);
    popup.StatusIcon = &status;
    popup.EnoughMoneySprite = Engine::IconSprite(Engine::UIIcon::Check);
    popup.NotEnoughMoneySprite = Engine::IconSprite(Engine::UIIcon::Cross);
    popup.EnoughMoneySpriteColor = kPositive;
    popup.EnoughMoneyLabelColor = Palette::Ink;
    popup.NotEnoughMoneyColor = kShort;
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
