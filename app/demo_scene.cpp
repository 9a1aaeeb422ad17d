// The engine demonstration scene. Drag from one city to another to build a road.
#include "app/demo_scene.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/event_system.h"
#include "engine/input/pointer_event_data.h"
#include "engine/input/pointer_event_dispatcher.h"
#include "engine/physics/collider_2d_shapes.h"
#include "engine/physics/physics_2d_raycaster.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "engine/render/shape_painter.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_renderer.h"
#include "engine/services/debug_panel.h"

namespace Veltra::App {
namespace {
using namespace Engine;

// Builds a small map of regions, cities and roads, and lets the user drag between two cities to
// add another road. RegisterRenderDemoScene hands Build to the scene manager; Build sets up the
// camera and pointer input first, then the map, and last the cities, whose pictures depend on the
// camera's scale. One RoadDrawing object listens to the pointer events of all the cities and keeps
// the drag's source and the hovered city between them. During a drag it moves one reusable
// selection line, and at the end it hides that line and may create a road.
constexpr int kCityLayer = 8;
// In world units. The picture, the collider and the start of the selection line share it, so the
// area that reacts to the pointer matches the plate on screen.
constexpr float kCityRadius = 0.32f;
const Color kSea = Color::Hex(0x2b5c86);
const Color kInk = Color::Hex(0x1d2b36);
const Color kElectricity = Color::Hex(0xf2c230);
const Color kWater = Color::Hex(0x3fa9f5);

// A city picture: a white plate with a soft ring and a small house, painted at the pixel
// density the camera shows it at.
std::shared_ptr<Sprite> PaintCity(float pixelsPerUnit, Color roof) {
    // The diameter in pixels, rounded, plus 2 so that the edge of the circle is not cut off. At 96
    // pixels per unit, 61.44 becomes 61 and the image is 63 wide, with its centre c at 31.5 and a
    // radius r of 30.72.
    const int size = static_cast<int>(kCityRadius * 2.0f * pixelsPerUnit + 0.5f) + 2;
    const float c = size * 0.5f;
    const float r = kCityRadius * pixelsPerUnit;
    ShapePainter painter(size, size);
    painter.FillCircle({c, c}, r, Color::White());
    painter.StrokeCircle({c, c}, r - r * 0.08f, r * 0.12f, Color::Hex(0xd5dde3));
    // The house is drawn in multiples of s around the centre, so it scales with the plate. Larger
    // y is up: the body ends at 0.15 s and the roof starts at 0.1 s, a small overlap that leaves
    // no gap between them. The order of the fills matters, as the door has to cover the body.
    const float s = r * 0.55f;
    const glm::vec2 body[] = {{c - s * 0.7f, c - s * 0.7f},
                              {c + s * 0.7f, c - s * 0.7f},
                              {c + s * 0.7f, c + s * 0.15f},
                              {c - s * 0.7f, c + s * 0.15f}};
    painter.FillPolygon(body, Color::Hex(0x5b6f80));
    const glm::vec2 roofPoints[] = {
        {c - s * 0.95f, c + s * 0.1f}, {c + s * 0.95f, c + s * 0.1f}, {c, c + s * 0.9f}};
    painter.FillPolygon(roofPoints, roof);
    painter.FillRoundedRect({c - s * 0.18f, c - s * 0.7f}, {c + s * 0.18f, c - s * 0.15f},
                            s * 0.06f, Color::Hex(0xf7e7b4));
    return Sprite::Create(painter.TakeImage(), pixelsPerUnit, {0.5f, 0.5f}, "city");
}

// One dash with round ends on a clear tile, repeated along water roads.
std::shared_ptr<Sprite> PaintDash() {
    ShapePainter painter(32, 12);
    // The capsule's axis ends 6 pixels from the left edge and 10 from the right, which leaves room
    // for the round ends and a clear gap, so repeated tiles read as separate dashes.
    painter.FillCapsule({6.0f, 6.0f}, {22.0f, 6.0f}, 8.0f, Color::White());
    return Sprite::Create(painter.TakeImage(), 32.0f, {0.5f, 0.5f}, "dash");
}

// Makes one object for the fill, with the border and the label as its children. The object itself
// is not moved, so the outline and the label position act as world coordinates.
GameObject& Region(const char* name, std::vector<glm::vec2> outline, Color fill, glm::vec2 label) {
    GameObject& go = GameObject::Create(name);
    auto& fillRenderer = go.AddComponent<SpriteRenderer>();
    fillRenderer.SetShape(outline);
    fillRenderer.SetColor(fill);
    GameObject& border = GameObject::Create(std::string(name) + " border", &go.GetTransform());
    auto& line = border.AddComponent<LineRenderer>();
    std::vector<glm::vec3> points;
    for (const glm::vec2& p : outline) {
        points.emplace_back(p, 0.0f);
    }
    line.SetPositions(points);
    // The outline does not repeat its first point; the loop draws the closing edge from the last
    // point back to it.
    line.SetLoop(true);
    line.SetStartWidth(0.05f);
    line.SetEndWidth(0.05f);
    line.SetStartColor(Color::Hex(0xf4f1e8, 0.9f));
    line.SetEndColor(Color::Hex(0xf4f1e8, 0.9f));
    line.SetSortingOrder(1);
    GameObject& text = GameObject::Create(std::string(name) + " label", &go.GetTransform());
    text.GetTransform().SetLocalPosition({label, 0.0f});
    auto& tr = text.AddComponent<TextRenderer>();
    tr.SetText(name);
    tr.SetFontSize(0.34f);
    tr.SetColor(kInk.WithAlpha(0.75f));
    tr.SetSortingOrder(2);
    return go;
}

LineRenderer& Road(const char* name, glm::vec2 a, glm::vec2 b, Color color,
                   std::shared_ptr<Material> material, float width) {
    GameObject& go = GameObject::Create(name);
    auto& line = go.AddComponent<LineRenderer>();
    const glm::vec3 points[] = {{a, 0.0f}, {b, 0.0f}};
    line.SetPositions(points);
    line.SetStartWidth(width);
    line.SetEndWidth(width);
    line.SetStartColor(color);
    line.SetEndColor(color);
    line.SetSortingOrder(3);
    // Without a material the road keeps the renderer's default one and shows as a plain coloured
    // line. With one, tiling repeats the texture along the road instead of stretching a single
    // dash over it.
    if (material != nullptr) {
        line.SetSharedMaterial(std::move(material));
        line.SetTextureMode(LineTextureMode::Tile);
    }
    return line;
}

// Follows a drag from a city, shows the line to the finger and builds a road on a city.
class RoadDrawing final : public Behaviour {
    ENGINE_TYPE(Veltra::App::RoadDrawing, Behaviour)
public:
    // Subscribes this object to one city's pointer events. The city must already have its
    // PointerEventDispatcher, because the result of GetComponent is dereferenced unchecked.
    void Attach(GameObject& city) {
        auto& dispatcher = *city.GetComponent<PointerEventDispatcher>();
        // The handlers capture Refs and test them on use, so one that has become empty is skipped.
        Ref<GameObject> self(&city);
        Ref<RoadDrawing> me(this);
        dispatcher.AddEntry(PointerEventKind::PointerEnter, [me, self](BaseEventData&) {
            if (me) {
                me->_hovered = self;
                Tint(self.Get(), Color::Hex(0xfff3c4));
            }
        });
        dispatcher.AddEntry(PointerEventKind::PointerExit, [me, self](BaseEventData&) {
            // Clears the hover only if it still belongs to this city. If the pointer enters Ostra
            // before the exit from Ardel arrives, Ostra stays hovered.
            if (me && me->_hovered == self) {
                me->_hovered = nullptr;
            }
            Tint(self.Get(), Color::White());
        });
        dispatcher.AddEntry(PointerEventKind::BeginDrag, [me, self](BaseEventData&) {
            if (me) {
                me->_source = self;
            }
        });
        dispatcher.AddEntry(PointerEventKind::Drag, [me](BaseEventData& e) {
            if (me) {
                // The cast to a reference throws if the event is of another type, so Drag entries
                // must receive PointerEventData.
                me->Follow(dynamic_cast<const PointerEventData&>(e).Position);
            }
        });
        dispatcher.AddEntry(PointerEventKind::EndDrag, [me](BaseEventData&) {
            if (me) {
                me->Finish();
            }
        });
    }
    // Set by Build and not owned here. While it is null, Follow does nothing and Finish skips the
    // hiding.
    LineRenderer* Selection = nullptr;

private:
    static void Tint(GameObject* city, Color color) {
        if (city != nullptr) {
            city->GetComponent<SpriteRenderer>()->SetColor(color);
        }
    }
    // Redraws the selection line from the source city to the pointer, given in screen coordinates.
    void Follow(glm::vec2 screen) {
        const Camera* camera = Camera::Main();
        if (_source.Get() == nullptr || camera == nullptr || Selection == nullptr) {
            return;
        }
        const glm::vec3 from = _source->GetTransform().Position();
        // The depth of 20 matches the camera's z of -20, which puts the point on the map's plane;
        // z is then set to exactly 0.
        glm::vec3 to = camera->ScreenToWorldPoint({screen, 20.0f});
        to.z = 0.0f;
        // Over another city the line snaps to its centre, which shows that releasing now will
        // build a road.
        if (_hovered.Get() != nullptr && _hovered != _source) {
            to = _hovered->GetTransform().Position();
        }
        // Normalizing a zero vector would divide by zero and give NaN positions, so a pointer on
        // the centre gets a zero direction.
        const glm::vec3 dir =
            glm::length(to - from) > 1e-4f ? glm::normalize(to - from) : glm::vec3(0.0f);
        // Starts at the rim of the plate: from (0, 0) to (2, 0) the line begins at (0.32, 0). With
        // the pointer nearer than the radius that start would lie beyond the target, so the line
        // is hidden.
        const glm::vec3 points[] = {from + dir * kCityRadius, to};
        Selection->SetPositions(points);
        Selection->GetGameObject().SetActive(glm::length(to - from) > kCityRadius);
    }
    // Builds a road only when the drag ends over a city other than its source. The source is
    // cleared in every case, while the hover stays because the pointer may still be over that
    // city.
    void Finish() {
        if (Selection != nullptr) {
            Selection->GetGameObject().SetActive(false);
        }
        if (_source.Get() != nullptr && _hovered.Get() != nullptr && _hovered != _source) {
            Road("built road", _source->GetTransform().Position(),
                 _hovered->GetTransform().Position(), kElectricity, nullptr, 0.09f);
        }
        _source = nullptr;
    }
    Ref<GameObject> _source;
    Ref<GameObject> _hovered;
};

// The demonstration's page of the developer panel.
class DemoOptions final : public DebugOptionContainer {
public:
    std::string Title() const override { return "Render demo"; }
    void Describe(DebugOptionList& list) override {
        // The getters and setters look up the main camera on each call instead of keeping a
        // pointer, so they still work after the scene is rebuilt and do nothing harmful when there
        // is no camera.
        list.Double(
            "Camera size",
            [] { return Camera::Main() != nullptr ? Camera::Main()->OrthographicSize() : 0.0; },
            [](double v) {
                if (Camera* c = Camera::Main()) {
                    c->SetOrthographicSize(static_cast<float>(std::clamp(v, 1.0, 20.0)));
                }
            });
        list.Bool(
            "Fog", [] { return RenderSettings::Fog(); },
            [](bool on) { RenderSettings::SetFog(on); });
        // Repeats the camera values from Build; keep the two in step, and the depth used in Follow
        // with them.
        list.Operation("Reset camera", [] {
            if (Camera* c = Camera::Main()) {
                c->SetOrthographicSize(5.0f);
                c->GetTransform().SetLocalPosition({0.0f, 0.0f, -20.0f});
            }
        });
    }
};

void Build(Scene&) {
    // Static, so building the scene again passes the same container and not a second page.
    static const auto options = std::make_shared<DemoOptions>();
    DebugPanel::AddOptionContainer(options);
    auto sky = std::make_shared<Material>("Skybox/Color");
    sky->SetMainColor(kSea);
    // Reset comes before the skybox so that it cannot undo it.
    RenderSettings::Reset();
    RenderSettings::SetSkybox(sky);

    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.GetTransform().SetLocalPosition({0.0f, 0.0f, -20.0f});
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.SetOrthographicSize(5.0f);
    // Limits pointer hits to the city layer; a collider on another layer would get no events.
    cameraObject.AddComponent<Physics2DRaycaster>().SetEventMask(LayerMask::Of({kCityLayer}));
    GameObject::Create("EventSystem").AddComponent<EventSystem>();

    // Neighbouring regions repeat their common corners exactly, such as (-0.3, 0.7) in North,
    // Harbour and Fields. Move a corner in every region that uses it, or a gap or an overlap
    // appears.
    Region("North", {{-2.4f, 1.0f}, {-0.3f, 0.7f}, {0.6f, 2.2f}, {0.1f, 3.8f}, {-2.1f, 3.5f}},
           Color::Hex(0x9ccc7f), {-1.0f, 2.9f});
    Region("Harbour", {{-0.3f, 0.7f}, {2.3f, 0.2f}, {2.5f, 2.9f}, {0.6f, 2.2f}},
           Color::Hex(0xb8d98e), {1.5f, 2.2f});
    Region("Fields", {{-2.5f, -2.6f}, {0.4f, -3.0f}, {2.3f, 0.2f}, {-0.3f, 0.7f}, {-2.4f, 1.0f}},
           Color::Hex(0xe0cf8e), {-1.2f, -1.8f});
    Region("Locked", {{0.4f, -3.0f}, {2.4f, -3.6f}, {2.6f, -0.9f}, {2.3f, 0.2f}},
           Color::Hex(0xa3abb0), {1.75f, -2.7f});

    // Read after the orthographic size is set, because the scale depends on it. The pictures are
    // painted once, so a later zoom rescales them without repainting.
    const float ppu = camera.PixelsPerUnit();
    const auto city = PaintCity(ppu, Color::Hex(0xe0624f));
    const auto farm = PaintCity(ppu, Color::Hex(0x6aa84f));
    auto dashed = std::make_shared<Material>("Roads/Dashed");
    dashed->SetMainTexture(PaintDash());
    dashed->SetTextureScale("_MainTex", {3.0f, 1.0f});

    // Positions and names are matched by index, and the loop below counts to 4, so all three
    // change together.
    const glm::vec2 cities[] = {{-1.3f, 2.1f}, {1.4f, 1.2f}, {-1.0f, -0.9f}, {0.9f, -1.7f}};
    const char* names[] = {"Ardel", "Port Vey", "Millbrook", "Ostra"};
    Road("road Ardel-Millbrook", cities[0], cities[2], kElectricity, nullptr, 0.09f);
    Road("road Port Vey-Millbrook", cities[1], cities[2], kWater, dashed, 0.12f);

    GameObject& drawingObject = GameObject::Create("Road drawing");
    auto& drawing = drawingObject.AddComponent<RoadDrawing>();
    GameObject& selection = GameObject::Create("Selection line", &drawingObject.GetTransform());
    drawing.Selection = &selection.AddComponent<LineRenderer>();
    drawing.Selection->SetStartWidth(0.12f);
    drawing.Selection->SetEndWidth(0.06f);
    drawing.Selection->SetStartColor(Color::White());
    drawing.Selection->SetEndColor(Color::White().WithAlpha(0.6f));
    drawing.Selection->SetSortingOrder(4);
    // Hidden until Follow has a line long enough to show.
    selection.SetActive(false);

    for (int i = 0; i < 4; ++i) {
        GameObject& go = GameObject::Create(names[i]);
        go.GetTransform().SetLocalPosition({cities[i], 0.0f});
        auto& sprite = go.AddComponent<SpriteRenderer>();
        sprite.SetSprite(i == 3 ? farm : city);
        sprite.SetSortingOrder(5);
        auto& collider = go.AddComponent<CircleCollider2D>();
        collider.SetRadius(kCityRadius);
        collider.SetLayer(kCityLayer);
        // Must come before Attach, which looks this component up.
        go.AddComponent<PointerEventDispatcher>();
        drawing.Attach(go);
        GameObject& label = GameObject::Create(std::string(names[i]) + " name", &go.GetTransform());
        // The name sits 0.5 below the centre, clear of the plate's radius of 0.32.
        label.GetTransform().SetLocalPosition({0.0f, -0.5f, 0.0f});
        auto& text = label.AddComponent<TextRenderer>();
        text.SetText(names[i]);
        text.SetFontSize(0.26f);
        text.SetColor(Color::White());
        text.SetSortingOrder(6);
    }
}

}  // namespace

void RegisterRenderDemoScene() {
    SceneManager::RegisterScene(kRenderDemoScene, Build);
}

}  // namespace Veltra::App
