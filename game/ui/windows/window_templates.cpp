// Window layouts: a phone HUD inside the safe area, a start window and a round-end card, all in
// canvas units of the 1080 x 1920 reference.
#include "game/ui/windows/window_templates.h"

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_raycaster.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_image.h"
#include "framework/core/ui/pi_button.h"
#include "game/ui/elements/ui_element_settings_button.h"
#include "game/ui/hud/ui_map_cover.h"
#include "game/ui/panels/ui_p_level_progress.h"
#include "game/ui/panels/ui_p_off_screen_object_pointers.h"
#include "game/ui/ui_fit_text.h"
#include "game/ui/ui_kit.h"
#include "game/ui/ui_punch.h"
#include "game/ui/ui_safe_area.h"
#include "game/ui/ui_slider_fill.h"
#include "game/ui/ui_transitions.h"
#include "game/ui/windows/ui_w_gameplay.h"
#include "game/ui/windows/ui_w_main.h"
#include "game/ui/windows/ui_w_round_end.h"
#include "game/ui/windows/ui_w_settings.h"

namespace Veltra::UI {
namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Transform;
namespace TypeScale = Engine::TypeScale;
using Engine::UIIcon;
using Engine::UIImage;
namespace Palette = Kit::Palette;

// Every entity is its own canvas with a group, so that it can be faded and switched off.
void EntityParts(GameObject& go) {
    // Each builder below calls this first, so its window or transition component joins an object
    // that already has its rect, canvas, raycaster and group.
    go.AddComponent<Engine::RectTransform>().Stretch();
    go.AddComponent<Engine::Canvas>();
    go.AddComponent<Engine::CanvasRaycaster>();
    go.AddComponent<Engine::CanvasGroup>();
}

// The part of the screen no notch or rounded corner covers.
Transform& SafeArea(GameObject& go) {
    // Content under the returned transform keeps clear of the notch. Dimmed backdrops go directly
    // under the root instead, so that they cover the whole screen.
    GameObject& area = Kit::Fill(go.GetTransform(), "SafeArea");
    area.AddComponent<UISafeArea>();
    return area.GetTransform();
}

// `name` goes to the box, while the text sits in a child called "Label". The returned reference is
// that inner text, so a component added through its GetGameObject(), as UIFitText is below, lands
// on the label and not on the box.
Engine::UIText& Text(Transform& parent, const std::string& name, const Kit::Place& place,
                     const std::string& text, Engine::TextStyle style, Color color,
                     Engine::TextAlignment alignment = Engine::TextAlignment::Center) {
    GameObject& box = Kit::Box(parent, name, place);
    return Kit::Label(box.GetTransform(), "Label", text, style, color, alignment);
}

// A place reads as anchor, offset and size, with the offset taken between matching edges: a pill
// at -28 with a height of 132 ends 160 units below the top. The notice, the banner, the hint and
// the round button are built inactive and stay hidden until they are switched on through the
// parts.
void BuildGameplay(GameObject& go) {
    EntityParts(go);
    auto& window = go.AddComponent<UIWGameplay>();
    window.AddAccompanyingPanel<UIPLevelProgress>();
    window.AddAccompanyingPanel<UIPOffScreenObjectPointers>();
    Transform& area = SafeArea(go);
    // Level: a star carrying the number, and the experience bar beside it, on one dark pill.
    UIImage& levelPill =
        Kit::Card(area, "LevelPanel", {{0.0f, 1.0f}, {28.0f, -28.0f}, {560.0f, 132.0f}},
                  Palette::Pill, 66.0f, Engine::Shadows::Raised);
    // At the reference width of 1080 without insets, the two pills and their margins take 28 + 560
    // + 430 + 28 = 1046 units, which leaves 34 between them. The radius of 66 is half the height
    // and gives the round ends, so change the two together.
    levelPill.GetGameObject().AddComponent<UIMapCover>();
    Transform& level = levelPill.GetGameObject().GetTransform();
    // The star and its number pop together when the level rises.
    GameObject& badge = Kit::Box(level, "Badge", {{0.0f, 0.5f}, {-6.0f, 0.0f}, {150.0f, 150.0f}});
    // The star and the number are both children of the badge, so one UIPunch moves them as a unit.
    auto& levelPop = badge.AddComponent<UIPunch>();
    Transform& b = badge.GetTransform();
    Kit::Icon(b, "Star", UIIcon::Star, {{0.5f, 0.5f}, {0.0f, 2.0f}, {150.0f, 150.0f}});
    auto& levelLabel = Text(b, "Level", {{0.5f, 0.5f}, {0.0f, 0.0f}, {150.0f, 150.0f}}, "",
                            TypeScale::Heading, Color::White());
    levelLabel.ShadowTint = Color(0.05f, 0.2f, 0.5f, 0.8f);
    // Inside the star's body: three digits get smaller.
    levelLabel.GetGameObject().AddComponent<UIFitText>().MaxWidth = 84.0f;
    // The badge ends at -6 + 150 = 144, so the caption and the bar start at 160. Around the pill's
    // middle line the caption covers 5 to 55 and the bar -46 to -6, so they do not touch.
    GameObject& caption =
        Kit::Box(level, "Caption", {{0.0f, 0.5f}, {160.0f, 30.0f}, {360.0f, 50.0f}});
    Kit::Label(caption.GetTransform(), "Label", "Level progress", TypeScale::Caption,
               Color(1.0f, 1.0f, 1.0f, 0.8f), Engine::TextAlignment::Left);
    UIImage& track = Kit::Card(level, "Progress", {{0.0f, 0.5f}, {160.0f, -26.0f}, {360.0f, 40.0f}},
                               Color(0.0f, 0.0f, 0.0f, 0.45f), 20.0f, {});
    GameObject& trackObject = track.GetGameObject();
    GameObject& fill = Kit::Fill(trackObject.GetTransform(), "Fill");
    auto& fillImage = fill.AddComponent<UIImage>();
    fillImage.Tint = Palette::Blue;
    fillImage.CornerRadius = 20.0f;
    fillImage.RaycastTarget = false;
    // The slider and UISliderFill both sit on the track, and the fill is a child image handed over
    // by its rect. The slider is not interactable because the bar shows experience and must not be
    // dragged.
    auto& slider = trackObject.AddComponent<Engine::Slider>();
    slider.Interactable = false;
    trackObject.AddComponent<UISliderFill>().SetFill(fill.GetComponent<Engine::RectTransform>());
    // Money: a coin and the long amount, right-aligned to the screen's edge.
    UIImage& moneyPill =
        Kit::Card(area, "MoneyPanel", {{1.0f, 1.0f}, {-28.0f, -28.0f}, {430.0f, 132.0f}},
                  Palette::Pill, 66.0f, Engine::Shadows::Raised);
    moneyPill.GetGameObject().AddComponent<UIMapCover>();
    Transform& money = moneyPill.GetGameObject().GetTransform();
    UIImage& moneyCoin =
        Kit::Icon(money, "Coin", UIIcon::Coin, {{0.0f, 0.5f}, {14.0f, 0.0f}, {104.0f, 104.0f}});
    // The coin covers 14 to 118 from the pill's left edge. This box ends at 430 - 36 = 394 and
    // starts at 124, so the longest amount stops 6 units short of the coin. The MaxWidth below
    // repeats the box's 270, so change both together.
    auto& moneyLabel = Text(money, "Money", {{1.0f, 0.5f}, {-36.0f, 0.0f}, {270.0f, 110.0f}}, "",
                            TypeScale::Heading, Color::White(), Engine::TextAlignment::Right);
    moneyLabel.ShadowTint = Palette::TextShadow;
    moneyLabel.GetGameObject().AddComponent<UIFitText>().MaxWidth = 270.0f;
    // Under the money: what the roads earn a minute, right-aligned with it.
    UIImage& incomePlate =
        Kit::Card(area, "IncomePanel", {{1.0f, 1.0f}, {-40.0f, -168.0f}, {300.0f, 58.0f}},
                  Palette::Pill, 29.0f, Engine::Shadows::Raised);
    incomePlate.GetGameObject().AddComponent<UIMapCover>();
    auto& incomeLabel =
        Text(incomePlate.GetGameObject().GetTransform(), "Income",
             {{0.5f, 0.5f}, {0.0f, 0.0f}, {270.0f, 50.0f}}, "", TypeScale::Caption, Color::White());
    incomeLabel.Weight = Engine::FontWeight::Bold;
    incomeLabel.GetGameObject().AddComponent<UIFitText>().MaxWidth = 270.0f;
    // Under the pills: shown only while the saved game cannot be written. The deeper red
    // keeps its white text readable (4.5:1 and more).
    UIImage& notice =
        Kit::Card(area, "NotSavingNotice", {{0.5f, 1.0f}, {0.0f, -250.0f}, {760.0f, 96.0f}},
                  Palette::RedShadow, 48.0f, Engine::Shadows::Raised);
    // From the top the notice covers 250 to 346. That fits between the income plate, which ends at
    // 168 + 58 = 226, and the level-up banner, which starts at 380, so all three can show at once.
    notice.GetGameObject().AddComponent<UIMapCover>();
    Transform& noticeRow = notice.GetGameObject().GetTransform();
    Kit::Icon(noticeRow, "Cross", UIIcon::Cross, {{0.0f, 0.5f}, {22.0f, 0.0f}, {64.0f, 64.0f}});
    auto& noticeLabel = Text(noticeRow, "Text", {{0.0f, 0.5f}, {104.0f, 0.0f}, {630.0f, 80.0f}},
                             "Progress is not being saved", TypeScale::Body, Color::White(),
                             Engine::TextAlignment::Left);
    noticeLabel.ShadowTint = Palette::TextShadow;
    notice.GetGameObject().SetActive(false);
    // The gear under the level, clear of the money side.
    auto& gear = Kit::Button(area, "settings", {{0.0f, 1.0f}, {28.0f, -186.0f}, {120.0f, 120.0f}},
                             "", Palette::Pill, Color(0.04f, 0.05f, 0.09f, 0.9f));
    // Child 1 of a Kit::Button is the face that carries its label, and the icon belongs on that
    // face. SettingsRow relies on the same child order, so a change to it in Kit::Button affects
    // both places.
    Kit::Icon(gear.GetGameObject().GetTransform().GetChild(1), "Gear", UIIcon::Gear,
              {{0.5f, 0.5f}, {0.0f, 0.0f}, {78.0f, 78.0f}});
    // The gear reaches down to 306 and so shares some height with the notice. They stay apart
    // sideways: the gear ends at 148, and the centred notice starts at (1080 - 760) / 2 = 160.
    gear.GetGameObject().AddComponent<UIMapCover>();
    gear.GetGameObject().AddComponent<UIElementSettingsButton>();
    // A level-up: a banner under the pills for a moment; it takes no touch.
    UIImage& banner =
        Kit::Card(area, "LevelUpBanner", {{0.5f, 1.0f}, {0.0f, -380.0f}, {700.0f, 190.0f}},
                  Palette::Pill, 48.0f, Engine::Shadows::Raised);
    banner.RaycastTarget = false;
    GameObject& bannerObject = banner.GetGameObject();
    bannerObject.AddComponent<UIPunch>();
    Transform& bannerBody = bannerObject.GetTransform();
    Kit::Icon(bannerBody, "Star", UIIcon::Star, {{0.0f, 0.5f}, {24.0f, 0.0f}, {140.0f, 140.0f}});
    Kit::Icon(bannerBody, "Coin", UIIcon::Coin, {{1.0f, 0.5f}, {-24.0f, 0.0f}, {110.0f, 110.0f}});
    auto& bannerTitle = Text(bannerBody, "Title", {{0.5f, 0.5f}, {0.0f, 32.0f}, {400.0f, 70.0f}},
                             "", TypeScale::Heading, Palette::Gold);
    bannerTitle.ShadowTint = Palette::TextShadow;
    auto& bannerDetail = Text(bannerBody, "Detail", {{0.5f, 0.5f}, {0.0f, -40.0f}, {400.0f, 56.0f}},
                              "", TypeScale::Body, Color::White());
    bannerDetail.GetGameObject().AddComponent<UIFitText>().MaxWidth = 400.0f;
    bannerObject.SetActive(false);
    // One line over the map, above the level panel at the bottom.
    UIImage& hint = Kit::Card(area, "Hint", {{0.5f, 0.0f}, {0.0f, 200.0f}, {960.0f, 96.0f}},
                              Palette::Pill, 48.0f, Engine::Shadows::Raised);
    // The plate spans 960 units across the map. As a raycast target it would catch touches meant
    // for the map beneath it.
    hint.RaycastTarget = false;
    auto& hintLabel =
        Text(hint.GetGameObject().GetTransform(), "Text",
             {{0.5f, 0.5f}, {0.0f, 0.0f}, {900.0f, 80.0f}}, "", TypeScale::Body, Color::White());
    hintLabel.GetGameObject().AddComponent<UIFitText>().MaxWidth = 900.0f;
    hint.GetGameObject().SetActive(false);
    // The way into a round: bottom right, above the hint line, clear of the map's middle.
    auto& round =
        Kit::Button(area, "RoundButton", {{1.0f, 0.0f}, {-180.0f, 400.0f}, {300.0f, 140.0f}},
                    "Round", Palette::Orange, Palette::OrangeShadow);
    // The button covers 400 to 540 from the bottom and the hint 200 to 296, so they do not overlap
    // when both show.
    round.GetGameObject().SetActive(false);
    // The window reaches its widgets through these refs. A new widget needs a field in Parts, its
    // construction above and an assignment here; without the assignment its ref stays empty.
    UIWGameplay::Parts parts;
    parts.LevelLabel = &levelLabel;
    parts.LevelSlider = &slider;
    parts.MoneyLabel = &moneyLabel;
    parts.NotSavingNotice = &notice.GetGameObject();
    parts.LevelBadge = &levelPop;
    parts.MoneyCoin = &moneyCoin.GetGameObject();
    parts.IncomeLabel = &incomeLabel;
    parts.LevelUpBanner = &bannerObject;
    parts.LevelUpTitle = &bannerTitle;
    parts.LevelUpDetail = &bannerDetail;
    parts.HintPlate = &hint.GetGameObject();
    parts.HintLabel = &hintLabel;
    parts.RoundButton = &round;
    window.SetParts(std::move(parts));
}

void BuildMain(GameObject& go) {
    EntityParts(go);
    auto& window = go.AddComponent<UIWMain>();
    Transform& area = SafeArea(go);
    UIImage& title = Kit::Card(area, "Title", {{0.5f, 1.0f}, {0.0f, -200.0f}, {820.0f, 220.0f}});
    Kit::Label(title.GetGameObject().GetTransform(), "Label", "Veltra", TypeScale::Display);
    auto& play =
        Kit::Button(area, "play", {{0.5f, 0.0f}, {0.0f, 240.0f}, {620.0f, 190.0f}}, "Play");
    // The second value is StartByButton. With true, UIWMain does not resolve the touch manager and
    // takes one click of the play button per showing. With false it would ignore the button and
    // wait for a touch.
    window.SetParts({Engine::Ref<Engine::Button>(&play), true});
}

// A button on the card's bottom row, `x` from its centre.
Brimlet::Core::UI::PIButton& CardButton(Transform& parent, const std::string& name,
                                        const std::string& label, float x, float width, Color face,
                                        Color shadow) {
    // Bottom offset and height are fixed, so buttons in one row differ by `x` and width alone. For
    // example, x3 at -150 with width 300 ends at 0, and "No, thanks" at 180 with width 320 starts
    // at 20, which leaves a gap of 20.
    return Kit::Button(parent, name, {{0.5f, 0.0f}, {x, 60.0f}, {width, 170.0f}}, label, face,
                       shadow);
}

void BuildRoundEnd(GameObject& go) {
    EntityParts(go);
    auto& window = go.AddComponent<UIWRoundEnd>();
    // The dimmed backdrop keeps the map's touches away while the result shows.
    Kit::Fill(go.GetTransform(), "Backdrop").AddComponent<UIImage>().Tint = Palette::Dim;
    Transform& area = SafeArea(go);
    UIImage& card = Kit::Card(area, "Card", {{0.5f, 0.5f}, {0.0f, 0.0f}, {860.0f, 880.0f}});
    Transform& body = card.GetGameObject().GetTransform();
    UIWRoundEnd::Parts parts;

    // Win and Lose both fill the same card and lie over each other, so each keeps its own title,
    // level text and buttons under one object that can be switched as a whole. The reward hangs on
    // the card itself, outside that switch.
    GameObject& win = Kit::Fill(body, "Win");
    Transform& w = win.GetTransform();
    // A positive offset from the top anchor lifts the star 90 units above the card's edge; the
    // lose badge is lifted by 80 in the same way.
    Kit::Icon(w, "Star", UIIcon::Star, {{0.5f, 1.0f}, {0.0f, 90.0f}, {230.0f, 230.0f}});
    Text(w, "Title", {{0.5f, 1.0f}, {0.0f, -150.0f}, {800.0f, 110.0f}}, "Victory!",
         TypeScale::Title, Palette::Ink);
    parts.LevelText1 = &Text(w, "LevelText1", {{0.5f, 1.0f}, {0.0f, -250.0f}, {800.0f, 60.0f}},
                             "Level complete", TypeScale::Body, Palette::InkSoft);
    GameObject& particles = Kit::Fill(w, "Particles");
    // Two sparks stand on each side of the star: for i = 0 to 3, x is -330, -270, 270 and 330, and
    // y alternates between -70 and -120. Subtracting 2 restarts the count for the right-hand pair.
    for (int i = 0; i < 4; ++i) {
        const float x = i < 2 ? -330.0f + 60.0f * static_cast<float>(i) : 270.0f + 60.0f * (i - 2);
        Kit::Icon(particles.GetTransform(), "Spark", UIIcon::Star,
                  {{0.5f, 1.0f}, {x, -70.0f - 50.0f * static_cast<float>(i % 2)}, {60.0f, 60.0f}});
    }
    parts.WinParticles = &particles;
    parts.ActivateParticlesOnWin = true;
    // WithoutAds and WithAds use the same bottom row, so they are alternatives. Each has its own
    // parent, so that a whole group can be switched and not its single buttons.
    GameObject& withoutAds = Kit::Fill(w, "WithoutAds");
    parts.ContinueButton = &CardButton(withoutAds.GetTransform(), "continue", "Continue", 0.0f,
                                       560.0f, Palette::Green, Palette::GreenShadow);
    GameObject& withAds = Kit::Fill(w, "WithAds");
    parts.GetX3Button = &CardButton(withAds.GetTransform(), "getX3", "x3", -150.0f, 300.0f,
                                    Palette::Orange, Palette::OrangeShadow);
    parts.NoThanksButton = &CardButton(withAds.GetTransform(), "noThanks", "No, thanks", 180.0f,
                                       320.0f, Palette::Blue, Palette::BlueShadow);
    parts.WinVariant = &win;
    parts.WithoutAdsWinPart = &withoutAds;
    parts.WithAdsWinPart = &withAds;

    GameObject& lose = Kit::Fill(body, "Lose");
    Transform& l = lose.GetTransform();
    UIImage& badge = Kit::Card(l, "Badge", {{0.5f, 1.0f}, {0.0f, 80.0f}, {200.0f, 200.0f}},
                               Palette::Red, 100.0f, Engine::Shadows::Raised);
    Kit::Icon(badge.GetGameObject().GetTransform(), "Cross", UIIcon::Cross,
              {{0.5f, 0.5f}, {0.0f, 0.0f}, {120.0f, 120.0f}});
    Text(l, "Title", {{0.5f, 1.0f}, {0.0f, -150.0f}, {800.0f, 110.0f}}, "Defeat", TypeScale::Title,
         Palette::Ink);
    parts.LevelText2 = &Text(l, "LevelText2", {{0.5f, 1.0f}, {0.0f, -250.0f}, {800.0f, 60.0f}},
                             "Level failed", TypeScale::Body, Palette::InkSoft);
    parts.RestartButton = &CardButton(l, "restart", "Try again", 0.0f, 560.0f, Palette::Orange,
                                      Palette::OrangeShadow);
    parts.LoseVariant = &lose;

    // The reward, shown for both outcomes.
    UIImage& rewardPlate =
        Kit::Card(body, "Reward", {{0.5f, 0.5f}, {0.0f, 10.0f}, {560.0f, 170.0f}},
                  Palette::CardTint, 40.0f, {});
    Transform& reward = rewardPlate.GetGameObject().GetTransform();
    Kit::Icon(reward, "Coin", UIIcon::Coin, {{0.0f, 0.5f}, {40.0f, 0.0f}, {120.0f, 120.0f}});
    parts.RewardText = &Text(reward, "Amount", {{0.0f, 0.5f}, {190.0f, 0.0f}, {340.0f, 140.0f}},
                             "+0", TypeScale::Display, Palette::Ink, Engine::TextAlignment::Left);
    window.SetParts(std::move(parts));
}

// A row of the settings card: what it switches, and the switch showing On or Off.
UIWSettings::Switch SettingsRow(Transform& card, const std::string& name, const std::string& title,
                                float y) {
    // A row is 140 high and BuildSettings moves `y` by 160 per row, which leaves 20 units between
    // them.
    GameObject& row = Kit::Box(card, name + "Row", {{0.5f, 1.0f}, {0.0f, y}, {760.0f, 140.0f}});
    Transform& r = row.GetTransform();
    Text(r, "Title", {{0.0f, 0.5f}, {0.0f, 0.0f}, {460.0f, 100.0f}}, title, TypeScale::Heading,
         Palette::Ink, Engine::TextAlignment::Left);
    auto& button = Kit::Button(r, name, {{1.0f, 0.5f}, {0.0f, 0.0f}, {240.0f, 124.0f}}, "On");
    // Finds the label that Kit::Button made from "On": child 1 is the face, and its first child is
    // the text. If no UIText is found there, the ref is empty and ShowSwitch changes the colours
    // alone.
    Engine::UIText* state = button.GetGameObject()
                                .GetTransform()
                                .GetChild(1)
                                .GetChild(0)
                                .GetGameObject()
                                .GetComponent<Engine::UIText>();
    return {Engine::Ref<Brimlet::Core::UI::PIButton>(&button), Engine::Ref<Engine::UIText>(state)};
}

void BuildSettings(GameObject& go) {
    EntityParts(go);
    auto& window = go.AddComponent<UIWSettings>();
    UIWSettings::Parts parts;
    // A tap on the dimmed map around the card closes the window.
    GameObject& backdrop = Kit::Fill(go.GetTransform(), "Outside");
    backdrop.AddComponent<UIImage>().Tint = Palette::Dim;
    // The backdrop is made before the safe area, so the card lies over it and takes the taps that
    // land on itself. The taps around the card reach this button, which the window binds to
    // Close().
    parts.Outside = &backdrop.AddComponent<Engine::Button>();
    Transform& area = SafeArea(go);
    UIImage& card = Kit::Card(area, "Card", {{0.5f, 0.5f}, {0.0f, 0.0f}, {860.0f, 1040.0f}});
    Transform& body = card.GetGameObject().GetTransform();
    Text(body, "Title", {{0.5f, 1.0f}, {0.0f, -50.0f}, {760.0f, 110.0f}}, "Settings",
         TypeScale::Title, Palette::Ink);
    // The last row ends 520 + 140 = 660 below the card's top. The version line covers 250 to 310
    // from the bottom of the 1040 high card, which is 730 to 790 from the top. A fourth row at
    // -680 would reach 820 and cover it, so the card has to grow with the rows.
    parts.Sound = SettingsRow(body, "sound", "Sound", -200.0f);
    parts.Music = SettingsRow(body, "music", "Music", -360.0f);
    parts.Vibration = SettingsRow(body, "vibration", "Vibration", -520.0f);
    parts.VersionText = &Text(body, "Version", {{0.5f, 0.0f}, {0.0f, 250.0f}, {760.0f, 60.0f}}, "",
                              TypeScale::Body, Palette::InkSoft);
    parts.CloseButton = &Kit::Button(body, "close", {{0.5f, 0.0f}, {0.0f, 60.0f}, {560.0f, 170.0f}},
                                     "Close", Palette::Blue, Palette::BlueShadow);
    window.SetParts(std::move(parts));
}

// The blocker is an image with a clear tint: it is invisible, yet it keeps its default
// RaycastTarget and so still catches touches.
void BuildCrossFade(GameObject& go) {
    EntityParts(go);
    go.AddComponent<UITCrossFade>();
    // Holds the pointer while the fade runs.
    Kit::Fill(go.GetTransform(), "Blocker").AddComponent<UIImage>().Tint = Color::Clear();
}

}  // namespace

// The strings are the keys the UI configuration asks for, so a rename here must be matched there.
// A builder fills the object it is given and does not create the root itself.
void RegisterWindowTemplates() {
    Engine::Templates::Register("UIWGameplay", BuildGameplay);
    Engine::Templates::Register("UIWMain", BuildMain);
    Engine::Templates::Register("UIWRoundEnd", BuildRoundEnd);
    Engine::Templates::Register("UIWSettings", BuildSettings);
    Engine::Templates::Register("UITCrossFade", BuildCrossFade);
}

}  // namespace Veltra::UI
