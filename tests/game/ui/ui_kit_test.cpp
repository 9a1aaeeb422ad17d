// The kit's buttons: the label reads on the face whether the button takes taps or has turned
// grey because it does not.
#include "game/ui/ui_kit.h"

#include <gtest/gtest.h>

#include <ostream>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/render/contrast.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "framework/core/ui/pi_button.h"

namespace {
using namespace Engine;
namespace Palette = Veltra::UI::Kit::Palette;

// Builds one kit button for each row of a colour table and measures the contrast of its label
// against its face, first while it takes taps and then after it is turned off. A row holds the
// test's name and the two colours handed to the button. The label and face are found by walking
// the button's children by name, so renaming those objects breaks the test.
struct Face {
    const char* Name;
    Color Plate;
    Color Shadow;
};
// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const Face& f, std::ostream* out) {
    *out << f.Name;
}

class KitButtonLabel : public ::testing::TestWithParam<Face> {
protected:
    Runtime runtime;
};

TEST_P(KitButtonLabel, ReadsOnTheFaceWhenInteractableAndWhenNot) {
    GameObject& root = GameObject::Create("canvas");
    root.AddComponent<RectTransform>();
    auto& button = Veltra::UI::Kit::Button(root.GetTransform(), "b", {}, "Go", GetParam().Plate,
                                           GetParam().Shadow);
    Transform* face = button.GetGameObject().GetTransform().Find("Face");
    ASSERT_NE(face, nullptr);
    Transform* labelObject = face->Find("Label");
    ASSERT_NE(labelObject, nullptr);
    const UIText* label = labelObject->GetGameObject().GetComponent<UIText>();
    ASSERT_NE(label, nullptr);
    ASSERT_NE(button.MainPartPI.Get(), nullptr);
    EXPECT_GE(Engine::ContrastRatio(label->Tint, button.MainPartPI.Get()->Tint), 4.5);

    button.Interactable = false;
    // Applies the changed flag at once, so the grey can be read without running a frame.
    button.UpdateView();
    const Color grey = button.MainPartPI.Get()->Tint;
    EXPECT_EQ(grey, button.NotInteractableColor());
    EXPECT_GE(Engine::ContrastRatio(label->Tint, grey), 4.5);
    // Still told apart from the face it has when it takes taps.
    EXPECT_NE(grey, GetParam().Plate);
}

// The last argument turns each row's name into the test's suffix, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Faces, KitButtonLabel,
                         ::testing::Values(Face{"Green", Palette::Green, Palette::GreenShadow},
                                           Face{"Orange", Palette::Orange, Palette::OrangeShadow},
                                           Face{"Blue", Palette::Blue, Palette::BlueShadow},
                                           Face{"Pill", Palette::Pill, Palette::Pill},
                                           Face{"Ink", Palette::Ink, Palette::Ink}),
                         [](const auto& p) { return std::string(p.param.Name); });

}  // namespace
