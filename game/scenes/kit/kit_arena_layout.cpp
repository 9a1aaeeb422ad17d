// The arena's solids and bot places.
#include "game/scenes/kit/kit_arena_layout.h"

#include <cmath>

namespace Veltra::Scenes::KitArena {

// Builds the arena's boxes once, on the first call, and hands out that same list from then on;
// Geometry and BotSpawns read it rather than keep positions of their own. The order is a contract:
// floor at index 0, walls at 1 to 4, blocks from 5. BotSpawns and the world builder tell the parts
// apart by index, so new blocks go at the end.
const std::vector<Box>& Solids() {
    static const std::vector<Box> solids = [] {
        std::vector<Box> b;
        b.push_back({{0.0f, -0.5f, 0.0f}, {kHalfSize, 0.5f, kHalfSize}});  // floor, top at 0
        const float h = 1.0f;                                              // walls 2 high
        // Centred 0.5 outside the edge with a half thickness of 0.5, so the inner face is exactly
        // at 20; this pair reaches 21 sideways to close the corners.
        b.push_back({{0.0f, h, kHalfSize + 0.5f}, {kHalfSize + 1.0f, h, 0.5f}});
        b.push_back({{0.0f, h, -kHalfSize - 0.5f}, {kHalfSize + 1.0f, h, 0.5f}});
        b.push_back({{kHalfSize + 0.5f, h, 0.0f}, {0.5f, h, kHalfSize}});
        b.push_back({{-kHalfSize - 0.5f, h, 0.0f}, {0.5f, h, kHalfSize}});
        // Blocks too tall to climb, staggered so that the way to the finish winds a little.
        const glm::vec3 block{1.5f, 1.25f, 1.5f};
        for (const glm::vec3 at : {glm::vec3(-8.0f, 1.25f, -8.0f), glm::vec3(8.0f, 1.25f, -8.0f),
                                   glm::vec3(-3.5f, 1.25f, -2.0f), glm::vec3(4.0f, 1.25f, 1.0f),
                                   glm::vec3(-10.0f, 1.25f, 5.0f), glm::vec3(11.0f, 1.25f, 7.0f),
                                   glm::vec3(-4.0f, 1.25f, 10.0f), glm::vec3(5.0f, 1.25f, 11.0f)}) {
            b.push_back({at, block});
        }
        return b;
    }();
    return solids;
}

Engine::NavGeometry Geometry() {
    Engine::NavGeometry g;
    for (const Box& box : Solids()) {
        g.AddBox(box.Center, box.HalfExtents);
    }
    return g;
}

// May return fewer than `count`: it gives up after eight tries per bot.
std::vector<glm::vec3> BotSpawns(int count) {
    std::vector<glm::vec3> spawns;
    // A sunflower spiral over a disc of radius 15, skipping places on or beside a block.
    const float golden = 2.39996323f;
    for (int i = 0; static_cast<int>(spawns.size()) < count && i < count * 8; ++i) {
        // The square root keeps the density even. For 16 bots the first radius is 2.3, and from
        // the 22nd try on the places fall outside 15.
        const float r = 15.0f * std::sqrt((static_cast<float>(i) + 0.5f) / (count * 1.3f));
        const glm::vec3 p(r * std::cos(golden * i), 0.0f, r * std::sin(golden * i) + 1.0f);
        bool clear = std::abs(p.x) < kHalfSize - 1.5f && std::abs(p.z) < kHalfSize - 1.5f &&
                     p.z > kPlayerSpawn.z + 6.0f;
        // Starts past the floor, which would reject every place. For 16 bots the first try, x 2.3
        // and z 1, is 1.7 from the block at (4, 1), under the 2.5 needed, and is dropped.
        for (size_t s = 5; clear && s < Solids().size(); ++s) {
            const Box& b = Solids()[s];
            clear = std::abs(p.x - b.Center.x) > b.HalfExtents.x + 1.0f ||
                    std::abs(p.z - b.Center.z) > b.HalfExtents.z + 1.0f;
        }
        if (clear) {
            spawns.push_back(p);
        }
    }
    return spawns;
}

}  // namespace Veltra::Scenes::KitArena
