// Cutting long texts into pieces: every plan rebuilds the new text exactly, and an edit keeps all
// the pieces but those around it.
#include "engine/storage/detail/text_pieces.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {
using namespace Engine::detail;

// A text shaped like a long game's record: many small objects with varying numbers.
std::string RoadsText(int roads, unsigned seed) {
    std::mt19937 rng(seed);
    std::string text = "{\"UnlockedRegions\":[1,2,3],\"ConstructedRoads\":[";
    for (int i = 0; i < roads; ++i) {
        text += "{\"BuildingA\":" + std::to_string(1000 + rng() % 3000) +
                ",\"BuildingB\":" + std::to_string(5000 + rng() % 2000) +
                ",\"Type\":" + std::to_string(rng() % 3) + "},";
    }
    return text + "],\"Money\":{\"value\":1234.5}}";
}

// The stored pieces of a text cut from nothing, numbered from `firstId`.
std::vector<StoredPiece> StoredCut(const std::string& text, int64_t firstId) {
    std::vector<StoredPiece> pieces;
    for (const PlannedPiece& p : PlanPieces({}, {}, text).Pieces) {
        pieces.push_back({firstId++, p.Length});
    }
    return pieces;
}

std::vector<size_t> Lengths(const PiecePlan& plan) {
    std::vector<size_t> lengths;
    for (const PlannedPiece& p : plan.Pieces) {
        lengths.push_back(p.Length);
    }
    return lengths;
}

TEST(TextPiecesTest, PiecesTileTheTextWithinTheirLimits) {
    struct Case {
        const char* Name;
        std::string Text;
    };
    const Case cases[] = {
        {"a record", RoadsText(4000, 1)},
        // No cut point in it: cut at the longest length.
        {"one repeated byte", std::string(100'000, 'x')},
        {"shorter than one piece", std::string(kMinPiece - 1, 'y')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const PiecePlan plan = PlanPieces({}, {}, c.Text);
        ASSERT_FALSE(plan.Pieces.empty());
        EXPECT_TRUE(plan.Dropped.empty());
        size_t offset = 0;
        for (size_t i = 0; i < plan.Pieces.size(); ++i) {
            const PlannedPiece& p = plan.Pieces[i];
            EXPECT_FALSE(p.Kept);
            EXPECT_EQ(p.Offset, offset);
            EXPECT_LE(p.Length, kMaxPiece);
            if (i + 1 < plan.Pieces.size()) {
                EXPECT_GE(p.Length, kMinPiece);
            }
            offset += p.Length;
        }
        EXPECT_EQ(offset, c.Text.size());
    }
    EXPECT_EQ(PlanPieces({}, {}, std::string(100'000, 'x')).Pieces[0].Length, kMaxPiece);
}

TEST(TextPiecesTest, AnEditKeepsEveryPieceButThoseAroundIt) {
    const std::string old = RoadsText(6000, 7);  // about 270 KB
    const std::vector<StoredPiece> stored = StoredCut(old, 100);
    std::map<int64_t, size_t> oldOffset;
    size_t at = 0;
    for (const StoredPiece& p : stored) {
        oldOffset[p.Id] = at;
        at += p.Length;
    }
    const std::string road = "{\"BuildingA\":1234,\"BuildingB\":5678,\"Type\":1},";

    struct Case {
        const char* Name;
        std::function<std::string(std::string)> Edit;
        size_t MostNewBytes;  // beyond the bytes the edit itself adds
    };
    const Case cases[] = {
        {"unchanged", [](std::string t) { return t; }, 0},
        {"a road added in the middle",
         [&](std::string t) { return t.insert(t.size() / 2 + 17, road); }, 2 * kMaxPiece},
        {"a road added first", [&](std::string t) { return t.insert(47, road); }, 2 * kMaxPiece},
        {"a road added last", [&](std::string t) { return t.insert(t.size() - 24, road); },
         2 * kMaxPiece},
        {"a number changed, same length",
         [](std::string t) {
             t[t.size() / 3] = t[t.size() / 3] == '1' ? '2' : '1';
             return t;
         },
         2 * kMaxPiece},
        {"5,000 bytes cut out", [](std::string t) { return t.erase(t.size() / 4, 5000); },
         2 * kMaxPiece},
        {"two edits far apart",
         [&](std::string t) {
             t.insert(t.size() / 5, road);
             return t.insert(t.size() * 4 / 5, road);
         },
         4 * kMaxPiece},
        {"cut to half its length", [](std::string t) { return t.substr(0, t.size() / 2); },
         kMaxPiece},
        {"100 KB appended", [](std::string t) { return t + RoadsText(2000, 9).substr(0, 100'000); },
         kMaxPiece},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string edited = c.Edit(old);
        const PiecePlan plan = PlanPieces(old, stored, edited);

        // The pieces rebuild the new text: kept ones from the old text's bytes.
        std::string rebuilt;
        std::set<int64_t> kept;
        size_t newBytes = 0;
        for (const PlannedPiece& p : plan.Pieces) {
            ASSERT_EQ(p.Offset, rebuilt.size());
            if (p.Kept) {
                ASSERT_TRUE(kept.insert(p.Id).second) << "piece " << p.Id << " kept twice";
                rebuilt += old.substr(oldOffset.at(p.Id), p.Length);
            } else {
                rebuilt += edited.substr(p.Offset, p.Length);
                newBytes += p.Length;
            }
        }
        ASSERT_EQ(rebuilt, edited);

        // Every stored piece is either kept or dropped.
        std::set<int64_t> dropped(plan.Dropped.begin(), plan.Dropped.end());
        EXPECT_EQ(dropped.size(), plan.Dropped.size());
        for (const StoredPiece& p : stored) {
            EXPECT_NE(kept.count(p.Id), dropped.count(p.Id)) << "piece " << p.Id;
        }

        const size_t added = edited.size() > old.size() ? edited.size() - old.size() : 0;
        EXPECT_LE(newBytes, added + c.MostNewBytes);
        // The cuts are those of the new text cut from nothing: the next edit finds them again.
        EXPECT_EQ(Lengths(plan), Lengths(PlanPieces({}, {}, edited)));
    }
}

}  // namespace
