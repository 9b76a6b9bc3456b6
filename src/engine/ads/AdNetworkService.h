#pragma once
// The desktop's ad networks. The phone's ad SDKs do not exist here, so the
// game's ad adapters talk to this service the way they would talk to them:
// initialise a network, load an ad, ask whether one is ready, show it, and
// hear back through events. It draws the ads itself, full screen over the
// game, with our own content (settings: AdSettings):
//
//   interstitial    a page whose close control appears after a countdown
//   rewarded video  a page with a progress bar and a skip control; at the
//                   end a finish control, which pays (Rewarded)
//
// While an ad is up the game is paused (time scale 0) and silent, as a
// phone pauses a game behind an ad, and the page takes the touches, the focus and the back
// key. Events are never delivered inside the call that caused them: they
// are queued and handed to the network's listener at the start of a later
// frame, on the main loop. One rewarded video, frame by frame:
//
//   frame N     show()          page up, time scale and volume 0; Opened, Started queued
//   frame N+1   (start)         Opened, Started delivered
//   ...         the bar fills on the real clock; SKIP ends it: page gone,
//               time scale and volume back, Closed {completed=false} queued
//   frame M     the bar is full: the finish control replaces the skip control
//   frame K     FINISH: page gone, time scale and volume back; Rewarded, Ended, Closed
//               {completed=true} queued, delivered at K+1
//
// Networks that load by themselves (`autoLoad` at initialise: ironSource's
// videos, everything of Lumen Ads) load again after each show and report
// AvailabilityChanged; the others load only when asked.
#include <array>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/ads/AdSettings.h"
#include "engine/scene/Engine.h"

namespace sky {

class GameObject;
class AdPage;

enum class AdFormat { Interstitial = 0, RewardedVideo = 1 };

struct AdEvent {
    enum class Kind {
        Loaded,
        LoadFailed,
        AvailabilityChanged,
        Opened,
        Started,
        Rewarded,
        Ended,
        Closed,
        ShowFailed
    };
    AdNetwork network = AdNetwork::AdMob;
    AdFormat format = AdFormat::Interstitial;
    Kind kind = Kind::Loaded;
    std::string message;     // LoadFailed, ShowFailed: why
    bool available = false;  // AvailabilityChanged
    bool completed = false;  // Closed: the video was watched to the end (always true for an interstitial)
    int amount = 0;          // Rewarded: the network's reward, in its units
    std::string placement;   // the placement shown
};

const char* adEventName(AdEvent::Kind k);

class AdNetworkService : public EngineSystem {
public:
    using Listener = std::function<void(const AdEvent&)>;

    AdNetworkService();
    ~AdNetworkService() override;

    // The engine's service; null when no engine runs.
    static AdNetworkService* current();

    // The process's settings. The first use reads <content>/ads.json and the
    // desktop settings file's "ads" part; launch code may add more over them.
    static AdSettings& settings();
    // Reads the files over the built-in defaults (again). Problems go to `warnings`.
    static void loadSettings(const std::string& contentDir, std::vector<std::string>& warnings);
    // Whether the platform reports the internet reachable.
    static bool internetReachable() { return settings().online; }

    // ---- What an SDK offers --------------------------------------------------
    // False (and nothing starts) for a network switched off or an empty key.
    bool initialise(AdNetwork n, const std::string& key, bool autoLoadInterstitial, bool autoLoadVideo);
    bool initialised(AdNetwork n) const { return net(n).initialised; }
    // One listener per network (the adapter); an empty one stops delivery.
    void setListener(AdNetwork n, Listener listener);
    // Starts a load unless one is loading or ready.
    void load(AdNetwork n, AdFormat f);
    bool isLoading(AdNetwork n, AdFormat f) const { return slot(n, f).state == State::Loading; }
    bool isReady(AdNetwork n, AdFormat f) const { return slot(n, f).state == State::Ready; }
    // Opens the ad page when an ad is ready; otherwise a ShowFailed event
    // follows. Returns whether the page opened.
    bool show(AdNetwork n, AdFormat f, const std::string& placement = std::string());
    // An ad page is on the screen.
    bool showing() const { return page_ != nullptr; }
    // A page is up or the end of the last one has not been delivered yet.
    bool busy() const;

    // ---- The page's controls (AdPage) ---------------------------------------
    void pageClose();    // interstitial's close, video's finish
    void pageSkip();     // video's skip: no reward
    void pageWatched();  // the video's bar is full: finishing it now pays

    // ---- EngineSystem ---------------------------------------------------------
    const char* name() const override { return "ad networks"; }
    int order() const override { return -90; }  // after the script's input, before the game reads it
    void beginFrame() override;

private:
    enum class State { Idle, Loading, Ready };
    struct Slot {
        State state = State::Idle;
        double readyAt = 0;  // real time a load ends
        bool autoLoad = false;
    };
    struct Network {
        bool initialised = false;
        Listener listener;
        std::array<Slot, 2> slots;
    };
    struct Pending {
        double due = 0;
        AdEvent event;
    };

    Network& net(AdNetwork n) { return networks_[static_cast<int>(n)]; }
    const Network& net(AdNetwork n) const { return networks_[static_cast<int>(n)]; }
    Slot& slot(AdNetwork n, AdFormat f) { return net(n).slots[static_cast<int>(f)]; }
    const Slot& slot(AdNetwork n, AdFormat f) const { return net(n).slots[static_cast<int>(f)]; }

    void queue(AdEvent e, double delay = 0);
    void finishLoad(AdNetwork n, AdFormat f);
    void closePage(bool completed);
    void openPage(AdNetwork n, AdFormat f, const std::string& placement);

    std::array<Network, kAdNetworks> networks_;
    std::deque<Pending> pending_;
    GameObject* page_ = nullptr;
    AdNetwork pageNetwork_ = AdNetwork::AdMob;
    AdFormat pageFormat_ = AdFormat::Interstitial;
    std::string pagePlacement_;
    bool pageRewarded_ = false;
    float timeScaleBefore_ = 1;
    float volumeBefore_ = 1;
    int creative_ = 0;
};

}  // namespace sky
