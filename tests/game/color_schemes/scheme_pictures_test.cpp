// Scheme-bound pictures: a tint or a sprite per scheme on the object's UI image and sprite
// renderer, following every change; a missing entry reported and the look kept; an object with
// neither picture loses the component.
#include <gtest/gtest.h>

#include "engine/render/image.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "game/components/color_scheme_pictures.h"
#include "game/systems/cs_color_scheme_pictures.h"
#include "tests/game/color_schemes/color_schemes_fixture.h"

namespace {
using namespace SchemesTest;
using Veltra::Components::CColorSchemePictureColor;
using Veltra::Components::CColorSchemePictureSprite;

// A test calls StartWithSystems, makes an object with Picture, adds and fills its scheme
// component, and then activates it. Settle brings the first scheme, and SwitchTo each later one.
struct PicturesTest : SchemesFixture {
    void StartWithSystems() {
        auto config = Config(3);
        config->ChangeLogic = ColorSchemeChangeLogic::ChangeWithLevelProgression;
        // An interval of 1 makes the level itself the index, so the level 0 given to Start leads
        // to scheme 0 first.
        config->Interval = 1;
        GameObject& systems = GameObject::Create("Systems");
        systems.AddComponent<Veltra::Systems::CSColorSchemePictureColor>();
        systems.AddComponent<Veltra::Systems::CSColorSchemePictureSprite>();
        Start(config, 0);
    }
    GameObject& Picture(const char* name, bool image, bool renderer) {
        GameObject& go = GameObject::Create(name);
        // The object stays inactive so that a test can add the scheme component and fill in its
        // entries before anything on the object wakes up.
        go.SetActive(false);
        if (image) {
            go.AddComponent<RectTransform>();
            // Both pictures start at grey 0.4, a value that no entry in these tests uses, so an
            // untouched look can be told from a tinted one.
            go.AddComponent<UIImage>().Tint = Grey(0.4f);
        }
        if (renderer) {
            go.AddComponent<SpriteRenderer>().SetColor(Grey(0.4f));
        }
        return go;
    }
    // The scheme for level n is scheme n (mod 3) at the next reload.
    void SwitchTo(int index) {
        // The level alone changes nothing; the reload makes the manager read it. The frame
        // afterwards lets the systems follow before the test looks.
        data->CSD.Level = index;
        world->LevelReloading.Execute();
        runtime.RunFrames(1);
    }
};

// The tint goes from 0.4 to 0.1 with scheme 0 and to 0.2 with scheme 1. Scheme 2 has no entry, so
// the pictures keep 0.2, the last tint applied, and do not fall back to the original 0.4.
TEST_F(PicturesTest, ATintFollowsTheSchemeOnBothPicturesAndAMissingEntryKeepsTheLook) {
    StartWithSystems();
    GameObject& both = Picture("Both", true, true);
    auto& c = both.AddComponent<CColorSchemePictureColor>();
    c.SchemesColors.InsertOrAssign(ColorSchemes::ColorScheme1, Grey(0.1f));
    c.SchemesColors.InsertOrAssign(ColorSchemes::ColorScheme2, Grey(0.2f));
    both.SetActive(true);
    runtime.RunFrames(1);
    EXPECT_EQ(both.GetComponent<UIImage>()->Tint, Grey(0.4f)) << "no scheme before 0.3 s";
    Settle();
    EXPECT_EQ(both.GetComponent<UIImage>()->Tint, Grey(0.1f));
    EXPECT_EQ(both.GetComponent<SpriteRenderer>()->GetColor(), Grey(0.1f));
    SwitchTo(1);
    EXPECT_EQ(both.GetComponent<UIImage>()->Tint, Grey(0.2f));
    EXPECT_EQ(both.GetComponent<SpriteRenderer>()->GetColor(), Grey(0.2f));
    // Opened only now, so that the count below covers this one switch.
    LogCapture log;
    SwitchTo(2);  // ColorScheme3: no entry
    EXPECT_EQ(both.GetComponent<UIImage>()->Tint, Grey(0.2f));
    const auto errors = log.Messages(LogLevel::Error);
    // One error for the object, although it has two pictures to tint.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Both doesn't have color entry for 'scheme 2' color scheme."),
              std::string::npos)
        << errors[0];
    EXPECT_NE(errors[0].find("CSColorSchemePictureColor"), std::string::npos) << errors[0];
}

TEST_F(PicturesTest, ASpriteFollowsTheSchemeAndASchemeOfNoneIsLookedUpToo) {
    StartWithSystems();
    // The manager shares this scheme, and it is not current until SwitchTo(2), so the new identity
    // is in place before any lookup uses it.
    schemes[2]->AssociatedSchemeInEnum = ColorSchemes::None;
    auto first = std::make_shared<Sprite>(Image(2, 2), 1.0f, glm::vec2(0.5f), "first");
    auto none = std::make_shared<Sprite>(Image(2, 2), 1.0f, glm::vec2(0.5f), "none");
    GameObject& go = Picture("Flag", false, true);
    auto& c = go.AddComponent<CColorSchemePictureSprite>();
    c.SchemesSprites.InsertOrAssign(ColorSchemes::ColorScheme1, first);
    c.SchemesSprites.InsertOrAssign(ColorSchemes::None, none);
    go.SetActive(true);
    Settle();
    EXPECT_EQ(go.GetComponent<SpriteRenderer>()->GetSprite(), first);
    LogCapture log;
    SwitchTo(1);
    // Scheme 1 is ColorScheme2, which has no sprite here, so the one from scheme 0 stays.
    EXPECT_EQ(go.GetComponent<SpriteRenderer>()->GetSprite(), first);
    ASSERT_EQ(log.Messages(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Messages(LogLevel::Error)[0].find(
                  " Flag doesn't have sprite entry for 'scheme 1' color scheme."),
              std::string::npos);
    SwitchTo(2);
    // None is a key like the others: an entry under it is found and used, and not taken to mean
    // that there is no scheme.
    EXPECT_EQ(go.GetComponent<SpriteRenderer>()->GetSprite(), none);
}

// The component is refused once, when its object comes alive, and removed. The scheme change that
// follows must neither reach it nor add a second error.
TEST_F(PicturesTest, AnObjectWithoutAPictureLosesTheComponent) {
    StartWithSystems();
    LogCapture log;
    GameObject& go = Picture("Bare", false, false);
    go.AddComponent<CColorSchemePictureColor>();
    go.SetActive(true);
    // The frames give the removal time to take effect before GetComponent is asked.
    runtime.RunFrames(2);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "[CColorSchemePictureColor]: Bare doesn't contain either Image nor "
                             "SpriteRenderer component!"));
    EXPECT_EQ(go.GetComponent<CColorSchemePictureColor>(), nullptr);
    Settle();  // a scheme change finds nothing to drive and reports nothing
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

}  // namespace
