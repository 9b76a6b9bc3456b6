/*
 * Reads ad settings from JSON and lays them over the values already held. applyFile loads a file
 * and picks the part to use, apply walks the top level, and readNetwork handles one network.
 * Reader checks single entries and gathers warnings that name the source and the place. An entry
 * that is missing or bad leaves the earlier value alone, so files can be layered and the last one
 * applied wins. The list of creatives is the exception, replaced as a whole.
 */
#include "engine/ads/AdSettings.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace sky {

namespace {

// Indexed by the value of AdNetwork, as are the titles below, so both must keep the order of that
// enum. Keys in the settings must match exactly, including upper and lower case.
constexpr const char* kNetworkKeys[kAdNetworks] = {"admob", "ironSource", "lumen"};
constexpr const char* kNetworkTitles[kAdNetworks] = {"Google AdMob", "ironSource", "Lumen Ads"};
// The index is the AdFault value that readNetwork casts to, so order matters.
constexpr const char* kFaultNames[] = {"none", "loadFails", "showFails", "eventLost"};
// This limit and the next are also written out in the warning texts, so change both together.
constexpr std::size_t kMaxCreatives = 64;
constexpr std::size_t kMaxIdLength = 128;

// std::to_string gives six decimals: 0.5 comes as "0.500000" and becomes "0.5"; 600 comes as
// "600.000000", loses its zeros down to the point and then the point. The point stops the trimming
// before it reaches the zeros of 600 itself.
std::string shortNumber(float v) {
    std::string t = std::to_string(v);
    while (!t.empty() && t.back() == '0') t.pop_back();
    if (!t.empty() && t.back() == '.') t.pop_back();
    return t;
}

// Holds references to the caller's source name and warning list, so it must not outlive the call
// that made it.
struct Reader {
    const std::string& where;
    std::vector<std::string>& warnings;

    void warn(const std::string& place, const std::string& why) {
        warnings.push_back(where + ": " + place + ": " + why);
    }

    // Only a JSON boolean will do; 1 or "true" is warned about and the old value stays.
    void flag(const Json& obj, const char* key, const std::string& place, bool& out) {
        if (!obj.contains(key)) return;
        if (!obj[key].is_boolean())
            return warn(place + key, "expected true or false, found " + jsonTypeName(obj[key]));
        out = obj[key].get<bool>();
    }
    void number(const Json& obj, const char* key, const std::string& place, float lo, float hi, float& out) {
        if (!obj.contains(key)) return;
        float v = 0;
        std::string err;
        if (!jsonToFloat(obj[key], v, err)) return warn(place + key, err);
        // Both ends are allowed. Written as "not inside the range" so that a NaN, which fails
        // every comparison, is refused too.
        if (!(v >= lo && v <= hi))
            return warn(place + key, "must be from " + shortNumber(lo) + " to " + shortNumber(hi));
        out = v;
    }
    void id(const Json& obj, const char* key, const std::string& place, std::string& out) {
        if (!obj.contains(key)) return;
        const Json& v = obj[key];
        if (!v.is_string() || v.get<std::string>().empty() || v.get<std::string>().size() > kMaxIdLength)
            return warn(place + key, "expected a non-empty text of at most 128 characters");
        // 0x21 to 0x7e is printable ASCII without the space, so "my id" and accented letters are
        // refused.
        for (unsigned char c : v.get<std::string>())
            if (c < 0x21 || c > 0x7e) return warn(place + key, "ids are printable characters without spaces");
        out = v.get<std::string>();
    }
};

// Upper case is refused: "1a2b3c4d" passes, "1A2B3C4D" does not.
bool isAppKey(const std::string& s) {
    if (s.size() != 8) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

void readNetwork(Reader& r, const Json& j, AdNetwork n, AdNetworkSettings& s) {
    // Ends in a dot so entry names can be added directly, as in "networks.admob.fillRate". The
    // warning about the network as a whole cuts the dot off.
    const std::string place = std::string("networks.") + adNetworkKey(n) + ".";
    if (!j.is_object()) return r.warn(place.substr(0, place.size() - 1), "expected an object");
    // A new entry has to be listed here as well as read below, or it is applied and still warned
    // about as unknown.
    static const std::vector<std::string> known = {"enabled", "fillRate", "loadSeconds",
                                                   "fault",   "adUnitId", "rewardUnitId",
                                                   "appKey",  "gameId",   "rewardedPlacement"};
    for (const auto& item : j.items())
        if (std::find(known.begin(), known.end(), item.key()) == known.end())
            r.warn(place + item.key(), "unknown entry");
    r.flag(j, "enabled", place, s.enabled);
    r.number(j, "fillRate", place, 0, 1, s.fillRate);
    r.number(j, "loadSeconds", place, 0, 600, s.loadSeconds);
    if (j.contains("fault")) {
        bool known = false;
        // The bound is the number of names in kFaultNames and has to grow with it.
        for (int f = 0; f < 4; ++f)
            if (j["fault"].is_string() && j["fault"].get<std::string>() == kFaultNames[f]) {
                s.fault = static_cast<AdFault>(f);
                known = true;
            }
        if (!known) r.warn(place + "fault", "expected none, loadFails, showFails or eventLost");
    }
    r.id(j, "adUnitId", place, s.adUnitId);
    r.id(j, "rewardUnitId", place, s.rewardUnitId);
    if (j.contains("appKey")) {
        if (j["appKey"].is_string() && isAppKey(j["appKey"].get<std::string>()))
            s.appKey = j["appKey"].get<std::string>();
        else
            r.warn(place + "appKey", "an application key is 8 lowercase hexadecimal digits");
    }
    r.id(j, "gameId", place, s.gameId);
    r.id(j, "rewardedPlacement", place, s.rewardedPlacement);
}

// The colour is written only after all parts have passed. The reason for a bad part is dropped, as
// the caller gives one message for the whole creative.
bool readColor(const Json& j, Color& out) {
    if (!j.is_array() || j.size() < 3 || j.size() > 4) return false;
    // Alpha starts at 1, so [1, 0.5, 0] gives an opaque colour.
    float c[4] = {0, 0, 0, 1};
    std::string err;
    for (std::size_t i = 0; i < j.size(); ++i)
        if (!jsonToFloat(j[i], c[i], err) || c[i] < 0 || c[i] > 1) return false;
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
}

}  // namespace

const char* adNetworkKey(AdNetwork n) {
    return kNetworkKeys[static_cast<int>(n)];
}
const char* adNetworkTitle(AdNetwork n) {
    return kNetworkTitles[static_cast<int>(n)];
}
const char* adFaultName(AdFault f) {
    return kFaultNames[static_cast<int>(f)];
}

void AdSettings::apply(const Json& doc, const std::string& where, std::vector<std::string>& warnings) {
    Reader r{where, warnings};
    if (!doc.is_object()) return r.warn("ads", "expected an object, found " + jsonTypeName(doc));
    // Unknown entries are only warned about; the known ones beside them are still applied.
    for (const auto& item : doc.items()) {
        const std::string& k = item.key();
        if (k != "online" && k != "interstitialCloseSeconds" && k != "videoSeconds" && k != "networks" &&
            k != "creatives")
            r.warn(k, "unknown entry");
    }
    r.flag(doc, "online", "", online);
    r.number(doc, "interstitialCloseSeconds", "", 0, 60, interstitialCloseSeconds);
    // The lower limit keeps the length above zero, which AdPage divides by for its progress bar.
    r.number(doc, "videoSeconds", "", 0.5f, 600, videoSeconds);
    if (doc.contains("networks")) {
        const Json& nets = doc["networks"];
        if (!nets.is_object()) {
            r.warn("networks", "expected an object");
        } else {
            for (const auto& item : nets.items()) {
                int found = -1;
                for (int i = 0; i < kAdNetworks; ++i)
                    if (item.key() == kNetworkKeys[i]) found = i;
                if (found < 0) {
                    r.warn("networks." + item.key(), "no such network (admob, ironSource, lumen)");
                    continue;
                }
                readNetwork(r, item.value(), static_cast<AdNetwork>(found), networks[found]);
            }
        }
    }
    if (doc.contains("creatives")) {
        const Json& list = doc["creatives"];
        // An empty list is refused too, so a later file cannot clear the creatives of an earlier
        // one. The bad list ends the method, which costs nothing only because creatives are read
        // last.
        if (!list.is_array() || list.empty() || list.size() > kMaxCreatives) {
            r.warn("creatives", "expected a list of 1 to 64 ads");
            return;
        }
        // Collected aside and moved over at the end, so a bad entry halfway leaves the old list
        // complete.
        std::vector<AdCreative> read;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& c = list[i];
            const std::string place = "creatives[" + std::to_string(i) + "]";
            AdCreative ad;
            // The title is required, body and color are optional. readColor fills in ad.color as
            // part of this test.
            if (!c.is_object() || !c.contains("title") || !c["title"].is_string() ||
                (c.contains("body") && !c["body"].is_string()) ||
                (c.contains("color") && !readColor(c["color"], ad.color))) {
                r.warn(
                    place,
                    "expected {\"title\": text, \"body\": text, \"color\": [r, g, b]} with colours 0 to 1");
                return;  // the list is taken whole or not at all
            }
            // Long texts are cut to 200 and 400 bytes rather than refused.
            ad.title = c["title"].get<std::string>().substr(0, 200);
            if (c.contains("body")) ad.body = c["body"].get<std::string>().substr(0, 400);
            read.push_back(std::move(ad));
        }
        creatives = std::move(read);
    }
}

void AdSettings::applyFile(const std::string& path, const char* section, bool optional,
                           std::vector<std::string>& warnings) {
    std::error_code ec;
    // With the error code passed in, exists does not throw; a path that cannot be checked counts
    // as missing and is passed over silently.
    if (optional && !std::filesystem::exists(path, ec)) return;
    std::string text, error;
    Json doc;
    // Parsing is tried only if reading worked, so one failure gives one warning and no setting
    // changes.
    if (!readInputFile(path, text, error) || !parseJsonInput(text, path, doc, error)) {
        warnings.push_back(error);
        return;
    }
    if (!section) return apply(doc, path, warnings);
    // A file without the section is normal, as it may hold other settings, so there is no warning.
    if (!doc.is_object() || !doc.contains(section)) return;
    // The section joins the source name, so a warning begins like "desktop.json: ads:
    // videoSeconds".
    apply(doc[section], path + ": " + section, warnings);
}

// The first variable names the file itself, the other two a folder to look in:
// XDG_CONFIG_HOME=/cfg gives /cfg/skyferry/desktop.json. A variable set to nothing counts as
// unset. The last resort is relative to the working directory.
std::string AdSettings::desktopSettingsPath() {
    if (const char* p = std::getenv("SKYFERRY_SETTINGS"); p && *p) return p;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        return std::string(x) + "/skyferry/desktop.json";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::string(h) + "/.config/skyferry/desktop.json";
    return "desktop.json";
}

}  // namespace sky
