/*
 * Stands in for the ad networks with one small state machine per network and format, plus a single
 * queue of events. A load puts a slot in Loading with a finishing time; beginFrame polls those
 * times, and finishLoad turns the slot to Ready, back to Idle, or into another wait. Showing an ad
 * uses up the Ready slot and opens the one page that all networks share. The page reports back
 * through pageWatched, pageClose and pageSkip, and closePage restores the game before it queues
 * the closing events. Settings live outside the service, in a holder shared by the whole process.
 */
#include "engine/ads/AdNetworkService.h"

#include <algorithm>

#include "engine/ads/AdPage.h"
#include "engine/audio/AudioListener.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/ScriptRunner.h"
#include "engine/time/Time.h"

namespace sky {

namespace {

// The service built last. It is not owned here; the constructor and destructor keep it up to date.
AdNetworkService* g_current = nullptr;

struct SettingsHolder {
    AdSettings settings;
    bool loaded = false;
};
// The holder is built on first use, so callers need not care about the order in which static
// objects are set up.
SettingsHolder& holder() {
    static SettingsHolder h;
    return h;
}

// A load that found nothing is tried again by networks that load by themselves.
constexpr float kAutoRetrySeconds = 5;
// Shown when the settings list no ads of their own.
const AdCreative kFallbackCreative{"Skyferry", "Fly the passengers home.", Color(0.2f, 0.4f, 0.8f, 1)};

// Unscaled time, because an open ad sets the time scale to 0 and loads and events must still fall
// due behind it.
double now() {
    return Time::unscaledTime();
}

bool registerScriptAction() {
    // {"do": "adNetwork", "settings": {...}}: the same entries as the settings
    // file, applied at once; a bad entry stops the script with its message.
    return ScriptActions::add("adNetwork", [](const Json& a, std::string& error) {
        if (!a.contains("settings")) {
            error = "adNetwork needs \"settings\", an object like the ads settings file";
            return false;
        }
        // The entries go over a copy of the current settings, so entries not named keep their
        // values. On any warning, even for an unknown entry, the whole copy is dropped and the
        // live settings stay untouched.
        AdSettings next = AdNetworkService::settings();
        std::vector<std::string> warnings;
        next.apply(a["settings"], "adNetwork", warnings);
        if (!warnings.empty()) {
            error = warnings.front();
            return false;
        }
        AdNetworkService::settings() = std::move(next);
        return true;
    });
}
// The initialiser does the work: it registers the action during static initialisation. The value
// itself is not read.
[[maybe_unused]] const bool g_scriptAction = registerScriptAction();

}  // namespace

const char* adEventName(AdEvent::Kind k) {
    // Indexed by the value of AdEvent::Kind, so the names must stay in the order of that enum.
    static constexpr const char* names[] = {"Loaded", "LoadFailed", "AvailabilityChanged",
                                            "Opened", "Started",    "Rewarded",
                                            "Ended",  "Closed",     "ShowFailed"};
    return names[static_cast<int>(k)];
}

AdNetworkService::AdNetworkService() {
    g_current = this;
}

AdNetworkService::~AdNetworkService() {
    // If a newer service has already taken the place, destroying the older one must not clear it.
    if (g_current == this) g_current = nullptr;
}

AdNetworkService* AdNetworkService::current() {
    return g_current;
}

AdSettings& AdNetworkService::settings() {
    SettingsHolder& h = holder();
    if (!h.loaded) {
        std::vector<std::string> warnings;
        loadSettings(SceneManager::get().contentDir(), warnings);
        for (const auto& w : warnings) Log::warning("ads: " + w);
    }
    return h.settings;
}

void AdNetworkService::loadSettings(const std::string& contentDir, std::vector<std::string>& warnings) {
    SettingsHolder& h = holder();
    // Marked before reading and whatever the files hold, so a later settings() does not read them
    // again and wipe out changes made since.
    h.loaded = true;
    // Starting from the defaults keeps values of an earlier load from showing through entries the
    // files no longer name.
    h.settings = AdSettings{};
    // A content folder without the file (a test's) has no ad networks.
    h.settings.applyFile(contentDir + "/ads.json", nullptr, true, warnings);
    // Applied second, so an entry here wins over the same entry in the content folder's file.
    h.settings.applyFile(AdSettings::desktopSettingsPath(), "ads", true, warnings);
}

// The key is tested only for being empty. A refused call changes nothing, so a network initialised
// earlier stays so. Calling again replaces the autoLoad flags, while a slot already loading or
// ready is left alone by load.
bool AdNetworkService::initialise(AdNetwork n, const std::string& key, bool autoLoadInterstitial,
                                  bool autoLoadVideo) {
    const AdNetworkSettings& s = settings().of(n);
    if (!s.enabled || key.empty()) {
        Log::info(std::string("ads: ") + adNetworkTitle(n) +
                  (key.empty() ? " has no key" : " is switched off"));
        return false;
    }
    Network& nw = net(n);
    nw.initialised = true;
    slot(n, AdFormat::Interstitial).autoLoad = autoLoadInterstitial;
    slot(n, AdFormat::RewardedVideo).autoLoad = autoLoadVideo;
    if (autoLoadInterstitial) load(n, AdFormat::Interstitial);
    if (autoLoadVideo) load(n, AdFormat::RewardedVideo);
    return true;
}

void AdNetworkService::setListener(AdNetwork n, Listener listener) {
    net(n).listener = std::move(listener);
}

void AdNetworkService::load(AdNetwork n, AdFormat f) {
    Slot& s = slot(n, f);
    if (s.state != State::Idle) return;
    // The slot turns Ready only when beginFrame polls it, so even with loadSeconds 0 isReady stays
    // false until then. A load before initialise is accepted here and fails in finishLoad.
    s.state = State::Loading;
    s.readyAt = now() + settings().of(n).loadSeconds;
}

void AdNetworkService::finishLoad(AdNetwork n, AdFormat f) {
    const AdSettings& all = settings();
    const AdNetworkSettings& s = all.of(n);
    // The conditions are judged when the load ends, not when it starts, so going offline halfway
    // fails it. The first reason that applies wins. The fill draw comes last: with fillRate 0.3 a
    // draw of 0.45 finds nothing, while a rate of 1 fills whatever the draw.
    std::string why;
    if (!net(n).initialised)
        why = "not initialised";
    else if (!all.online)
        why = "no internet connection";
    else if (!s.enabled)
        why = "network switched off";
    else if (s.fault == AdFault::LoadFails)
        why = "internal error";
    else if (Random::value() >= s.fillRate && s.fillRate < 1)
        why = "no fill";
    Slot& slotRef = slot(n, f);
    AdEvent e;
    e.network = n;
    e.format = f;
    if (why.empty()) {
        slotRef.state = State::Ready;
        e.kind = AdEvent::Kind::Loaded;
        queue(e);
        if (slotRef.autoLoad) {
            e.kind = AdEvent::Kind::AvailabilityChanged;
            e.available = true;
            queue(e);
        }
        return;
    }
    if (slotRef.autoLoad) {
        // Such networks keep trying on their own and say nothing until one fills.
        slotRef.state = State::Loading;
        // The longer wait counts: loadSeconds 2 retries after 5 seconds, 30 after 30. Without the
        // lower limit, loadSeconds 0 would retry every frame.
        slotRef.readyAt = now() + std::max(kAutoRetrySeconds, s.loadSeconds);
        return;
    }
    // Back to Idle, or load would ignore the game's next request.
    slotRef.state = State::Idle;
    e.kind = AdEvent::Kind::LoadFailed;
    e.message = why;
    queue(e);
}

// One event is filled in as a failure first and becomes Opened and Started on success. A failed
// show returns before the slot is touched, so an ad that was ready can still be shown later.
bool AdNetworkService::show(AdNetwork n, AdFormat f, const std::string& placement) {
    AdEvent e;
    e.network = n;
    e.format = f;
    e.placement = placement;
    e.kind = AdEvent::Kind::ShowFailed;
    if (!net(n).initialised)
        e.message = "not initialised";
    else if (page_)
        e.message = "another ad is showing";
    else if (settings().of(n).fault == AdFault::ShowFails)
        e.message = "the ad could not be shown";
    else if (!isReady(n, f))
        e.message = "no ad ready";
    if (!e.message.empty()) {
        Log::info([&](LogText& t) { t << "ads: " << adNetworkTitle(n) << " show failed: " << e.message; });
        queue(e);
        return false;
    }
    Slot& s = slot(n, f);
    s.state = State::Idle;  // the ad is used up
    if (s.autoLoad) {
        // A copy, so the event reused below for Opened does not change. The replacement ad is
        // requested only when the page closes.
        AdEvent gone = e;
        gone.kind = AdEvent::Kind::AvailabilityChanged;
        gone.available = false;
        queue(gone);
    }
    openPage(n, f, placement);
    e.kind = AdEvent::Kind::Opened;
    queue(e);
    if (f == AdFormat::RewardedVideo) {
        e.kind = AdEvent::Kind::Started;
        queue(e);
    }
    return true;
}

void AdNetworkService::openPage(AdNetwork n, AdFormat f, const std::string& placement) {
    const AdSettings& all = settings();
    // The creatives take turns across all networks and formats: with three in the list the order
    // is 0, 1, 2, 0. The fallback does not advance the counter.
    const AdCreative& ad = all.creatives.empty()
                               ? kFallbackCreative
                               : all.creatives[static_cast<std::size_t>(creative_++) % all.creatives.size()];
    page_ = AdPage::build(SceneManager::get().persistentScene(), f == AdFormat::RewardedVideo,
                          adNetworkTitle(n), ad, all.interstitialCloseSeconds, all.videoSeconds);
    pageNetwork_ = n;
    pageFormat_ = f;
    pagePlacement_ = placement;
    // Cleared for each page, or a video finished earlier would make this one pay.
    pageRewarded_ = false;
    // The game stops behind the ad, and falls silent, as a phone's does.
    timeScaleBefore_ = Time::timeScale();
    Time::setTimeScale(0);
    volumeBefore_ = AudioListener::volume();
    AudioListener::setVolume(0);
    Log::info([&](LogText& t) {
        t << "ads: " << adNetworkTitle(n)
          << (f == AdFormat::RewardedVideo ? " rewarded video" : " interstitial") << " on screen";
    });
}

bool AdNetworkService::busy() const {
    if (page_) return true;
    for (const Pending& p : pending_)
        if (p.event.kind == AdEvent::Kind::Closed || p.event.kind == AdEvent::Kind::Rewarded) return true;
    return false;
}

void AdNetworkService::pageWatched() {
    // The reward is paid when the page goes, so the game hears of it once it
    // is back on the screen.
    if (page_ && pageFormat_ == AdFormat::RewardedVideo) pageRewarded_ = true;
}

// An interstitial counts as completed whenever it closes; a video only if pageWatched came first.
void AdNetworkService::pageClose() {
    closePage(pageFormat_ == AdFormat::Interstitial || pageRewarded_);
}

void AdNetworkService::pageSkip() {
    closePage(false);
}

// Without a page this does nothing, so a second close cannot queue the ending events twice.
void AdNetworkService::closePage(bool completed) {
    if (!page_) return;
    Destroy(page_);
    page_ = nullptr;
    // Only what the page itself changed is put back.
    if (Time::timeScale() == 0) Time::setTimeScale(timeScaleBefore_);
    // If the game set the volume to 0.4 during the ad, 0.4 stays.
    if (AudioListener::volume() == 0) AudioListener::setVolume(volumeBefore_);
    const AdNetwork n = pageNetwork_;
    const AdFormat f = pageFormat_;
    Log::info([&](LogText& t) {
        t << "ads: " << adNetworkTitle(n)
          << (f == AdFormat::RewardedVideo ? " rewarded video" : " interstitial")
          << (completed ? " closed" : " skipped");
    });
    // Comes before the EventLost exit, so a network with that fault still loads its next ad. The
    // slot is Idle since show, so load accepts it.
    if (slot(n, f).autoLoad) load(n, f);
    // This fault drops the closing events only; the page is gone and the time scale and volume are
    // already restored.
    if (settings().of(n).fault == AdFault::EventLost) return;
    AdEvent e;
    e.network = n;
    e.format = f;
    e.placement = pagePlacement_;
    e.completed = completed;
    // Rewarded goes out before Ended and Closed. The event is reused, so amount stays 1 in all
    // three; the kind tells when to pay.
    if (f == AdFormat::RewardedVideo && completed) {
        e.kind = AdEvent::Kind::Rewarded;
        e.amount = 1;
        queue(e);
        e.kind = AdEvent::Kind::Ended;
        queue(e);
    }
    e.kind = AdEvent::Kind::Closed;
    queue(e);
}

void AdNetworkService::queue(AdEvent e, double delay) {
    pending_.push_back({now() + delay, std::move(e)});
}

// Loads are settled first, so their events are already in the queue when the deliveries are
// counted.
void AdNetworkService::beginFrame() {
    const double t = now();
    for (int n = 0; n < kAdNetworks; ++n)
        for (int f = 0; f < 2; ++f) {
            Slot& s = networks_[n].slots[f];
            if (s.state == State::Loading && s.readyAt <= t)
                finishLoad(static_cast<AdNetwork>(n), static_cast<AdFormat>(f));
        }
    // Only what was queued before this delivery: a listener's own calls queue
    // events for a later frame.
    std::size_t due = pending_.size();
    // Erasing moves the next event to index i, so i advances only past events not yet due. The
    // bound shrinks with each delivery: with three due events and a listener that queues one more,
    // it runs 3, 2, 1, 0 and the new event stays for later.
    for (std::size_t i = 0; i < due && !pending_.empty();) {
        if (pending_[i].due > t) {
            ++i;
            continue;
        }
        // Moved out and erased before the call, because a listener may add to the queue. It also
        // means busy() no longer counts this event while its listener runs.
        AdEvent e = std::move(pending_[i].event);
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
        --due;
        Log::debug([&](LogText& l) {
            l << "ads: " << adNetworkTitle(e.network) << " event " << adEventName(e.kind);
        });
        // With no listener set the event is dropped, not kept for one set later.
        if (const Listener& l = net(e.network).listener) {
            Listener copy = l;  // the listener may replace itself
            copy(e);
        }
    }
}

SKY_ENGINE_SYSTEM(AdNetworkService)

}  // namespace sky
