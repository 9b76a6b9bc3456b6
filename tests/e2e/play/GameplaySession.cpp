/*
 * Runs the real engine inside a test process, one fixed-length frame at a time, and reads the
 * outcome back from the scene, the captured log and the preference store. The constructor resets
 * state, seeds preferences and loads the first scene; every wait then goes through runUntil, which
 * alone advances the engine and the session clock. Input helpers find objects by path just as the
 * readers do. Preferences, scene manager, log and input are process-wide, so only one session may
 * live at a time in a process.
 */
#include "GameplaySession.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "controls/ControlPoint.h"
#include "controls/CrossPlatformInputManager.h"
#include "core/LoadingManager.h"
#include "core/MenuManager.h"
#include "core/MidStationHandler.h"
#include "core/Phase_Tween.h"
#include "core/MyGamePrefs.h"
#include "core/SelectCountryManager.h"
#include "core/StartCountryManger.h"
#include "engine/ads/AdNetworkService.h"
#include "engine/audio/AudioListener.h"
#include "engine/input/InputFeed.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "flight/WheelBreakNew.h"
#include "menus/Menu_Tween.h"

namespace sky::e2e {

namespace fs = std::filesystem;

std::string scratchFolder(const std::string& name) {
    // One folder per process: ctest runs the cases of one fixture side by
    // side, and a session's set-up would empty another's live preference file.
    const fs::path dir = fs::path(SKY_BINARY_DIR) / "e2e-scratch" / (name + "-" + std::to_string(::getpid()));
    // The error code overloads keep a failed removal or creation from throwing; neither failure is
    // reported here.
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    return dir.string();
}

namespace {

// Parsing runs with exceptions off, so a missing or malformed file yields a value that is no array
// and the list comes back empty. Entries that are not strings are skipped.
std::vector<std::string> buildList(const std::string& content) {
    std::ifstream in(content + "/build-list.json");
    Json j = Json::parse(in, nullptr, false);
    std::vector<std::string> names;
    if (j.is_array())
        for (const Json& n : j)
            if (n.is_string()) names.push_back(n.get<std::string>());
    return names;
}

}  // namespace

// The order matters: statics are reset and preferences stored before the first scene loads,
// because its scripts may read both as they start. The log sink is added before the engine exists,
// so lines logged during loading are captured too.
GameplaySession::GameplaySession(Options options) : options_(std::move(options)) {
    const std::string content = std::string(SKY_SOURCE_DIR) + "/content";
    const std::string dir = scratchFolder(options_.name);
    folder_ = dir;

    // Process-wide state a previous flight in this process may have left.
    CrossPlatformInputManager::Clear();
    WheelBreakNew::Is_BreakPressing = false;
    ControlPoint::EnableControls = false;
    MidStationHandler::NextStation.clear();
    SelectCountryManager::CountryIndex = 0;
    StartCountryManger::StoredIndex = 0;
    // What crosses scene loads, as a fresh launch has it.
    LoadingManager::SceneName.clear();
    MenuManager::ComingForUpgrade = false;
    Menu_Tween::ComingFromStart = true;
    Phase_Tween::ComingFromPlayArea = false;
    AudioListener::setVolume(1);

    PlayerPrefs::open(dir + "/prefs.db");
    if (options_.seedSelection) {
        PlayerPrefs::SetInt(MyGamePrefs::Training, options_.training);
        PlayerPrefs::SetInt(MyGamePrefs::Selected_Level, options_.level);
        PlayerPrefs::SetInt(MyGamePrefs::Selected_Theme, options_.theme);
        PlayerPrefs::SetInt(MyGamePrefs::Selected_Flight, options_.aeroplane);
    }
    // Written after the selection, so an explicit key here overrides the level, theme, aeroplane
    // or training value seeded above.
    for (const auto& [key, value] : options_.ints) PlayerPrefs::SetInt(key, value);
    for (const auto& [key, value] : options_.strings) PlayerPrefs::SetString(key, value);

    // The lines go to the session, not to the terminal (quiet runs keep none).
    Log::setStderr(false);
    // The line arrives as a view and is copied into lines_. The sink captures this, so it must be
    // removed before the session dies.
    if (options_.captureLog)
        sink_ = Log::addSink([this](LogLevel, std::string_view line) { lines_.emplace_back(line); });

    SceneManager::get().setContentDir(content);
    SceneManager::get().setBuildList(buildList(content));
    // The ad networks as a launch sets them up; a test changes them after this.
    std::vector<std::string> adWarnings;
    AdNetworkService::loadSettings(content, adWarnings);
    engine_ = std::make_unique<Engine>(EngineOptions{content, 1});
    auto pilot = std::make_unique<Autopilot>();
    // The raw pointer is taken before the move; the engine owns the pilot from then on, and pilot_
    // is valid only as long as the engine.
    pilot_ = pilot.get();
    engine_->addSystem(std::move(pilot));
    auto wingPilot = std::make_unique<WingPilot>();
    wingPilot_ = wingPilot.get();
    engine_->addSystem(std::move(wingPilot));
    ok_ = engine_->loadFirstScene(options_.firstScene);
    // Without a failure text from the engine, the last five log lines serve as the error.
    if (!ok_) error_ = engine_->failure().empty() ? logTail(5) : engine_->failure();
}

GameplaySession::~GameplaySession() {
    // Goes first, while the sink and the preference store are still open for anything the
    // unloading scene logs or saves.
    engine_.reset();  // unloads the scene
    if (sink_ >= 0) Log::removeSink(sink_);
    Log::setStderr(true);
    PlayerPrefs::close();
    std::error_code ec;
    fs::remove_all(folder_, ec);
}

bool GameplaySession::run(float seconds) {
    // The predicate never holds, so runUntil always gives false here and the engine's exit status
    // alone decides the result.
    return runUntil([] { return false; }, seconds) || engine_->exitStatus() == 0;
}

bool GameplaySession::runUntil(const std::function<bool()>& done, float maxSeconds) {
    if (!ok_) return false;
    // Half a frame of slack absorbs float rounding in the summed clock. At 1/60 s, run(0.1f) from
    // zero ends at about 0.0917: five frames reach 0.0833, the sixth 0.1, and the loop stops.
    // Without the slack, a sum just short of 0.1 would cost a seventh frame.
    const float end = clock_ + maxSeconds - options_.frame * 0.5f;
    while (clock_ < end) {
        // When the engine stops, that frame is not counted and the condition is not checked again.
        if (!engine_->runFrame(options_.frame)) return false;
        clock_ += options_.frame;
        ++frames_;
        if (done()) return true;
    }
    return false;
}

bool GameplaySession::startFlight() {
    if (!click("Canvas/Btn_Start")) return false;
    // The skip button shows with the boarding scene; training starts at once.
    if (!runUntil([this] { return shown("Canvas/Skip_btn") || !shown("Canvas/Btn_Start"); }, 2)) return false;
    if (shown("Canvas/Skip_btn") && !click("Canvas/Skip_btn")) return false;
    return run(0.1f);
}

bool GameplaySession::click(std::string_view path) {
    GameObject* o = find(path);
    if (!o || !o->activeInHierarchy()) return false;
    auto* b = o->GetComponent<Button>();
    return b && b->Press();
}

// No frame runs in here, so the game can respond only once the caller runs one.
void GameplaySession::key(KeyCode k) {
    InputFeed::setKey(k, true);
    InputFeed::setKey(k, false);
}

std::string GameplaySession::scene() const {
    return SceneManager::get().activeSceneName();
}

bool GameplaySession::runUntilScene(const std::string& name, float maxSeconds) {
    // Tested up front because runUntil checks only after a frame, and would spend one even if the
    // scene is already active.
    return scene() == name || runUntil([&] { return scene() == name; }, maxSeconds);
}

GameObject* GameplaySession::find(std::string_view path) const {
    Scene* s = SceneManager::get().activeScene();
    GameObject* o = s ? s->findByPath(path) : nullptr;
    return o ? o : GameObject::Find(path);
}

bool GameplaySession::shown(std::string_view path) const {
    GameObject* o = find(path);
    return o && o->activeInHierarchy();
}

std::string GameplaySession::text(std::string_view path) const {
    GameObject* o = find(path);
    const Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : std::string("<no text>");
}

float GameplaySession::fill(std::string_view path) const {
    GameObject* o = find(path);
    const Image* i = o ? o->GetComponent<Image>() : nullptr;
    return i ? i->fillAmount() : -1.0f;
}

bool GameplaySession::logged(std::string_view fragment) const {
    return count(fragment) > 0;
}

// Counts lines, not occurrences: a line holding the fragment twice adds one. With captureLog off
// it stays 0.
int GameplaySession::count(std::string_view fragment) const {
    int n = 0;
    for (const std::string& l : lines_)
        if (l.find(fragment) != std::string::npos) ++n;
    return n;
}

int GameplaySession::lines(std::string_view line) const {
    int n = 0;
    for (const std::string& l : lines_)
        if (l == line) ++n;
    return n;
}

std::string GameplaySession::logTail(std::size_t n) const {
    std::string out;
    // The size test guards an unsigned subtraction that would wrap on a short log: 100 lines with
    // n = 40 start at index 60, 3 lines start at 0.
    for (std::size_t i = lines_.size() > n ? lines_.size() - n : 0; i < lines_.size(); ++i)
        out += lines_[i] + "\n";
    return out;
}

int GameplaySession::prefInt(const std::string& key, int fallback) const {
    return PlayerPrefs::GetInt(key, fallback);
}

bool GameplaySession::hasPref(const std::string& key) const {
    return PlayerPrefs::HasKey(key);
}

}  // namespace sky::e2e
