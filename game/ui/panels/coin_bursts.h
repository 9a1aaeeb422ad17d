// Coin bursts of the game: coins from the money label to a region or a city being bought, and from
// the round-end reward to the money label.
#pragma once

#include "engine/reactive/signal.h"

namespace Engine {
class RectTransform;
class Transform;
}  // namespace Engine

namespace Veltra::UI::CoinBursts {

inline constexpr int kRegionCoins = 12;
inline constexpr int kRewardCoins = 20;
inline constexpr float kFlightSeconds = 0.9f;
inline constexpr float kScatter = 0.12f;  // of the screen width
// Spent coins gather round the pill's coin before they fly, clear of the amount.
inline constexpr float kSpendScatter = 0.04f;

// Fired once per coin landing on the money label.
Engine::Signal<>& CoinArrived();

// The money leaves for a region or a city: coins from the money label to `target` on the map.
void Spend(const Engine::Transform& target);
// A reward comes in: coins from `source` (a UI rectangle) to the money label.
void Receive(const Engine::RectTransform& source);

}  // namespace Veltra::UI::CoinBursts
