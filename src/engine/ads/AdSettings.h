#pragma once
// What the desktop's ad networks do, and the ids the game registers with
// them. Read from content/ads.json, then the "ads" part of the desktop
// settings file, then `--ads JSON` on the command line and the scripts'
// "adNetwork" action, each over the one before; every part is optional:
//
//   { "online": true,                    // the internet is reachable
//     "interstitialCloseSeconds": 5,     // [0, 60] countdown before the close control
//     "videoSeconds": 15,                // [0.5, 600] length of a rewarded video
//     "networks": {
//       "admob":      {"enabled": true, "fillRate": 1, "loadSeconds": 1.5, "fault": "none",
//                      "adUnitId": "...", "rewardUnitId": "..."},
//       "ironSource": {..., "appKey": "85ab3e1f"},
//       "lumen":      {..., "gameId": "...", "rewardedPlacement": "rewardedVideo"} },
//     "creatives": [ {"title": "...", "body": "...", "color": [0.2, 0.4, 0.8]} ] }
//
// fillRate [0, 1] is the chance that a load gets an ad; loadSeconds [0, 600]
// is how long a load takes (real time: ads load while the game is paused).
// fault: "none"; "loadFails" every load fails; "showFails" every show fails
// at once; "eventLost" the ad shows, but its end never reaches the game.
// A bad entry is reported and its previous value kept.
#include <array>
#include <string>
#include <vector>

#include "engine/scene/JsonInput.h"
#include "shared/Color.h"

namespace sky {

enum class AdNetwork { AdMob = 0, IronSource = 1, Lumen = 2 };
constexpr int kAdNetworks = 3;
enum class AdFault { None, LoadFails, ShowFails, EventLost };

// "admob", "ironSource", "lumen": the settings' names.
const char* adNetworkKey(AdNetwork n);
// "Google AdMob", "ironSource", "Lumen Ads": what the ad page says.
const char* adNetworkTitle(AdNetwork n);
const char* adFaultName(AdFault f);

struct AdNetworkSettings {
    bool enabled = true;
    float fillRate = 1;     // [0, 1]
    float loadSeconds = 1;  // [0, 600]
    AdFault fault = AdFault::None;
    // AdMob: adUnitId (also the app id), rewardUnitId; ironSource: appKey;
    // Lumen Ads: gameId, rewardedPlacement.
    std::string adUnitId, rewardUnitId, appKey, gameId, rewardedPlacement;
};

struct AdCreative {
    std::string title;
    std::string body;
    Color color{0.2f, 0.4f, 0.8f, 1};
};

struct AdSettings {
    bool online = true;
    float interstitialCloseSeconds = 5;
    float videoSeconds = 15;
    std::array<AdNetworkSettings, kAdNetworks> networks;
    std::vector<AdCreative> creatives;

    AdNetworkSettings& of(AdNetwork n) { return networks[static_cast<int>(n)]; }
    const AdNetworkSettings& of(AdNetwork n) const { return networks[static_cast<int>(n)]; }

    // Reads `doc` over these settings. Each problem is one line in
    // `warnings`, starting with `where`; the entry it names keeps its value.
    void apply(const Json& doc, const std::string& where, std::vector<std::string>& warnings);
    // Reads a file over these settings; a missing file changes nothing
    // when `optional`. With `section`, only that key of the file's object.
    void applyFile(const std::string& path, const char* section, bool optional,
                   std::vector<std::string>& warnings);

    // The desktop settings file: $SKYFERRY_SETTINGS, else
    // $XDG_CONFIG_HOME/skyferry/desktop.json, else ~/.config/skyferry/desktop.json.
    static std::string desktopSettingsPath();
};

}  // namespace sky
