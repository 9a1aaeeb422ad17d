// PIButton: press feedback in game time, colours by interactability and shadow type, and the
// drawn parts it keeps in shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "framework/core/ui/pi_button.h"

namespace {
using Brimlet::Core::UI::PIButton;
using Engine::Color;
using Engine::GameObject;
using Engine::UIImage;

// Hue, saturation and value, computed the textbook way to check the shortcut PIButton takes.
struct Hsv {
    float h, s, v;
};
// Hue is in sixths of the circle, not degrees, and can be negative when red leads and blue exceeds
// green. For (0.45, 0.9, 0.18) green leads with d = 0.72, giving h = 2 - 0.27 / 0.72 = 1.625, s =
// 0.8 and v = 0.9. Alpha is ignored.
Hsv ToHsv(Color c) {
    const float max = std::max({c.r, c.g, c.b});
    const float min = std::min({c.r, c.g, c.b});
    const float d = max - min;
    float h = 0.0f;
    if (d > 0.0f) {
        // Exact comparison of floats works here because max is a copy of one of the three
        // channels.
        if (max == c.r) {
            h = (c.g - c.b) / d;
        } else if (max == c.g) {
            h = 2.0f + (c.b - c.r) / d;
        } else {
            h = 4.0f + (c.r - c.g) / d;
        }
    }
    // Black has no maximum to divide by, so its saturation is taken as zero. Greys keep the hue of
    // zero set above.
    return {h, max > 0.0f ? d / max : 0.0f, max};
}

class PIButtonTest : public ::testing::Test {
protected:
    // A button with a face and a shadow part, built but not yet enabled.
    void Build(bool withShadow = true) {
        root = &GameObject::Create("button");
        // Kept inactive until both parts are assigned, since enabling the button applies its
        // colours and shape to them.
        root->SetActive(false);
        root->AddComponent<Engine::RectTransform>().SizeDelta = {400.0f, 150.0f};
        // A default scale other than 1 shows that the press multiplies the scale the button had
        // and does not set an absolute one.
        root->GetTransform().SetLocalScale({2.0f, 2.0f, 1.0f});
        if (withShadow) {
            // Created before the face, so it comes earlier among the children and the face is
            // drawn over it.
            GameObject& s = GameObject::Create("Shadow", &root->GetTransform());
            s.AddComponent<Engine::RectTransform>().Stretch();
            shadow = &s.AddComponent<UIImage>();
        }
        GameObject& f = GameObject::Create("Face", &root->GetTransform());
        auto& rt = f.AddComponent<Engine::RectTransform>();
        rt.Stretch();
        // The left offset of 7 lets a later test see that lifting the face changes only the
        // vertical offset.
        rt.SetOffsetMin({7.0f, 0.0f});
        face = &f.AddComponent<UIImage>();
        button = &root->AddComponent<PIButton>();
        button->MainPartPI = face;
        // Stays null when the button is built without a shadow, which the button must accept.
        button->ShadowPartPI = shadow;
        root->SetActive(true);
    }
    float Scale() const { return root->GetTransform().LocalScale().x; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            runtime.Step();
        }
    }

    Engine::Runtime runtime;
    GameObject* root = nullptr;
    UIImage* face = nullptr;
    UIImage* shadow = nullptr;
    PIButton* button = nullptr;
};

TEST_F(PIButtonTest, HeldPressShrinksToItsFactorAndReleaseGrowsBack) {
    Build();
    runtime.Step();
    button->PointerPressed(true);
    // Twelve frames are 0.2 s, enough for the press to reach its end: 2.0 * 0.95 = 1.9.
    Frames(12);
    EXPECT_NEAR(Scale(), 2.0f * 0.95f, 1e-3f);
    // The depth scale started at 1, so the factor applies to all three axes.
    EXPECT_FLOAT_EQ(root->GetTransform().LocalScale().z, 0.95f);
    button->PointerPressed(false);
    Frames(12);
    EXPECT_NEAR(Scale(), 2.0f, 1e-3f);
}

TEST_F(PIButtonTest, QuickReleaseStopsThePressAndGrowsFromTheScaleReached) {
    Build();
    runtime.Step();
    button->PointerPressed(true);
    // Three frames leave the press part of the way, between 2.0 and its end at 1.9.
    Frames(3);
    const float reached = Scale();
    EXPECT_LT(reached, 2.0f);
    EXPECT_GT(reached, 1.9f);  // only part of the way down
    button->PointerPressed(false);
    // The release starts at once from where the press was; nothing pulls it down again.
    EXPECT_FLOAT_EQ(Scale(), reached);
    float last = reached;
    // A press still running alongside the release would pull the scale down in some frame.
    // Comparing each frame with the one before catches that, where a look at the final value would
    // miss it. Equal values are allowed for the frames after the end.
    for (int i = 0; i < 12; ++i) {
        runtime.Step();
        EXPECT_GE(Scale(), last) << "frame " << i;
        last = Scale();
    }
    EXPECT_NEAR(Scale(), 2.0f, 1e-3f);
}

TEST_F(PIButtonTest, DisablingWhilePressedRestoresTheDefaultScaleAtOnce) {
    Build();
    runtime.Step();
    button->PointerPressed(true);
    Frames(3);
    ASSERT_LT(Scale(), 2.0f);
    // The scale returns inside this call, because a disabled button cannot be relied on to finish
    // an animation.
    button->SetEnabled(false);
    EXPECT_FLOAT_EQ(Scale(), 2.0f);
    Frames(10);
    EXPECT_FLOAT_EQ(Scale(), 2.0f);
    // Enabling again must not take up the interrupted press.
    button->SetEnabled(true);
    Frames(10);
    EXPECT_FLOAT_EQ(Scale(), 2.0f);
}

TEST_F(PIButtonTest, NotInteractableRecoloursFaceAndCustomShadow) {
    Build();
    runtime.Step();
    EXPECT_EQ(face->Tint, button->ButtonColor());
    EXPECT_EQ(shadow->Tint, button->InteractableShadowColor());
    // A plain field gives the button no call in which to react, so the new colours show only after
    // the next step.
    button->Interactable = false;
    runtime.Step();
    EXPECT_EQ(face->Tint, button->NotInteractableColor());
    EXPECT_EQ(shadow->Tint, button->NotInteractableShadowColor());
    button->Interactable = true;
    runtime.Step();
    EXPECT_EQ(face->Tint, button->ButtonColor());
    EXPECT_EQ(shadow->Tint, button->InteractableShadowColor());
}

TEST_F(PIButtonTest, DarkeningLowersTheValueAndKeepsHueAndSaturation) {
    Build();
    button->SetShadowType(PIButton::TypeOfShadow::Darkening);
    struct Case {
        Color face;
        int amount;
        float value;
    };
    // The amount is in hundredths of the value: 0.9 with 20 gives 0.9 - 0.20 = 0.7, and 0.15 would
    // give -0.05 and stops at 0. Scaling the channels by 0.7 / 0.9 turns the first face into
    // (0.35, 0.7, 0.14), with the same hue and saturation.
    const Case cases[] = {{{0.45f, 0.9f, 0.18f, 0.5f}, 20, 0.7f},
                          {{0.9f, 0.3f, 0.6f, 1.0f}, 20, 0.7f},
                          {{0.1f, 0.1f, 0.15f, 1.0f}, 20, 0.0f},  // floors at black
                          {{0.0f, 0.0f, 0.0f, 1.0f}, 20, 0.0f}};
    for (const Case& c : cases) {
        button->SetButtonColor(c.face);
        button->SetShadowDarkeningAmount(c.amount);
        const Hsv before = ToHsv(c.face);
        const Hsv after = ToHsv(shadow->Tint);
        EXPECT_NEAR(after.v, c.value, 1e-5f);
        // A shadow that has reached black carries no hue or saturation any more, so there is
        // nothing to compare.
        if (c.value > 0.0f) {
            EXPECT_NEAR(after.h, before.h, 1e-5f);
            EXPECT_NEAR(after.s, before.s, 1e-5f);
        }
        // The first face has an alpha of 0.5, so this shows that the shadow does not take over the
        // face's transparency.
        EXPECT_FLOAT_EQ(shadow->Tint.a, 1.0f);
        EXPECT_EQ(face->Tint, c.face);
    }
}

TEST_F(PIButtonTest, WithoutAShadowPartOnlyTheFaceIsColoured) {
    Build(/*withShadow=*/false);
    button->SetButtonColor({0.2f, 0.4f, 0.6f, 1.0f});
    EXPECT_EQ(face->Tint, Color(0.2f, 0.4f, 0.6f, 1.0f));
    // The press animation is run as well, since it must also do without the missing part.
    button->PointerPressed(true);
    Frames(3);
    button->PointerPressed(false);
    Frames(10);
    EXPECT_NEAR(Scale(), 2.0f, 1e-3f);
}

TEST_F(PIButtonTest, ViewAppliesRoundnessToBothPartsAndLiftsTheFace) {
    Build();
    EXPECT_FLOAT_EQ(face->CornerRadius, 75.0f);
    EXPECT_FLOAT_EQ(shadow->CornerRadius, 75.0f);
    const auto& faceRt = *face->GetGameObject().GetComponent<Engine::RectTransform>();
    // The horizontal 7 comes from Build and is kept. The vertical 18 is the default shadow height,
    // by which the lower edge of the face is raised.
    EXPECT_EQ(faceRt.OffsetMin(), glm::vec2(7.0f, 18.0f));
    button->SetButtonRoundness(30.0f);
    button->SetShadowHeight(24.0f);
    EXPECT_FLOAT_EQ(face->CornerRadius, 30.0f);
    EXPECT_FLOAT_EQ(shadow->CornerRadius, 30.0f);
    EXPECT_EQ(faceRt.OffsetMin(), glm::vec2(7.0f, 24.0f));
}

TEST_F(PIButtonTest, SettingAnEqualValueLeavesTheViewAlone) {
    Build();
    // Written past the button, so that any repaint by the setter would overwrite the black and be
    // noticed.
    face->Tint = Color::Black();
    button->SetButtonColor(button->ButtonColor());
    EXPECT_EQ(face->Tint, Color::Black());
    button->SetButtonColor({0.1f, 0.2f, 0.3f, 1.0f});
    EXPECT_EQ(face->Tint, Color(0.1f, 0.2f, 0.3f, 1.0f));
}

TEST_F(PIButtonTest, UnknownShadowTypeIsAnOutOfRangeError) {
    Build();
    // Zero is not a value of the enumeration, so it takes a cast to get it in. The setter has to
    // throw to its caller instead of choosing a colour.
    EXPECT_THROW(button->SetShadowType(static_cast<PIButton::TypeOfShadow>(0)), std::out_of_range);
}

}  // namespace
