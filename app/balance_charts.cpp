// Charts as a small scene of lines and texts, one world unit a pixel, drawn offscreen.
#include "app/balance_charts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "engine/render/scene_drawer.h"
#include "engine/render/text_renderer.h"
#include "engine/render/window.h"
#include "game/utilities/utility_calculations.h"

namespace Veltra::App {
namespace {
using namespace Engine;

// The canvas in pixels, with y growing upward. The plot box inside it runs from x 110 to 1160 and
// from y 80 to 630, so it is 1050 wide and 550 tall; the margins around it hold the tick labels,
// the axis names and the title.
constexpr int kWidth = 1200;
constexpr int kHeight = 700;
constexpr float kLeft = 110.0f;
constexpr float kRight = kWidth - 40.0f;
constexpr float kBottom = 80.0f;
constexpr float kTop = kHeight - 70.0f;
constexpr const char* kChartScene = "BalanceChart";

const Color kInk = Color::Hex(0x263238);
const Color kGrid = Color::Hex(0xdfe4e8);

struct Series {
    std::string Name;
    Color Colour;
    std::vector<glm::vec2> Points;  // x in hours, y in the chart's unit
};

// XMax divides every x in the scene builder, so it must stay above zero. With LogY set, values at
// or below zero have no place of their own and are drawn on the bottom edge.
struct Chart {
    std::string Title;
    std::string YLabel;
    bool LogY = false;
    double XMax = 1.0;
    std::vector<Series> Lines;
};

// The chart the scene builder draws next.
const Chart* g_chart = nullptr;

// Draws one polyline in a single colour and width. The sorting orders used by Build stack the
// picture: grid 0, tick marks 2, axes 3, series 4, text 5, legend strokes 6.
void Line(std::vector<glm::vec3> points, float width, Color colour, int order) {
    GameObject& go = GameObject::Create("line");
    auto& line = go.AddComponent<LineRenderer>();
    line.SetPositions(points);
    line.SetStartWidth(width);
    line.SetEndWidth(width);
    line.SetStartColor(colour);
    line.SetEndColor(colour);
    line.SetSortingOrder(order);
}

// The pivot names the point of the text that sits at `at`: {0.5, 0.5} centres it, {1, 0.5} ends it
// there, as the y labels need, and {0, 0.5} starts it there.
void Text(const std::string& text, glm::vec2 at, float size, Color colour, glm::vec2 pivot) {
    GameObject& go = GameObject::Create("text");
    go.GetTransform().SetLocalPosition({at, 0.0f});
    auto& tr = go.AddComponent<TextRenderer>();
    tr.SetText(text);
    tr.SetFontSize(size);
    tr.SetColor(colour);
    tr.SetPivot(pivot);
    tr.SetSortingOrder(5);
}

// A step of 1, 2 or 5 times a power of ten giving about `count` ticks over `span`.
double NiceStep(double span, int count) {
    // For a span of 24 and a count of 10, raw is 2.4 and power is 1, so 1 and 2 are too small and
    // the step is 5. The span must be above zero: a zero one gives a zero step, and the tick loops
    // in Build would not advance.
    const double raw = span / std::max(count, 1);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * power >= raw) {
            return m * power;
        }
    }
    // Reached when rounding in the logarithm leaves ten times the power a hair under raw.
    return 10.0 * power;
}

std::string Number(double v) {
    if (v >= 1000.0) {
        return Utilities::UtilityCalculations::FormatDoubleShort(v);
    }
    char buffer[32];
    // Whole values drop the decimal, so 5 prints as "5" and 2.5 as "2.5".
    std::snprintf(buffer, sizeof buffer, v == std::floor(v) ? "%.0f" : "%.1f", v);
    return buffer;
}

// The scene callback that DrawChart registers. It takes no chart argument and reads g_chart
// instead, which must therefore point to a live chart whenever the scene loads.
void Build(Scene&) {
    const Chart& chart = *g_chart;
    auto sky = std::make_shared<Material>("Skybox/Color");
    sky->SetMainColor(Color::Hex(0xfbfcfd));
    RenderSettings::Reset();
    RenderSettings::SetSkybox(sky);
    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.GetTransform().SetLocalPosition({kWidth * 0.5f, kHeight * 0.5f, -20.0f});
    // The camera stands over the middle of the canvas and its size is half the visible height: 350
    // up and 350 down show 700 units on 700 pixels, which is what lets the rest of the code place
    // things in pixels.
    cameraObject.AddComponent<Camera>().SetOrthographicSize(kHeight * 0.5f);

    // The y range: decades for a log scale, a padded linear range otherwise.
    double yMin = chart.LogY ? 1e300 : 0.0;
    // The log range starts inside out, so the first positive point sets both ends. The linear
    // range starts at 0 to 1, which gives a chart without points a height.
    double yMax = chart.LogY ? 0.0 : 1.0;
    for (const Series& s : chart.Lines) {
        for (const glm::vec2& p : s.Points) {
            // Zero and negative values are kept out of the lower bound, as they have no logarithm.
            if (chart.LogY && p.y > 0.0f) {
                yMin = std::min(yMin, static_cast<double>(p.y));
            }
            yMax = std::max(yMax, static_cast<double>(p.y));
        }
    }
    if (chart.LogY) {
        // Widens the range to whole decades: points from 250 to 48000 give 100 to 100000. With no
        // positive point, yMin is still 1e300, the inner min picks yMax instead and the outer max
        // lifts it to 1. The next line then keeps at least one decade, so toY does not divide by
        // zero.
        yMin = std::pow(10.0, std::floor(std::log10(std::max(1.0, std::min(yMin, yMax)))));
        yMax = std::pow(10.0, std::ceil(std::log10(std::max(yMax, yMin * 10.0))));
    } else {
        // A highest value of 12 becomes 12.6 and then 13, so the top of the line stays clear of
        // the edge.
        yMax = std::ceil(yMax * 1.05);
    }
    auto toY = [&](double v) {
        // Between 100 and 100000, a value of 1000 is one decade of three up, so t is 1/3 and y is
        // about 263. Values under yMin are raised to it and land on the axis.
        const double t = chart.LogY ? (std::log10(std::max(v, yMin)) - std::log10(yMin)) /
                                          (std::log10(yMax) - std::log10(yMin))
                                    : v / yMax;
        return static_cast<float>(kBottom + t * (kTop - kBottom));
    };
    auto toX = [&](double hours) {
        return static_cast<float>(kLeft + hours / chart.XMax * (kRight - kLeft));
    };

    // Grid, ticks and their labels.
    const double xStep = NiceStep(chart.XMax, 10);
    // The small slack keeps the last tick when the repeated additions drift just above XMax.
    for (double x = 0.0; x <= chart.XMax + 1e-9; x += xStep) {
        const float px = toX(x);
        Line({{px, kBottom, 0.0f}, {px, kTop, 0.0f}}, 1.0f, kGrid, 0);
        Line({{px, kBottom - 6.0f, 0.0f}, {px, kBottom, 0.0f}}, 2.0f, kInk, 2);
        Text(Number(x), {px, kBottom - 22.0f}, 16.0f, kInk, {0.5f, 0.5f});
    }
    std::vector<double> yTicks;
    if (chart.LogY) {
        // The slack is a factor here, since the values grow by multiplication and a fixed 1e-9
        // would be lost beside a large top value.
        for (double v = yMin; v <= yMax * 1.0001; v *= 10.0) {
            yTicks.push_back(v);
        }
    } else {
        // The linear chart shows counts, so ticks never come closer than one unit: a yMax of 2
        // would give 0.5 and is raised to 1.
        const double step = std::max(1.0, NiceStep(yMax, 8));
        for (double v = 0.0; v <= yMax + 1e-9; v += step) {
            yTicks.push_back(v);
        }
    }
    for (double v : yTicks) {
        const float py = toY(v);
        Line({{kLeft, py, 0.0f}, {kRight, py, 0.0f}}, 1.0f, kGrid, 0);
        Line({{kLeft - 6.0f, py, 0.0f}, {kLeft, py, 0.0f}}, 2.0f, kInk, 2);
        Text(Number(v), {kLeft - 12.0f, py}, 16.0f, kInk, {1.0f, 0.5f});
    }
    // Axes, title and labels.
    Line({{kLeft, kTop, 0.0f}, {kLeft, kBottom, 0.0f}, {kRight, kBottom, 0.0f}}, 2.0f, kInk, 3);
    Text(chart.Title, {kWidth * 0.5f, kHeight - 32.0f}, 24.0f, kInk, {0.5f, 0.5f});
    Text("game time (hours)", {(kLeft + kRight) * 0.5f, 24.0f}, 18.0f, kInk, {0.5f, 0.5f});
    Text(chart.YLabel, {kLeft, kTop + 22.0f}, 18.0f, kInk, {0.0f, 0.5f});

    // The series, then a legend in the upper left of the plot.
    float legendY = kTop - 24.0f;
    for (const Series& s : chart.Lines) {
        // One stroke per step: sharp turns of a saw-tooth line would fold a joined one.
        for (size_t i = 1; i < s.Points.size(); ++i) {
            const glm::vec2 a = s.Points[i - 1];
            const glm::vec2 b = s.Points[i];
            Line({{toX(a.x), toY(a.y), 0.0f}, {toX(b.x), toY(b.y), 0.0f}}, 2.5f, s.Colour, 4);
        }
        // The legend entry is outside the point loop, so a series with no points, or with a single
        // one that makes no stroke, is still named.
        Line({{kLeft + 20.0f, legendY, 0.0f}, {kLeft + 56.0f, legendY, 0.0f}}, 5.0f, s.Colour, 6);
        Text(s.Name, {kLeft + 66.0f, legendY}, 17.0f, kInk, {0.0f, 0.5f});
        legendY -= 26.0f;
    }
}

// A flat run keeps only its ends: the line stays one clean stroke.
void AddPoint(Series& s, glm::vec2 p) {
    const size_t n = s.Points.size();
    // Both of the last two points must have this height before the last one moves. For a height of
    // 3 at hours 1, 2, 3 and 4, the points kept are hours 1 and 4; checking one point alone would
    // drag the start of the run along.
    if (n >= 2 && s.Points[n - 1].y == p.y && s.Points[n - 2].y == p.y) {
        s.Points[n - 1] = p;
    } else {
        s.Points.push_back(p);
    }
}

// Draws one chart in a runtime and a hidden window of its own, and returns whether the picture was
// saved. Without a renderer it leaves before g_chart is set.
bool DrawChart(const Chart& chart, const std::string& path) {
    Runtime runtime;
    std::string error;
    WindowOptions options;
    options.Width = kWidth;
    options.Height = kHeight;
    options.Headless = true;
    std::unique_ptr<Window> window = Window::Open(options, &error);
    if (window == nullptr) {
        std::fprintf(stderr, "veltra: no offscreen renderer for the charts (%s)\n", error.c_str());
        return false;
    }
    // Must be set before the scene loads, because Build reads it. It borrows the caller's chart
    // and is cleared at the end so that it does not outlive it.
    g_chart = &chart;
    // Both charts share one scene name and one builder. The second call finds the scene registered
    // and gets its own picture through g_chart alone.
    if (!SceneManager::HasScene(kChartScene)) {
        SceneManager::RegisterScene(kChartScene, Build);
    }
    SceneManager::LoadScene(kChartScene);
    runtime.RunFrames(2);
    SceneDrawer drawer(*window);
    drawer.DrawFrame();
    const bool saved = window->SaveScreenshot(path, &error);
    if (!saved) {
        std::fprintf(stderr, "veltra: cannot write the chart '%s' (%s)\n", path.c_str(),
                     error.c_str());
    }
    window->Present();
    runtime.Shutdown();
    g_chart = nullptr;
    return saved;
}

}  // namespace

bool DrawMapPicture(Window& window, glm::vec2 low, glm::vec2 high, const std::string& path) {
    // The map alone, framed on its buildings: the picture is about the roads, not the HUD.
    if (Camera* camera = Camera::Main()) {
        const glm::vec3 at = camera->GetTransform().Position();
        // Only x and y move; the camera keeps its depth. It is not put back afterwards, so this
        // belongs at the end of a run.
        camera->GetTransform().SetPosition({(low + high) * 0.5f, at.z});
        const float aspect = static_cast<float>(window.PixelWidth()) /
                             static_cast<float>(std::max(window.PixelHeight(), 1));
        // One unit of margin goes around the box. The camera size is a half height, so the half
        // width is divided by the aspect to compare: at 1280 by 720, a half box of 18 by 8 needs
        // 10.125, and the width decides.
        const glm::vec2 half = (high - low) * 0.5f + glm::vec2(1.0f);
        camera->SetOrthographicSize(std::max(half.y, half.x / aspect));
    }
    SceneDrawer drawer(window);
    drawer.DrawFrame();
    std::string error;
    const bool saved = window.SaveScreenshot(path, &error);
    if (!saved) {
        std::fprintf(stderr, "veltra: cannot write the map picture '%s' (%s)\n", path.c_str(),
                     error.c_str());
    }
    window.Present();
    return saved;
}

bool DrawBalanceCharts(const BalanceRecord& record, const std::string& dir) {
    const std::filesystem::path folder = dir;
    Chart money;
    money.Title = "Money and income (policy " + record.Policy + ")";
    money.YLabel = "money, log scale";
    money.LogY = true;
    // At least one minute, which keeps XMax above zero for a run of no length.
    money.XMax = std::max(record.Hours, 1.0 / 60.0);
    Series cash{"money", Color::Hex(0xe0a21b), {}};
    Series income{"income per minute", Color::Hex(0x2f7fd0), {}};
    Chart level;
    level.Title = "Level (policy " + record.Policy + ")";
    level.YLabel = "level";
    level.XMax = money.XMax;
    Series levels{"level", Color::Hex(0x4a9b3f), {}};
    Series regions{"regions unlocked", Color::Hex(0xb0508a), {}};
    for (const BalanceRow& row : record.Rows) {
        const float hours = static_cast<float>(row.Minute / 60.0);
        // Raised to 1, the lowest value the log scale can start from, so an empty purse or a
        // minute without income runs along the bottom.
        AddPoint(cash, {hours, static_cast<float>(std::max(row.Money, 1.0))});
        AddPoint(income, {hours, static_cast<float>(std::max(row.IncomePerMinute, 1.0))});
        AddPoint(levels, {hours, static_cast<float>(row.Level)});
        AddPoint(regions, {hours, static_cast<float>(row.Regions)});
    }
    money.Lines = {cash, income};
    level.Lines = {levels, regions};
    const bool a = DrawChart(money, (folder / "money.png").string());
    // Drawn before the results are combined, so a failure of the first chart does not skip the
    // second.
    const bool b = DrawChart(level, (folder / "level.png").string());
    return a && b;
}

}  // namespace Veltra::App
