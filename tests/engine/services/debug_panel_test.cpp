// The developer panel: its options registry, option lists, and what it draws over a frame.
#include "engine/services/debug_panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/image.h"
#include "engine/render/window.h"

namespace {
using namespace Engine;

// Tests the developer panel from its option lists up to the pixels it draws. CounterOptions is the
// sample container: Describe fills a list with closures over the object's own fields, so a call
// through the list acts on the live object. The registry is reached through static DebugPanel
// functions and works with no panel alive, so a test that adds a container also removes it. The
// drawing test renders into a headless window and counts changed pixels, while the profiler test
// feeds frame times straight to a ProfilerOverlay.
class CounterOptions final : public DebugOptionContainer {
public:
    std::string Title() const override { return "Counter"; }
    void Describe(DebugOptionList& list) override {
        // The closures capture this, so a list must not be used after its container is gone. The
        // setter holds the lower bound: any negative input becomes 0.
        list.Int(
            "Value", [this] { return Value; }, [this](int v) { Value = std::max(v, 0); });
        list.Bool(
            "Frozen", [this] { return Frozen; }, [this](bool v) { Frozen = v; });
        list.Text("Label", [] { return std::string("read only"); });
        list.Operation("Increment", [this] {
            // The value changes before the notification, so a listener that reads it back sees the
            // new one.
            ++Value;
            NotifyPropertyChanged("Value");
        });
    }
    int Value = 0;
    bool Frozen = false;
};

TEST(DebugOptions, AListOffersItsPropertiesAndOperationsInOrder) {
    CounterOptions options;
    std::string changed;
    options.SetPropertyChangedListener([&](std::string_view name) { changed = name; });
    DebugOptionList list;
    options.Describe(list);
    ASSERT_EQ(list.Options().size(), 4u);
    EXPECT_EQ(list.Options()[0].Type, DebugOption::Kind::Int);
    EXPECT_EQ(list.Options()[3].Type, DebugOption::Kind::Operation);
    // The setter turns -4 into 0, and the increment then gives 1. Had -4 been stored, the later
    // check would read -3.
    list.Find("Value")->SetInt(-4);
    EXPECT_EQ(options.Value, 0);
    list.Find("Increment")->Run();
    EXPECT_EQ(list.Find("Value")->GetInt(), 1);
    EXPECT_EQ(changed, "Value");
    // "Label" was described with a getter alone, so its SetText is an empty callable; testing that
    // is how a read-only option is told apart.
    EXPECT_FALSE(list.Find("Label")->SetText);
    EXPECT_EQ(list.Find("Missing"), nullptr);
}

TEST(DebugOptions, TheRegistryWorksWithoutARunningPanelAndKeepsOneEntryPerObject) {
    EXPECT_EQ(DebugPanel::Current(), nullptr);
    auto options = std::make_shared<CounterOptions>();
    // Counts are compared with this starting size because the registry is shared by the whole
    // process and may already hold entries.
    const size_t before = DebugPanel::OptionContainers().size();
    DebugPanel::AddOptionContainer(options);
    // Adding the same object again and adding null must both leave the registry alone, so three
    // calls raise the count by one.
    DebugPanel::AddOptionContainer(options);
    DebugPanel::AddOptionContainer(nullptr);
    EXPECT_EQ(DebugPanel::OptionContainers().size(), before + 1);
    DebugPanel::RemoveOptionContainer(*options);
    EXPECT_EQ(DebugPanel::OptionContainers().size(), before);
}

// Counts pixels of a box that differ from the clear colour.
int Changed(const Image& image, int x0, int y0, int x1, int y1, Rgba8 clear) {
    int n = 0;
    // x1 and y1 are exclusive: the box 0, 0, 400, 300 covers exactly a 400 by 300 window.
    for (int row = y0; row < y1; ++row) {
        for (int x = x0; x < x1; ++x) {
            n += image.At(x, row) == clear ? 0 : 1;
        }
    }
    return n;
}

TEST(DebugPanelDrawing, ThePageAndTheProfilerAppearOnlyWhenSwitchedOn) {
    WindowOptions windowOptions;
    windowOptions.Width = 400;
    windowOptions.Height = 300;
    windowOptions.Headless = true;
    std::string error;
    auto window = Window::Open(windowOptions, &error);
    ASSERT_NE(window, nullptr) << error;
    auto options = std::make_shared<CounterOptions>();
    DebugPanel::AddOptionContainer(options);
    const Rgba8 clear{10, 20, 30, 255};
    {
        // The panel lives in its own scope so that it goes before the window it refers to, and so
        // that Current() can be checked for null afterwards.
        DebugPanel panel(*window);
        EXPECT_EQ(DebugPanel::Current(), &panel);
        // Two frames each time: a window that sizes itself shows from its second frame.
        const auto frame = [&] {
            for (int i = 0; i < 2; ++i) {
                // This must come out as exactly the bytes in clear. Changed compares for equality,
                // so a difference of one step in any channel would count the whole background as
                // changed.
                window->Clear(Color(10 / 255.0f, 20 / 255.0f, 30 / 255.0f));
                panel.Draw(1.0 / 60.0);
            }
            return window->ReadPixels();
        };
        // Top left: the page; top right: the profiler.
        Image closed = frame();
        EXPECT_EQ(Changed(closed, 0, 0, 400, 300, clear), 0);
        panel.SetOpen(true);
        Image open = frame();
        // The box has 190 x 50 = 9500 pixels; the threshold asks for a clearly visible page
        // without fixing its layout or font.
        EXPECT_GT(Changed(open, 10, 10, 200, 60, clear), 1000);
        EXPECT_EQ(Changed(open, 380, 0, 400, 20, clear), 0);
        panel.SetOpen(false);
        panel.Profiler().SetActive(true);
        Image profiler = frame();
        EXPECT_GT(Changed(profiler, 300, 5, 395, 40, clear), 200);
        EXPECT_EQ(Changed(profiler, 10, 60, 200, 200, clear), 0);
        // Draw was given 1/60 s for each frame, so the rate is 60 however long the test really
        // takes.
        EXPECT_NEAR(panel.Profiler().FramesPerSecond(), 60.0, 1e-6);
    }
    EXPECT_EQ(DebugPanel::Current(), nullptr);
    DebugPanel::RemoveOptionContainer(*options);
}

TEST(ProfilerOverlay, AveragesTheLastFramesAndReadsTheProcessMemory) {
    ProfilerOverlay profiler;
    // With no frame recorded the rate is 0 rather than the result of dividing by zero.
    EXPECT_EQ(profiler.FramesPerSecond(), 0.0);
    for (int i = 0; i < 160; ++i) {
        // Frames 0 to 99 take 1 s and the last 60 take 0.02 s. One slow frame left in the average
        // would give (59 x 0.02 + 1) / 60, about 0.036, far outside the tolerance.
        profiler.RecordFrame(i < 100 ? 1.0 : 0.02);
    }
    EXPECT_NEAR(profiler.AverageFrameSeconds(), 0.02, 1e-9);  // only the last 60 count
    EXPECT_GT(ProfilerOverlay::ResidentMemoryBytes(), 1024u * 1024u);
}

}  // namespace
