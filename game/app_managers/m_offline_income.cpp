// Time away: measured by the data manager, priced here, paid on "Collect".
#include "game/app_managers/m_offline_income.h"

#include <algorithm>
#include <cmath>

#include "engine/tasks/run_parallel.h"
#include "engine/tasks/waits.h"
#include "framework/core/managers/managers.h"
#include "framework/core/ui/uim.h"
#include "game/app_core/app_core.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_meta.h"
#include "game/configs/core_config.h"
#include "game/ui/panels/ui_p_welcome_back.h"

namespace Veltra::AppManagers {

using Brimlet::Core::UI::Manager::UIM;

// Prices the time spent away and offers the sum on a card. Start-up resolves the managers, then
// leaves a parallel task waiting for the app and its roads. After that, the first start and any
// later return that the data manager counts as time away go through the same offer step, which
// stores the time and its price in two fields. Collecting pays whatever those fields hold at that
// moment, so an offer must have filled them first.
Engine::Task<> MOfflineIncome::ManagerInitialization() {
    const bool resolved =
        co_await ResolveOrAbort("data, economy or configuration manager", _mData, _mMeta, _mConfig);
    if (!resolved) {
        co_return;
    }
    Engine::RunParallel(OfferOnceStarted(), this);
}

double MOfflineIncome::EarningsFor(double awaySeconds) const {
    const Configs::CoreConfig& core = _mConfig->Core();
    // Written as a negated comparison so that NaN also earns nothing; a time exactly equal to the
    // minimum is paid.
    if (!(awaySeconds >= static_cast<double>(core.OfflineIncomeMinInterval))) {
        return 0.0;
    }
    // With a minimum of 60 and a maximum of 3600, 5000 seconds away are paid as 3600 and 100 as
    // 100.
    const double paid = std::min(awaySeconds, static_cast<double>(core.OfflineIncomeMaxInterval));
    return static_cast<double>(core.OfflineIncomePerSecond) * _mMeta->NetworkIncomePerSecond() *
           paid;
}

Engine::Task<> MOfflineIncome::OfferOnceStarted() {
    while (!AppCore::AppCore::AppInitialized().Value()) {
        co_await Engine::NextFrame();
    }
    // The restored roads register at the end of a frame after the map's.
    co_await Engine::NextFrame();
    co_await Engine::NextFrame();
    // Until this is set, returns from the background are ignored, because pricing before the roads
    // register would miss their income.
    _started = true;
    co_await Offer();
}

void MOfflineIncome::OnApplicationPause(bool paused) {
    if (paused || !_started || _mData == nullptr) {
        return;
    }
    if (_mData->CheckAway()) {
        Engine::RunParallel(Offer(), this);
    }
}

Engine::Task<> MOfflineIncome::Offer() {
    if (!_mData->AwayPending()) {
        co_return;
    }
    _awaySeconds = _mData->AwaySeconds();
    _amount = EarningsFor(_awaySeconds);
    if (!(_amount > 0.0)) {
        // Nothing earned (no roads yet): the time away is over all the same.
        _mData->SettleAway(0.0);
        co_return;
    }
    UI::UIPWelcomeBack* card = co_await UIM::ResolveUIEntityAsync<UI::UIPWelcomeBack>();
    if (_offering) {
        // Back again before collecting: the open card shows the longer time.
        if (card != nullptr) {
            card->SetData(_awaySeconds, _amount, [this] { Collect(); });
        }
        co_return;
    }
    if (card == nullptr) {
        LogError("No welcome-back card: the time away is paid without it");
        Collect();
        co_return;
    }
    _offering = true;
    card->SetData(_awaySeconds, _amount, [this] { Collect(); });
    co_await card->Show();
}

void MOfflineIncome::Collect() {
    _offering = false;
    // A running total for this run, while the amount itself is replaced by the next offer.
    _credited += _amount;
    _mData->SettleAway(_amount);
}

}  // namespace Veltra::AppManagers
