// The balance run: the main scene on a simulated clock, the automatic player deciding between
// frames and acting through the scenario runner's touches, a row every game minute.
#include "app/balance_run.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <glm/common.hpp>

#include "app/balance_charts.h"
#include "app/balance_player.h"
#include "app/balance_report.h"
#include "app/frame.h"
#include "app/game_loop.h"
#include "app/scenario.h"
#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/window.h"
#include "engine/storage/file_output.h"
#include "framework/core/managers/managers.h"
#include "framework/core/ui/ui_manager.h"
#include "game/app_core/app_core.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_meta.h"
#include "game/components/map_components.h"
#include "game/ui/hud/ui_price_tag_clearance.h"
#include "game/ui/popups/ui_p_city_upgrade_popup.h"

namespace Veltra::App {
namespace {

namespace fs = std::filesystem;
using Brimlet::Core::ManagersCore::Managers;
using nlohmann::ordered_json;

// A frame of game time. Coarser than a phone's 1/60 s so that hours play in seconds; every
// system still runs every frame, batches drive and pauses elapse on the same clock.
constexpr double kFrameSeconds = 1.0 / 20.0;
constexpr double kDecideEvery = 2.0;     // game seconds between two looks at the shop
constexpr double kSettleSeconds = 6.0;   // the start flight ends before the first purchase
constexpr double kLastActionLead = 3.0;  // an action (a pan, taps, a popup) ends before the run
constexpr int kPlayWidth = 1280;         // landscape: the zoomed-out map fits the screen
constexpr int kPlayHeight = 720;
constexpr float kScreenMargin = 40.0f;

// A folder that exists and takes a file; an error text otherwise.
std::string PrepareFolder(const fs::path& dir) {
    // The error_code overloads turn a file system failure into the returned text instead of an
    // exception.
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
        return "cannot create the folder '" + dir.string() + "'" +
               (ec ? ": " + ec.message() : std::string());
    }
    // An existing folder may still refuse files. Writing a probe finds that out before the
    // simulation has run instead of at its end.
    const fs::path probe = dir / ".balance-write-test";
    {
        // The inner block closes the stream before the probe is removed, since Windows does not
        // delete a file that is open this way.
        std::ofstream out(probe);
        if (!(out << "x") || !out.flush()) {
            return "cannot write into the folder '" + dir.string() + "'";
        }
    }
    fs::remove(probe, ec);
    return {};
}

bool WriteText(const fs::path& path, const std::string& text) {
    // WriteWholeFile returns an empty string on success and the reason otherwise.
    if (const std::string error = Engine::WriteWholeFile(path, text); !error.empty()) {
        std::fprintf(stderr, "veltra: cannot write %s\n", error.c_str());
        return false;
    }
    return true;
}

// Plays one purchase at a time. AfterFrame picks an action, Act queues its touches in the
// scenario, and the subscriptions see whether money was taken while they play; the next pick waits
// until the scenario has finished. The scenario and the record are held by reference and must
// outlive this object.
class Player {
public:
    Player(Scenario& scenario, BalanceRecord& record, BalancePolicy policy)
        : _scenario(scenario), _record(record), _policy(policy) {}

    ~Player() { Detach(); }

    // The handlers capture this object, so they must be gone before it is. RunBalance also calls
    // this before the runtime shuts down, so that changes of money or level during the shutdown do
    // not reach the record; the destructor's second call then finds nothing left to do.
    void Detach() {
        _money.Dispose();
        _level.Dispose();
        _coins.clear();
    }

    // After each frame's step (and the scenario's own after-frame work).
    void AfterFrame() {
        const double now = Engine::Time::TimeSinceStart();
        auto* data = Managers::Resolve<AppManagers::MData>();
        auto* meta = Managers::Resolve<AppManagers::MMeta>();
        auto* config = Managers::Resolve<AppManagers::MConfig>();
        // Recording starts once the managers exist, the app has initialised and the settling time
        // is over. Until then each frame returns here and nothing is noted.
        if (!_attached) {
            if (data == nullptr || meta == nullptr || config == nullptr ||
                !AppCore::AppCore::AppInitialized().Value() || now < kSettleSeconds) {
                return;
            }
            Attach(*data, *config);
        }
        // Rows are closed before any decision, so a purchase chosen in this frame is listed in the
        // minute that has just begun. It also comes before the scenario check, because minutes go
        // on passing while touches play.
        FinishRows(now, *data);
        // While queued steps are still playing, the last purchase can neither be judged nor
        // followed by another.
        if (!_scenario.Failure().empty() || !_scenario.Finished()) {
            return;
        }
        // An upgrade is bought in the city's popup, once the tap has opened it.
        if (_awaitingPopup) {
            _awaitingPopup = false;
            // The buy button is clicked only if the popup really opened, and the purchase stays
            // pending until that click has played. With no popup, control falls through and the
            // purchase is counted below as having charged nothing.
            if (CityPopupShown()) {
                Append({{"click", {{"popupButton", "upgrade"}}}});
                return;
            }
        }
        // All steps of the purchase have played by now. OnMoney has set _charged if money went
        // down in the meantime; otherwise the touches had no effect on the balance.
        if (_pending) {
            if (!_charged) {
                ++_record.FailedActions;
                std::fprintf(stderr, "\nveltra: balance: %s charged nothing\n",
                             _pendingLabel.c_str());
            }
            _pending = false;
        }
        // One begun too near the end would be named without being bought.
        if (now < _nextLook || now + kLastActionLead > _record.Hours * 3600.0) {
            return;
        }
        // Set before the choice, so a look that finds nothing affordable is also followed by a
        // pause of two game seconds.
        _nextLook = now + kDecideEvery;
        const std::vector<BalanceAction> actions = AvailableActions(*config, *data, *meta);
        const BalanceAction* chosen = ChooseAction(actions, data->CSD.Money.Value(), _policy);
        if (chosen == nullptr) {
            // Only the first empty look starts the wait; later ones leave the start alone, so the
            // stretch is measured from its beginning.
            if (_waitStart < 0.0) {
                _waitStart = now;
            }
            return;
        }
        // Something is affordable again, so the open wait ends at this look and not when the
        // purchase is charged.
        EndWait(now);
        Act(*chosen, *config);
    }

    // Closes the open minute rows and the open wait at the end of the run.
    void Finish(double now) {
        auto* data = Managers::Resolve<AppManagers::MData>();
        // The tiny addition closes a last minute whose end the clock misses by a rounding error. A
        // part of a minute left at the end gets no row.
        if (data != nullptr && _attached) {
            FinishRows(now + 1e-9, *data);
        }
        EndWait(now);
    }

    const std::string& LastAction() const { return _lastAction; }

    // The box around the continent's buildings.
    static void MapBox(glm::vec2& low, glm::vec2& high) {
        // The box starts inside out, so the first building sets both corners. Buildings at (2, 5)
        // and (-1, 7) give low (-1, 5) and high (2, 7); z is ignored.
        low = glm::vec2(1e9f);
        high = glm::vec2(-1e9f);
        auto* config = Managers::Resolve<AppManagers::MConfig>();
        if (config == nullptr || config->StartContinent == nullptr) {
            low = high = glm::vec2(0.0f);
            return;
        }
        for (const auto& [id, building] : config->StartContinent->BuildingsById) {
            if (building != nullptr) {
                const glm::vec3 p = building->GetTransform().Position();
                low = glm::min(low, glm::vec2(p));
                high = glm::max(high, glm::vec2(p));
            }
        }
    }

private:
    void Attach(AppManagers::MData& data, AppManagers::MConfig& config) {
        _attached = true;
        // Read before subscribing, so the first change is measured from the balance the run starts
        // with and not from zero.
        _lastMoney = data.CSD.Money.Value();
        _record.StartMoney = _lastMoney;
        _record.LevelReached.assign(1, -1.0);
        // The levels already held at the start count as reached at time 0, although attaching
        // happens some seconds in. A saved game at level 4 therefore reports level 3 as "0h 00m
        // 00s".
        NoteLevel(data.CSD.Level.Value(), 0.0);
        _money = data.CSD.Money.Subscribe([this](const double& money) { OnMoney(money); });
        _level = data.CSD.Level.Subscribe(
            [this](const int& level) { NoteLevel(level, Engine::Time::TimeSinceStart()); });
        _record.RegionCount = static_cast<int>(Components::CRegion::GetAllComponents().Count());
        if (const Components::CContinent* continent = config.StartContinent.Get()) {
            for (const auto& [id, building] : continent->BuildingsById) {
                auto* city = building != nullptr
                                 ? building->GetGameObject().GetComponent<Components::CCity>()
                                 : nullptr;
                if (city != nullptr) {
                    // Copied to a plain local because a lambda cannot capture a structured binding
                    // before C++20.
                    const int cityId = id;
                    // The handler remembers the city that signalled last, and OnMoney names the
                    // next gain after it.
                    _coins.push_back(
                        city->OnCoinReceived.Subscribe([this, cityId] { _coinCity = cityId; }));
                }
            }
        }
        // The whole continent on screen: zoomed fully out, then centred on the buildings.
        Append({{"wheel", -40}});
        // AfterFrame makes no choice until this wait has played, so the first pan is worked out
        // from the camera as it stands after the zoom.
        Append({{"wait", 0.5}});
    }

    // A missing manager or popup counts as closed, so the caller treats the upgrade as not bought
    // instead of failing.
    static bool CityPopupShown() {
        auto* ui = Managers::Resolve<Brimlet::Core::UI::Manager::UIManager>();
        auto* popup = ui != nullptr ? ui->ResolveUIEntity<UI::UIPCityUpgradePopup>() : nullptr;
        return popup != nullptr && popup->IsOpen().Value();
    }

    // Fills every level up to the given one that has no time yet. A jump from 2 to 4 gives levels
    // 3 and 4 the same time, and a time once noted is never replaced.
    void NoteLevel(int level, double when) {
        while (static_cast<int>(_record.LevelReached.size()) <= level) {
            _record.LevelReached.push_back(-1.0);
        }
        for (int l = 0; l <= level; ++l) {
            if (_record.LevelReached[static_cast<size_t>(l)] < 0.0) {
                _record.LevelReached[static_cast<size_t>(l)] = when;
            }
        }
    }

    // Turns each new balance into a ledger entry and adds it to the open minute's totals. The sign
    // of the difference decides whether it is income or spending.
    void OnMoney(double money) {
        const double change = money - _lastMoney;
        _lastMoney = money;
        if (change == 0.0) {
            return;
        }
        // _minute counts finished rows, so the open one is the next. A change at 75 s finds
        // _minute at 1 and belongs to row 2, the same row whose totals it enters below.
        BalanceLedgerEntry entry{_minute + 1, Engine::Time::TimeSinceStart(), change, money, {}};
        if (change > 0.0) {
            ++_minuteTrips;
            _minuteIncome += change;
            entry.Cause = "trip " + std::to_string(_coinCity);
        } else {
            // The change is negative here, so subtracting it makes the total grow: -30 adds 30 to
            // what was spent.
            _minuteSpent -= change;
            // Money that goes down while no purchase is pending is still written to the ledger,
            // under a cause of its own.
            entry.Cause = _pending ? _pendingLabel : std::string("unexplained");
            if (_pending && _pendingKind == BalanceAction::Kind::Region) {
                // Kept for every region bought, because FinishRows needs the time of the last one;
                // FirstRegion takes only the first.
                _lastRegionAt = entry.Time;
                if (_record.FirstRegion < 0.0) {
                    _record.FirstRegion = entry.Time;
                }
            }
            // A purchase stays charged once any drop has been seen while it was pending, even if
            // the balance changes again before it is judged.
            _charged = _charged || _pending;
        }
        _record.Ledger.Add(entry);
    }

    void FinishRows(double now, const AppManagers::MData& data) {
        // A loop, not a single test, because attaching may come more than a minute into the run;
        // each minute missed still gets its row. Money, level and counts are read when the row
        // closes, while income, trips and spending cover the minute.
        while (now >= static_cast<double>(_minute + 1) * 60.0) {
            ++_minute;
            BalanceRow row;
            row.Minute = _minute;
            row.Money = data.CSD.Money.Value();
            row.Experience = data.CSD.Experience.Value();
            row.Level = data.CSD.Level.Value();
            row.Roads = static_cast<int>(data.CSD.ConstructedRoads.size());
            row.Regions = static_cast<int>(data.CSD.UnlockedRegions.size());
            row.IncomePerMinute = _minuteIncome;
            row.Trips = _minuteTrips;
            row.Spent = _minuteSpent;
            row.Actions = std::move(_minuteActions);
            if (_record.WholeContinent < 0.0 && _record.RegionCount > 0 &&
                row.Regions >= _record.RegionCount) {
                // The full count is noticed only at the end of a minute, so the time of the last
                // region purchase is used instead. One bought at 3725 s is noticed at 3780 s and
                // recorded as 3725.
                _record.WholeContinent = _lastRegionAt;
            }
            _record.Rows.push_back(std::move(row));
            // A string that was moved from has an unspecified value, so it is emptied before the
            // next minute adds to it.
            _minuteActions.clear();
            _minuteIncome = 0.0;
            _minuteSpent = 0.0;
            _minuteTrips = 0;
        }
    }

    void EndWait(double now) {
        // With no wait open this does nothing, so it can be called before every purchase and once
        // more at the end.
        if (_waitStart >= 0.0) {
            _record.Waits.push_back({_waitStart, now - _waitStart});
            _waitStart = -1.0;
        }
    }

    void Append(const ordered_json& step) {
        std::string error;
        // A rejected step is printed and the run goes on. If it was needed for a purchase, no
        // money is taken and the purchase is later counted as failed.
        if (!_scenario.Append(step, "balance player: ", error)) {
            std::fprintf(stderr, "\nveltra: %s\n", error.c_str());
        }
    }

    // World position of what the action touches: a region's unlock button, or the building at
    // either end of a road. A region or building that is not found gives the origin. The continent
    // must exist, which holds for every action from AvailableActions, as it returns none without
    // one.
    glm::vec3 PositionOf(const AppManagers::MConfig& config, const BalanceAction& a, bool to) {
        if (a.What == BalanceAction::Kind::Region) {
            for (const Components::CRegion* region : Components::CRegion::GetAllComponents()) {
                if (region->UniqueID == a.From && region->AreaLock != nullptr &&
                    region->AreaLock->EnoughButtonObject != nullptr) {
                    return region->AreaLock->EnoughButtonObject->GetTransform().Position();
                }
            }
            return glm::vec3(0.0f);
        }
        // TryGet gives a pointer to the stored building pointer, hence the double dereference
        // below.
        const auto* b = config.StartContinent->BuildingsById.TryGet(to ? a.To : a.From);
        return b != nullptr ? (*b)->GetTransform().Position() : glm::vec3(0.0f);
    }

    static bool TagCovered(const BalanceAction& a) {
        if (a.What != BalanceAction::Kind::Region) {
            return false;
        }
        for (const Components::CRegion* region : Components::CRegion::GetAllComponents()) {
            if (region->UniqueID == a.From && region->AreaLock != nullptr &&
                region->AreaLock->EnoughButtonObject != nullptr) {
                return !UI::UIPriceTagClearance::TagShown(*region->AreaLock->EnoughButtonObject);
            }
        }
        return false;
    }

    // A pan that brings the action's points into the middle when one is near the edge.
    void ShowOnScreen(const AppManagers::MConfig& config, const BalanceAction& a) {
        const Engine::Camera* camera = Engine::Camera::Main();
        if (camera == nullptr) {
            return;
        }
        const glm::vec3 p = PositionOf(config, a, false);
        // A region or an upgrade has a single point. Using it twice makes the midpoint that point
        // itself, so the same steps serve all kinds.
        const glm::vec3 q = a.What == BalanceAction::Kind::Road ? PositionOf(config, a, true) : p;
        const glm::vec3 sp = camera->WorldToScreenPoint(p);
        const glm::vec3 sq = camera->WorldToScreenPoint(q);
        const float w = static_cast<float>(Engine::Screen::Width());
        const float h = static_cast<float>(Engine::Screen::Height());
        // On a 1280 by 720 screen a point passes with x from 40 to 1240 and y from 40 to 680.
        auto inside = [&](const glm::vec3& s) {
            return s.x >= kScreenMargin && s.y >= kScreenMargin && s.x <= w - kScreenMargin &&
                   s.y <= h - kScreenMargin;
        };
        // A price tag under the HUD is hidden and takes no tap until the map moves it clear.
        if (inside(sp) && inside(sq) && !TagCovered(a)) {
            return;
        }
        // The pan carries the midpoint to the centre of the screen. Ends at x 1260 and 1100 have
        // their middle at 1180, so with a width of 1280 dx is 640 - 1180 = -540.
        const glm::vec3 mid = (sp + sq) * 0.5f;
        Append({{"pan", {{"dx", w * 0.5f - mid.x}, {"dy", h * 0.5f - mid.y}}}});
        Append({{"wait", 0.5}});
    }

    // Only queues the touches; they play in later frames. The flags set at the end let OnMoney tie
    // the coming charge to this purchase and let AfterFrame judge it.
    void Act(const BalanceAction& a, const AppManagers::MConfig& config) {
        // The pan has to be queued first, so that the touches after it find their targets on
        // screen.
        ShowOnScreen(config, a);
        switch (a.What) {
            case BalanceAction::Kind::Road:
                Append({{"drag", {{"from", a.From}, {"to", a.To}}}});
                break;
            case BalanceAction::Kind::Region:
                Append({{"click", {{"unlock", a.From}}}});
                break;
            case BalanceAction::Kind::CityUpgrade:
                Append({{"click", {{"building", a.From}}}});
                // Gives the popup time to open. AfterFrame looks for it just once, when this wait
                // is over.
                Append({{"wait", 0.6}});
                _awaitingPopup = true;
                break;
        }
        // The price makes the label readable in the table and the ledger, as in "road 800>790
        // 125.00".
        char price[32];
        std::snprintf(price, sizeof price, " %.2f", a.Price);
        _pendingLabel = a.Label + price;
        _pending = true;
        _pendingKind = a.What;
        // Clears the result of the purchase before, which would otherwise hide one that takes no
        // money.
        _charged = false;
        _lastAction = a.Label;
        if (!_minuteActions.empty()) {
            _minuteActions += "; ";
        }
        _minuteActions += _pendingLabel;
    }

    Scenario& _scenario;
    BalanceRecord& _record;
    BalancePolicy _policy;
    bool _attached = false;
    double _nextLook = 0.0;
    double _lastMoney = 0.0;
    // Minutes whose row is closed; the open minute is this plus one.
    int _minute = 0;
    double _minuteIncome = 0.0;
    double _minuteSpent = 0.0;
    int _minuteTrips = 0;
    std::string _minuteActions;
    // A purchase has been queued and not yet judged.
    bool _pending = false;
    bool _awaitingPopup = false;
    bool _charged = false;
    std::string _pendingLabel;
    std::string _lastAction = "-";
    // Start of the open wait in game seconds; negative when none is open.
    double _waitStart = -1.0;
    double _lastRegionAt = -1.0;
    BalanceAction::Kind _pendingKind = BalanceAction::Kind::Road;
    // Zero until a city has signalled its first coin.
    int _coinCity = 0;
    Engine::Subscription _money;
    Engine::Subscription _level;
    std::vector<Engine::Subscription> _coins;
};

}  // namespace

// Prepares the folder and options, plays the game on a simulated clock, then writes the files from
// the record. Returns 2 when the folder cannot be used or the renderer or the game does not start,
// 1 when the scenario or an output fails, and 0 otherwise. BalanceHours must be set, as it is read
// without a check.
int RunBalance(const Options& given) {
    const fs::path out = given.BalanceOut;
    if (const std::string problem = PrepareFolder(out); !problem.empty()) {
        std::fprintf(stderr, "veltra: --out: %s\n", problem.c_str());
        return 2;
    }
    Options options = given;
    // A run starts from a new game of its own unless a saved game is named.
    if (options.DataDir.empty()) {
        const fs::path save = out / "save";
        std::error_code ec;
        // Clears the save an earlier run left in this folder, so that repeated runs do not
        // continue one another. A data folder named in the options is not deleted.
        fs::remove_all(save, ec);
        options.DataDir = save.string();
    }
    // With no seed given, runs share the seed 1 and can be compared.
    options.Seed = options.Seed.value_or(1);
    options.Width = kPlayWidth;
    options.Height = kPlayHeight;

    // Lives outside the block below, because the player writes to it there and the files are made
    // from it after the runtime has shut down.
    BalanceRecord record;
    if (const std::string problem = record.Ledger.Open((out / "ledger.csv").string());
        !problem.empty()) {
        std::fprintf(stderr, "veltra: %s\n", problem.c_str());
        return 1;
    }
    record.Policy = options.BalancePolicy;
    record.Hours = *options.BalanceHours;
    const double endTime = record.Hours * 3600.0;
    int status = 0;
    {
        // At 20 frames a game second, one game hour takes 72,000 frames, however long they take to
        // compute.
        Engine::Runtime runtime(std::make_unique<Engine::SimulatedClock>(kFrameSeconds));
        Engine::Time::SetTargetFrameRate(0);
        std::string error;
        Engine::WindowOptions windowOptions;
        windowOptions.Width = kPlayWidth;
        windowOptions.Height = kPlayHeight;
        windowOptions.Headless = true;
        std::unique_ptr<Engine::Window> window = Engine::Window::Open(windowOptions, &error);
        if (window == nullptr) {
            std::fprintf(stderr, "veltra: no offscreen renderer (%s); the charts need one\n",
                         error.c_str());
            return 2;
        }
        Frame frame(runtime, window.get(), false);
        std::unique_ptr<Scenario> scenario = Scenario::Empty("balance player");
        // Any policy text other than "cheapest" selects Payback.
        Player player(
            *scenario, record,
            options.BalancePolicy == "cheapest" ? BalancePolicy::Cheapest : BalancePolicy::Payback);
        frame.AddBeforeStep([&scenario] { scenario->BeforeFrame(); });
        // The scenario goes first, so the player sees whether its steps finished in this very
        // frame.
        frame.AddAfterStep([&scenario, &player] {
            scenario->AfterFrame();
            player.AfterFrame();
        });
        if (!StartGame(options)) {
            return 2;
        }
        const auto wallStart = std::chrono::steady_clock::now();
        double nextProgress = 0.0;
        while (!runtime.QuitRequested() && Engine::Time::TimeSinceStart() < endTime) {
            frame.Play();
            // A failed scenario ends the run early, but the map, tables and charts are still made
            // from what was recorded up to then.
            if (!scenario->Failure().empty()) {
                std::fprintf(stderr, "\nveltra: balance: %s\n", scenario->Failure().c_str());
                status = 1;
                break;
            }
            const double now = Engine::Time::TimeSinceStart();
            // The progress line is rewritten in place once per game minute; the spaces at its end
            // cover leftovers of a longer one.
            if (now >= nextProgress) {
                nextProgress = now + 60.0;
                const auto* data = Managers::Resolve<AppManagers::MData>();
                if (data != nullptr) {
                    std::fprintf(
                        stdout, "\r%s  level %d  roads %zu  regions %zu  money %.0f  %s   ",
                        FormatGameTime(now).c_str(), data->CSD.Level.Value(),
                        data->CSD.ConstructedRoads.size(), data->CSD.UnlockedRegions.size(),
                        data->CSD.Money.Value(), player.LastAction().c_str());
                    std::fflush(stdout);
                }
            }
        }
        // Must come before the shutdown, as closing the last row reads the game's data.
        player.Finish(Engine::Time::TimeSinceStart());
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        std::fprintf(stdout, "\nPlayed %s of game time in %.1f s.\n",
                     FormatGameTime(Engine::Time::TimeSinceStart()).c_str(), wall);
        glm::vec2 low;
        glm::vec2 high;
        Player::MapBox(low, high);
        // Drawn while the game is still running, since the picture shows its live map. A failure
        // here changes the exit code but stops nothing.
        if (!DrawMapPicture(*window, low, high, (out / "map.png").string())) {
            status = 1;
        }
        player.Detach();
        runtime.Shutdown();
    }
    const std::string summary = BalanceSummary(record);
    bool written = true;
    // Closed by hand, once no more entries can come, because the destructor could not report a
    // failed write.
    if (const std::string problem = record.Ledger.Close(); !problem.empty()) {
        std::fprintf(stderr, "veltra: %s\n", problem.c_str());
        written = false;
    }
    // The earlier result is tested last, so a ledger failure does not keep the table and summary
    // from being written. A failed table does skip the summary file, whose text is still printed
    // below.
    written = WriteText(out / "balance.csv", BalanceCsv(record)) &&
              WriteText(out / "summary.txt", summary) && written;
    written = DrawBalanceCharts(record, out.string()) && written;
    std::fputs(summary.c_str(), stdout);
    // A failed write gives 1 even when the run itself went well.
    return written ? status : 1;
}

}  // namespace Veltra::App
