// WeaponPreset: the firing values of one kind of weapon, shared by every shooter that carries it.
#pragma once

#include <cstdint>

namespace Veltra::Configs {

struct WeaponPreset {
    float FireInterval = 0.5f;      // seconds between shots
    float BulletsVelocity = 30.0f;  // units per second
    float BulletDamage = 10.0f;
    float ImpactDuration = 0.2f;     // passed on with every hit
    float BulletDespawnTime = 2.0f;  // seconds a bullet flies before it is removed
    bool ShootThrough = false;       // a bullet flies on after hitting a target
    int32_t AdditionalBulletsCount = 0;
    float BetweenBulletsAngle = 0.0f;  // degrees between neighbouring bullets of one shot
};

}  // namespace Veltra::Configs
