// The tutorial's stages: each one's hint loop and the player's action that ends it.
#include "game/app_managers/m_tutor.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/reactive/timers.h"
#include "engine/tasks/run_parallel.h"
#include "engine/tasks/waits.h"
#include "framework/core/managers/managers.h"
#include "framework/core/ui/ui_manager.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_meta.h"
#include "game/components/map_components.h"
#include "game/configs/dev_config.h"
#include "game/ui/panels/ui_p_off_screen_object_pointers.h"
#include "game/ui/tutor/ui_p_tutor_finger.h"

namespace Veltra::AppManagers {

using Brimlet::Core::ManagersCore::Managers;
// The wait in game time (the stream operator of the same name is not meant).
using GameDelay = class Engine::Delay;

// Leads the player through three steps driven by a stored stage number. After a start delay that
// number is observed, and each value runs a starter that picks the points, loops a finger hint and
// subscribes to the player's progress. Progress empties the stage bag and raises the number, which
// starts the next stage before the write returns. The running stage, the points and the bag are
// shared by all stages, so code that follows a subscription must check whether its stage is still
// the running one.
const char* MTutor::StageLine(int stage) {
    switch (stage) {
        case 0:
            return "Drag from the power plant to the city";
        case 1:
            return "Drag from the small building to the other city";
        case 2:
            return "Tap a city to power it up";
        default:
            return nullptr;
    }
}

Engine::Task<> MTutor::ManagerInitialization() {
    _mConfig = co_await Managers::ResolveAsync<MConfig>();
    if (_mConfig == nullptr) {
        LogError("Couldn't initialize: configuration manager is missing");
        AbortRegistration();
        co_return;
    }
    if (_mConfig->Dev().SkipTutorial) {
        // Returns without aborting, so the manager stays registered with no finger and no running
        // stage.
        co_return;
    }
    Brimlet::Core::UI::Manager::UIManager* ui = nullptr;
    const bool resolved = co_await Managers::ResolveAllAsync(_mData, _mMeta, ui);
    if (!resolved) {
        LogError("Couldn't initialize: data, economy or UI manager is missing");
        AbortRegistration();
        co_return;
    }
    _finger = co_await ui->ResolveUIEntityAsync<UI::UIPTutorFinger>();
    // The stage starters and the step to the next stage dereference the finger, so without it the
    // stages are not observed at all.
    if (_finger == nullptr) {
        co_return;
    }
    _pointers = ui->ResolveUIEntity<UI::UIPOffScreenObjectPointers>();
    if (_pointers != nullptr) {
        LifetimeDisposables.Add(_pointers->IsOpen().Subscribe([this](const bool& open) {
            if (open) {
                ShowPointer();
            }
        }));
    }
    // The timer belongs to the stage bag, but the observation it creates goes into the lifetime
    // bag; otherwise the first cleared stage would end it. An unchanged number does not restart
    // its stage.
    _stageBag.Add(Engine::Timer(kStartDelay).Subscribe([this] {
        LifetimeDisposables.Add(
            _mData->TutorialStagesCompleted.AsObservable().DistinctUntilChanged().Subscribe(
                [this](const int& stage) { OnStage(stage); }));
    }));
}

void MTutor::OnStage(int stage) {
    // Reset before the switch, so a stage number past the last one leaves no stage running and no
    // points set.
    _runningStage = -1;
    _startPoint = nullptr;
    _endPoint = nullptr;
    switch (stage) {
        case 0:
            StartFirstRoad();
            break;
        case 1:
            StartSmallResource();
            break;
        case 2:
            StartUpgrade();
            break;
        default:
            break;
    }
}

void MTutor::PointAt(const Engine::Transform* target) {
    if (_pointers == nullptr) {
        return;
    }
    // Only a change of target removes the old arrow. Passing null removes it too, and the call
    // below then shows nothing.
    if (_pointed != nullptr && _pointed != target) {
        _pointers->DeactivatePointerTo(*_pointed);
    }
    _pointed = target;
    ShowPointer();
}

void MTutor::ShowPointer() {
    // The last test keeps a target that already has an arrow from getting a second one.
    if (_pointers == nullptr || _pointed == nullptr || _pointers->PointerOf(*_pointed) != nullptr) {
        return;
    }
    UI::PointerData data;
    data.TargetLabel = "Here!";
    _pointers->ActivatePointerTo(*_pointed, &data);
}

void MTutor::WarnWaiting(int stage, const std::string& message) {
    // A stage that retries each second comes through here every time; remembering its number keeps
    // the log to one line.
    if (_warnedStage != stage) {
        _warnedStage = stage;
        LogWarning(message);
    }
}

void MTutor::RetryInASecond(int stage) {
    _stageBag.Add(Engine::Timer(1.0).Subscribe([this, stage] {
        // Within that second the stage may have ended, or a start point may have been set; only a
        // stage still waiting is started over.
        if (_runningStage == stage && _startPoint == nullptr) {
            _stageBag.Clear();
            OnStage(stage);
        }
    }));
}

void MTutor::NextStage(int from) {
    // A binding made while its own stage completed on entry outlives that stage in the next
    // bag; only the stage still running may move on.
    if (_mData->TutorialStagesCompleted.Value() != from) {
        return;
    }
    // Must come before the write at the end: the next stage fills this same bag during that write,
    // and clearing afterwards would drop its subscriptions.
    _stageBag.Clear();
    PointAt(nullptr);
    // Hiding is requested ahead of the write, so a show request from the next stage comes after
    // it.
    Engine::RunParallel(_finger->Hide(true), this);
    // The handler runs inside this write: the next stage is bound before it returns.
    _mData->TutorialStagesCompleted.SetValue(_mData->TutorialStagesCompleted.Value() + 1);
}

const Engine::Transform* MTutor::BuildingPoint(int id) const {
    Components::CContinent* continent = _mConfig->StartContinent.Get();
    if (continent == nullptr) {
        return nullptr;
    }
    // The lookup yields a pointer to the stored pointer, so an unknown id and a null entry are
    // both caught.
    Components::CBuilding* const* building = continent->BuildingsById.TryGet(id);
    if (building == nullptr || *building == nullptr) {
        LogError("The start continent has no building " + std::to_string(id));
        return nullptr;
    }
    return (*building)->ConnectionPosition != nullptr ? (*building)->ConnectionPosition
                                                      : &(*building)->GetTransform();
}

void MTutor::RunHint(Engine::Routine routine) {
    Engine::RoutineHandle handle = Engine::StartRoutine(*this, std::move(routine));
    // A routine that has already ended needs no stopping. A running one is tied to the bag, so the
    // endless hint loops end with their stage.
    if (handle.IsRunning()) {
        _stageBag.Add([handle]() mutable { handle.Stop(); });
    }
}

void MTutor::StartFirstRoad() {
    _startPoint = BuildingPoint(kFirstRoadBuilding);
    _endPoint = BuildingPoint(kFirstRoadTarget);
    // Set before the subscription below, which may finish the stage before it returns; setting it
    // later would overwrite the next stage's number.
    _runningStage = 0;
    if (_startPoint != nullptr && _endPoint != nullptr) {
        Engine::RunParallel(_finger->Show(true), this);
        PointAt(_startPoint);
        RunHint(DragHint(false));
    }
    // Subscribed even when a building is missing: the stage then has no hint, but building a road
    // still completes it.
    _stageBag.Add(_mData->RoadBuiltCount.Subscribe([this](const int& built) {
        if (built > 0) {
            NextStage(0);
        }
    }));
}

void MTutor::StartSmallResource() {
    const auto& smalls = Components::CSmallResource::GetAllComponents();
    _startPoint = nullptr;
    _endPoint = nullptr;
    _runningStage = 1;
    if (smalls.Count() > 0) {
        Components::CSmallResource* first = smalls[0];
        _startPoint = first->Connector != nullptr ? first->Connector : &first->GetTransform();
        _endPoint = BuildingPoint(kSmallResourceTarget);
    }
    if (_startPoint != nullptr && _endPoint != nullptr) {
        Engine::RunParallel(_finger->Show(true), this);
        PointAt(_startPoint);
        RunHint(DragHint(true));
    }
    _stageBag.Add(_mData->RoadBuiltCount.Subscribe([this](const int& built) {
        // The first stage already accounts for one road, so a count of 1 keeps waiting and 2 moves
        // on.
        if (built > 1) {
            NextStage(1);
        }
    }));
    // The subscription above may already have started the next stage, so the stage number is
    // checked before a missing start point counts as waiting.
    if (_runningStage == 1 && _startPoint == nullptr) {
        // None on the map yet (their region still locked): look again each second.
        WarnWaiting(1, "No small resource to connect yet");
        RetryInASecond(1);
    }
}

Components::CCity* MTutor::RandomCandidate() {
    // Read afresh each time: cities gain grades while the stage runs.
    std::vector<Components::CCity*>& candidates = _candidates;
    // The vector is a member so that its capacity is reused from one draw to the next.
    candidates.clear();
    for (Components::CCity* city : Components::CCity::GetAllComponents()) {
        if (city->Grade.Value() > 0) {
            candidates.push_back(city);
        }
    }
    if (candidates.empty()) {
        return nullptr;
    }
    // Relies on the upper bound being excluded: three candidates need an index of 0, 1 or 2. The
    // empty case has already returned.
    return candidates[static_cast<size_t>(
        Engine::Random::Range(0, static_cast<int>(candidates.size())))];
}

void MTutor::StartUpgrade() {
    _runningStage = 2;
    Components::CCity* start = RandomCandidate();
    if (start == nullptr) {
        // Nothing to point at yet: wait for a city to be connected, then start over.
        WarnWaiting(2, "No city with a grade to upgrade yet");
    }
    // A tap has no second point, so none is reported to readers of the hint.
    _endPoint = nullptr;
    PointAtCity(start);
    if (_startPoint != nullptr) {
        RunHint(TapHint());
    }
    _stageBag.Add(_mData->CSD.Money.Subscribe([this](const double&) { UpdateUpgradeHint(); }));
    // Any city with a grade can complete the stage, not only the one the finger points at. A power
    // level of 1 is not enough; 2 is.
    for (Components::CCity* city : Components::CCity::GetAllComponents()) {
        if (city->Grade.Value() <= 0) {
            continue;
        }
        _stageBag.Add(city->PowerLevel.Subscribe([this](const int& power) {
            if (power > 1) {
                NextStage(2);
            }
        }));
        // Subscribing can complete the stage on the spot. Going on would add this stage's
        // subscriptions to a bag that now belongs to the next one.
        if (_runningStage != 2) {
            return;  // that city's level already finished the stage
        }
    }
    if (start == nullptr) {
        RetryInASecond(2);
    }
}

void MTutor::PointAtCity(Components::CCity* city) {
    _upgradeCity = city;
    _startPoint = city != nullptr ? &city->GetTransform() : nullptr;
    if (_startPoint != nullptr) {
        PointAt(_startPoint);
    }
    // Also runs for a null city, which counts as not affordable and so hides an open finger.
    UpdateUpgradeHint();
}

void MTutor::UpdateUpgradeHint() {
    if (_runningStage != 2) {
        return;
    }
    const Components::CCity* city = _upgradeCity.Get();
    const auto* building =
        city != nullptr ? city->GetGameObject().GetComponent<Components::CBuilding>() : nullptr;
    // The null test comes first because the cost needs both the building and the city. Money
    // exactly equal to the cost is enough.
    const bool affordable =
        building != nullptr &&
        _mData->CSD.Money.Value() >= _mMeta->CalculateCityUpgradeCost(*building, *city);
    const bool open = _finger->IsOpen().Value();
    // Acts only when the state has to change, so a run of money updates does not request the same
    // show or hide again.
    if (affordable && !open) {
        Engine::RunParallel(_finger->Show(true), this);
    } else if (!affordable && open) {
        Engine::RunParallel(_finger->Hide(true), this);
    }
}

// Repeats the drag until the stage bag stops it. Both points are read once, so callers start it
// only after finding both non-null; they stay the same for the whole stage.
Engine::Routine MTutor::DragHint(bool glideToStart) {
    UI::UIPTutorFinger& finger = *_finger;
    const Engine::Transform& from = *_startPoint;
    const Engine::Transform& to = *_endPoint;
    while (true) {
        // Released and shrunk to nothing before moving, so the finger is not seen travelling back
        // from the target to the start.
        finger.Detach();
        co_await finger.Scale(0.0f, 0.0f);
        co_await finger.Move(from, glideToStart ? 0.1f : 0.0f, true);
        // Kept on the building through the waits, so a pan does not leave it behind.
        finger.AttachTo(from);
        co_await GameDelay(1.0);
        co_await finger.Scale(1.15f, 0.35f);
        co_await GameDelay(0.5);
        co_await finger.Scale(1.0f, 0.25f);
        // Let go of the start building first, since the glide to the target has to carry the
        // finger away from it.
        finger.Detach();
        co_await finger.Move(to, 1.25f, true);
        finger.AttachTo(to);
        co_await finger.Scale(1.15f, 0.25f);
        co_await GameDelay(0.5);
        co_await finger.Scale(0.0f, 0.35f);
    }
}

Engine::Routine MTutor::TapHint() {
    UI::UIPTutorFinger& finger = *_finger;
    while (true) {
        finger.Detach();
        co_await finger.Scale(0.0f, 0.0f);
        // Read again on each pass, unlike in the drag hint, because the end of the loop may have
        // chosen another city.
        if (_startPoint != nullptr) {
            co_await finger.Move(*_startPoint, 0.0f, false);
            finger.AttachTo(*_startPoint);
        }
        co_await GameDelay(1.0);
        co_await finger.Scale(1.15f, 0.35f);
        co_await GameDelay(1.0);
        co_await finger.Scale(1.0f, 0.35f);
        co_await finger.Scale(1.15f, 0.35f);
        co_await GameDelay(1.0);
        co_await finger.Scale(0.0f, 0.35f);
        // With no candidate left, the finger stays with the city it already has.
        if (Components::CCity* next = RandomCandidate()) {
            PointAtCity(next);
        }
    }
}

}  // namespace Veltra::AppManagers
