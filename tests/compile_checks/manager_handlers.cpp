// Built once per handler name, each build expected to be refused; built with no name, it must
// compile, so a refusal is known to come from the handler and not from the file.
#include "engine/core/game_object.h"
#include "framework/core/managers/manager.h"

namespace {

class MProbe final : public Brimlet::Core::ManagersCore::Manager<MProbe> {
#if defined(DECLARE_START)
    void Start() override {}
#elif defined(DECLARE_AWAKE)
    void Awake() override {}
#elif defined(DECLARE_ON_ENABLE)
    void OnEnable() override {}
#elif defined(DECLARE_ON_DISABLE)
    void OnDisable() override {}
#elif defined(DECLARE_ON_DESTROY)
    void OnDestroy() override {}
#elif defined(DECLARE_START_OVERLOAD)
public:
    void Start(int frames) {
        (void)frames;
    }
#endif
};

}  // namespace

void PlaceProbe() {
    Engine::GameObject::Create("Probe").AddComponent<MProbe>();
}
