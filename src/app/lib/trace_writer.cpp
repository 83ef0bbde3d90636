/*
 * Records a run as one JSON object per line, stamped with the frame number and game time. Some
 * lines come from listeners, added by Subscribe, which write at the moment something happens. The
 * others come from AfterFrame, which looks at the game once a frame and, apart from a regular race
 * snapshot, writes only what differs from the last line of its kind. Everything goes through
 * Write, so the lines stand in the order things were noticed. End adds the closing line, and the
 * destructor removes the listeners.
 */
#include "app/lib/trace_writer.h"

#include <cstdio>
#include <stdexcept>

#include "core/collectibles_manager.h"
#include "core/game_manager.h"
#include "field/ghost.h"
#include "field/ui_ranking.h"
#include "racer/player.h"
#include "core/tags.h"
#include "track/collectible_fx_manager.h"
#include "ui/pause_menu.h"
#include "ui/shop_item.h"
#include "ui/sound_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/services/analytics.h"
#include "platform/services/haptics.h"
#include "platform/services/player_prefs.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/text.h"
#include <cmath>
#include "ui/ui_manager.h"

using nlohmann::json;

// An earlier trace at the same path is emptied. The stream is tested before Subscribe because a
// constructor that throws gets no destructor call, and listeners added by then would stay behind
// with a dead pointer.
TraceWriter::TraceWriter(const std::string& path) : _path(path), _out(path, std::ios::trunc) {
    if (!_out) throw std::runtime_error(path + ": cannot write the trace");
    Subscribe();
}

// The listeners capture this, so they have to go before the object does.
TraceWriter::~TraceWriter() { Unsubscribe(); }

void TraceWriter::Write(json event) {
    json line = {{"frame", Time::frameCount()}, {"t", Time::time()}};
    // The event's keys win: one that brings its own "frame" or "t" replaces the stamp.
    line.update(event);
    // dump escapes line breaks inside strings, so a logged text of several lines still takes one
    // line of the trace.
    _out << line.dump() << '\n';
    _out.flush();  // a crashed run still leaves its trace
}

// Each id is kept for Unsubscribe; a listener added here needs its matching removal there.
void TraceWriter::Subscribe() {
    _prefsListener = PlayerPrefs::Get().AddListener([this](const PrefsChange& c) {
        // A write the store did not keep has a line of its own: "prefs" means it was saved.
        if (!c.stored)
            Write(c.deleted ? json{{"kind", "prefs_unsaved"}, {"key", c.key}, {"deleted", true}}
                            : json{{"kind", "prefs_unsaved"}, {"key", c.key}, {"value", c.value}});
        else if (c.deleted)
            Write({{"kind", "prefs_delete"}, {"key", c.key}});
        else
            Write({{"kind", "prefs"}, {"key", c.key}, {"value", c.value}});
    });
    // Write must not log anything itself, since that line would come straight back here and never
    // end.
    _logListener = Log::AddListener([this](const std::string& line) { Write({{"kind", "log"}, {"line", line}}); });
    _sceneListener = Engine::Get().SceneLoaded().AddListener([this](Scene& s) {
        // The set holds plain Player pointers. A racer of the new scene could get the address of
        // an old one and would then pass for already arrived.
        _atGoal.clear();
        // The wheels themselves are looked up in the next AfterFrame.
        _wheelsStale = true;
        Write({{"kind", "scene"}, {"index", s.buildIndex}});
    });
    _analyticsListener = Analytics::Get().AddListener([this](const json& e) {
        // The event is const, so a copy takes the "kind", which replaces any the event already
        // had.
        json line = e;
        line["kind"] = "analytics";
        Write(line);
    });
    _rankingListener = UIRanking::RankingShown.AddListener([this](const std::vector<std::string>& rows) {
        Write({{"kind", "ranking"}, {"rows", rows}});
    });
    _multiplierListener = GameManager::MultiplierSet.AddListener([this](int m) {
        Write({{"kind", "multiplier"}, {"value", m}});
    });
    _bonusListener = CollectibleFXManager::BonusStarted.AddListener([this](int v) {
        Write({{"kind", "bonus"}, {"value", v}});
    });
    _bonusArrivedListener = CollectibleFXManager::BonusArrived.AddListener([this](int v) {
        Write({{"kind", "bonus_arrived"}, {"value", v}});
    });
    _soundListener = SoundManager::Played.AddListener([this](const std::string& name) {
        Write({{"kind", "sound"}, {"name", name}});
    });
    // Loading and saving share the kind "ghost"; the "loaded" or "saved" field tells them apart.
    _ghostLoadedListener = Ghost::Loaded.AddListener([this](int level, double seconds) {
        Write({{"kind", "ghost"}, {"level", level}, {"loaded", true}, {"seconds", seconds}});
    });
    _ghostSavedListener = Ghost::Saved.AddListener([this](int level, double seconds) {
        Write({{"kind", "ghost"}, {"level", level}, {"saved", true}, {"seconds", seconds}});
    });
    _pauseListener = PauseMenu::PausedChanged.AddListener([this](bool paused) {
        Write({{"kind", "pause"}, {"paused", paused}});
    });
    _purchaseListener = ShopItem::Purchased.AddListener([this](const std::string& item, int price, bool ok) {
        Write({{"kind", "purchase"}, {"item", item}, {"price", price}, {"ok", ok}});
    });
    _hapticsListener = Haptics::Get().AddListener([this](const HapticsCall& c) {
        json line = {{"kind", "haptic"}, {"call", c.kind}};
        // Calls of any other kind are written with their name alone.
        if (c.kind == "pattern") {
            line["timings"] = c.timings;
            line["amplitudes"] = c.amplitudes;
        } else if (c.kind == "vibrate") {
            line["ms"] = c.ms;
            line["amplitude"] = c.amplitude;
        }
        Write(line);
    });
}

// An id means something only to the source that gave it, so each goes back to that same source.
void TraceWriter::Unsubscribe() {
    PlayerPrefs::Get().RemoveListener(_prefsListener);
    Log::RemoveListener(_logListener);
    Engine::Get().SceneLoaded().RemoveListener(_sceneListener);
    Analytics::Get().RemoveListener(_analyticsListener);
    Haptics::Get().RemoveListener(_hapticsListener);
    UIRanking::RankingShown.RemoveListener(_rankingListener);
    GameManager::MultiplierSet.RemoveListener(_multiplierListener);
    CollectibleFXManager::BonusStarted.RemoveListener(_bonusListener);
    CollectibleFXManager::BonusArrived.RemoveListener(_bonusArrivedListener);
    SoundManager::Played.RemoveListener(_soundListener);
    ShopItem::Purchased.RemoveListener(_purchaseListener);
    PauseMenu::PausedChanged.RemoveListener(_pauseListener);
    Ghost::Loaded.RemoveListener(_ghostLoadedListener);
    Ghost::Saved.RemoveListener(_ghostSavedListener);
}

namespace {
// The table's order is fixed, which lets AfterFrame compare whole lists: they differ only when a
// screen has come or gone. It holds pointers to the references, so each is read in its present
// state.
std::vector<std::string> VisibleScreens(UIManager& ui) {
    const std::pair<const char*, const Ref<GameObject>*> fields[] = {
        {"ScreenGame", &ui.ScreenGame},       {"ScreenWin", &ui.ScreenWin},
        {"ScreenFail", &ui.ScreenFail},       {"ScreenCTA", &ui.ScreenCTA},
        {"ScreenShop", &ui.ScreenShop},       {"ScreenSettings", &ui.ScreenSettings},
        {"PlayerLoading", &ui.PlayerLoading}, {"Tuto", &ui.Tuto},
        {"RestartButton", &ui.RestartButton}, {"UICollectibles", &ui.UICollectibles},
        {"SkipButton", &ui.SkipButton},       {"WinTryAgainButton", &ui.WinTryAgainButton},
    };
    std::vector<std::string> visible;
    // The reference is tested first, because an empty one has no object to ask.
    for (auto& [name, ref] : fields)
        if (*ref && (*ref)->ActiveInHierarchy()) visible.push_back(name);
    return visible;
}
}  // namespace

namespace {
// Once a second of play: where the racers are, for designers tuning a level.
json RaceSnapshot(const std::vector<std::pair<const char*, Ref<GameObject>>>& wheels) {
    // Starts as an array so that a scene without racers gives an empty list, which the caller
    // checks for before writing.
    json racers = json::array();
    for (auto& [name, wheel] : wheels) {
        GameObject* w = wheel.Get();
        // A racer whose wheel is missing is left out, so the list can be shorter than the table of
        // names.
        if (!w) continue;
        auto* body = w->GetComponent<Rigidbody>();
        const Vector3 p = w->transform().Position();
        // A wheel without a body is still listed, with a velocity of 0.
        const Vector3 v = body ? body->Velocity() : Vector3(0);
        racers.push_back({{"wheel", name},
                          {"x", std::round(p.x * 100) / 100},
                          {"y", std::round(p.y * 100) / 100},
                          {"z", std::round(p.z * 100) / 100},
                          {"vx", std::round(v.x * 100) / 100}});
    }
    return racers;
}
}  // namespace

// Goals are checked before the game state, so when both change in one frame the goal line comes
// first.
void TraceWriter::AfterFrame() {
    // The racers are looked up once a scene, not on every frame.
    if (_wheelsStale) {
        _wheelsStale = false;
        _wheels.clear();
        // A name that is not found keeps its place with an empty reference and is not looked up
        // again until another scene loads.
        for (const char* name : RacerWheelNames) _wheels.emplace_back(name, GameObject::Find(name));
    }
    // Each racer crossing the goal, in the order they cross.
    for (auto& [name, wheel] : _wheels) {
        // The wheel may be gone since the lookup, and the Player sits on its parent, so each link
        // is tested before it is followed.
        GameObject* w = wheel.Get();
        Player* racer = w && w->transform().Parent() ? w->transform().Parent()->gameObject().GetComponent<Player>()
                                                     : nullptr;
        const bool atGoal = racer && racer->GetState() == PlayerState::Goal;
        // Written before the racer joins the set, so each gets one line per scene even if it stays
        // at the goal for many frames. Racers that cross in the same frame come out in the order
        // of _wheels.
        if (atGoal && !_atGoal.count(racer)) Write({{"kind", "goal"}, {"wheel", name}});
        if (atGoal) _atGoal.insert(racer);
    }

    if (Time::time() >= _nextRaceSnapshot) {
        // Moves to the next whole second instead of adding one: a snapshot at 3.02 sets 4, and
        // after a stall until 5.7 the next is at 6, with no burst of late lines. It moves on
        // outside play too, which keeps snapshots close to whole seconds.
        _nextRaceSnapshot = std::floor(Time::time()) + 1;
        if (GameManager::Instance && GameManager::Instance->GetCurrentGameState() == GameState::Play) {
            json racers = RaceSnapshot(_wheels);
            if (!racers.empty()) Write({{"kind", "race"}, {"racers", racers}});
        }
    }
    if (GameManager::Instance) {
        const std::string state = ToString(GameManager::Instance->GetCurrentGameState());
        // Only the state standing at the end of a frame is seen; one entered and left within a
        // frame leaves no line.
        if (state != _lastState) {
            _lastState = state;
            Write({{"kind", "state"}, {"value", state}});
        }
    }
    if (UIManager::Instance) {
        UIManager& ui = *UIManager::Instance;
        auto screens = VisibleScreens(ui);
        // The last values are not reset by a scene load, so a new scene showing the same screens
        // writes nothing.
        if (screens != _lastScreens) {
            _lastScreens = screens;
            Write({{"kind", "screens"}, {"visible", screens}});
        }
        if (ui.UILevelText && ui.UILevelTextNext) {
            // The joined text serves only for the comparison; the line carries the two texts
            // apart.
            const std::string texts = ui.UILevelText->text + "/" + ui.UILevelTextNext->text;
            if (texts != _lastLevelTexts) {
                _lastLevelTexts = texts;
                Write({{"kind", "level_texts"}, {"current", ui.UILevelText->text}, {"next", ui.UILevelTextNext->text}});
            }
        }
    }
    if (CollectiblesManager::Instance && CollectiblesManager::Instance->UICollectibleText) {
        const std::string& shown = CollectiblesManager::Instance->UICollectibleText->text;
        // An empty text is passed over without being remembered, so "12", then empty, then "12"
        // again gives a single line.
        if (shown != _lastWallet && !shown.empty()) {
            _lastWallet = shown;
            // stoi throws when the text does not begin with a number or the number does not fit an
            // int; the text is then written as shown.
            try {
                Write({{"kind", "wallet"}, {"count", std::stoi(shown)}});
            } catch (const std::exception&) {
                Write({{"kind", "wallet"}, {"text", shown}});
            }
        }
    }
}

// May be called again: the closing line and the message are written once, and later calls only
// report the stream's state.
bool TraceWriter::End() {
    if (!_ended) {
        _ended = true;
        // Made an object up front, so a run without saved entries ends with {} and not null.
        json prefs = json::object();
        for (auto& [k, v] : PlayerPrefs::Get().All()) prefs[k] = v;
        Write({{"kind", "end"}, {"prefs", prefs}});
        if (!_out) std::fprintf(stderr, "downroll: --trace: %s: cannot write the trace\n", _path.c_str());
    }
    // A stream's error state stays set, so a write that failed at any point in the run still makes
    // this false.
    return static_cast<bool>(_out);
}
