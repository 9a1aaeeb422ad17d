// A label that lowers its size as its text grows, and takes its size back when the text shrinks.
#include <gtest/gtest.h>

#include <tuple>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/ui/ui_text.h"
#include "game/ui/ui_fit_text.h"

namespace {
using namespace Engine;
using Veltra::UI::UIFitText;

TEST(UIFitText, TheSizeFitsTheCharactersInTheWidthWithinItsLimits) {
    // characters, width, base size -> size
    const std::tuple<size_t, float, int, int> cases[] = {
        {1, 84.0f, 52, 52},   // room to spare: the base size
        {2, 84.0f, 52, 52},   // 2 x 0.72 x 52 = 75 fits
        {3, 84.0f, 52, 38},   // 84 / (3 x 0.72)
        {4, 84.0f, 52, 29},   //
        {0, 84.0f, 52, 52},   // nothing to fit
        {40, 84.0f, 52, 20},  // never below a readable size
        {40, 84.0f, 16, 16},  // nor above the base
    };
    for (const auto& [characters, width, base, size] : cases) {
        SCOPED_TRACE(characters);
        EXPECT_EQ(UIFitText::FittingSize(characters, width, base), size);
    }
}

TEST(UIFitText, ALabelShrinksForALongerTextAndGrowsBackForAShortOne) {
    Runtime runtime;
    GameObject& go = GameObject::Create("Level");
    auto& label = go.AddComponent<UIText>();
    label.FontSize = 52;
    label.Text = "7";
    go.AddComponent<UIFitText>().MaxWidth = 84.0f;
    runtime.RunFrames(1);
    EXPECT_EQ(label.FontSize, 52);
    label.Text = "128";
    runtime.RunFrames(1);
    EXPECT_EQ(label.FontSize, 38);
    label.Text = "9";
    runtime.RunFrames(1);
    EXPECT_EQ(label.FontSize, 52);
}

}  // namespace
