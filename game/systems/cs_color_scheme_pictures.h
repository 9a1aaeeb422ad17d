// CSColorSchemePictureColor, CSColorSchemePictureSprite: give each scheme-bound picture the
// tint or sprite of the current colour scheme, now and at every change.
#pragma once

#include "framework/core/ecs/on_entity_system.h"

namespace Veltra::AppManagers {
// Declares two independent entity systems of the same shape, one for tint and one for sprite. Each
// selects its entities through Declare, does its asynchronous setup in OnSystemEnable and takes on
// entities one by one in OnEntityRegistered. They share no state: each holds its own pointer to
// the colour scheme manager.
class MColorSchemes;
}

namespace Veltra::Systems {

class CSColorSchemePictureColor final : public Brimlet::Core::ECS::OnEntitySystem {
    BRIMLET_SYSTEM(Veltra::Systems::CSColorSchemePictureColor, Brimlet::Core::ECS::OnEntitySystem)
public:
    static void Declare(Brimlet::Core::ECS::SystemDeclarations& d);

protected:
    Engine::Task<> OnSystemEnable() override;
    void OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) override;

private:
    // Starts null with no flag beside it, so the pointer itself must be tested before use.
    AppManagers::MColorSchemes* _mColorSchemes = nullptr;
};

class CSColorSchemePictureSprite final : public Brimlet::Core::ECS::OnEntitySystem {
    BRIMLET_SYSTEM(Veltra::Systems::CSColorSchemePictureSprite, Brimlet::Core::ECS::OnEntitySystem)
public:
    static void Declare(Brimlet::Core::ECS::SystemDeclarations& d);

protected:
    Engine::Task<> OnSystemEnable() override;
    void OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) override;

private:
    AppManagers::MColorSchemes* _mColorSchemes = nullptr;
};

}  // namespace Veltra::Systems
