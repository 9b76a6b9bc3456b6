/*
 * Settings start from built-in defaults, and a JSON document is laid over them entry by entry,
 * with a warning text for each entry that is refused. The tests feed JSON texts through parse(),
 * or files through applyFile(), and then look at both results: the values and the warnings. What
 * they hold to is that an absent or bad entry leaves the earlier value in place and that a problem
 * is named by its path in the document.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/ads/AdSettings.h"

namespace sky::test {
namespace {

// Lays the text over fresh defaults and appends to the caller's warnings. The text must be valid
// JSON, since the cases are about bad values and not bad syntax. ASSERT_TRUE cannot be used in a
// function that returns a value, so a syntax error is recorded and the function goes on.
AdSettings parse(const char* text, std::vector<std::string>& warnings) {
    AdSettings s;
    Json doc;
    std::string error;
    EXPECT_TRUE(parseJsonInput(text, "test", doc, error)) << error;
    s.apply(doc, "ads.json", warnings);
    return s;
}

TEST(AdSettings, TheShippedFileNamesEveryNetworkWithItsIdsAndNoProblem) {
    AdSettings s;
    std::vector<std::string> warnings;
    // The null section means that the whole file is ad settings; the desktop file further down
    // keeps them under "ads".
    s.applyFile(SKY_SOURCE_DIR "/content/ads.json", nullptr, false, warnings);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    EXPECT_FALSE(s.of(AdNetwork::AdMob).adUnitId.empty());
    EXPECT_FALSE(s.of(AdNetwork::AdMob).rewardUnitId.empty());
    // Eight characters is the length the key rule asks for; a seven-character key is refused
    // below.
    EXPECT_EQ(s.of(AdNetwork::IronSource).appKey.size(), 8u);
    EXPECT_FALSE(s.of(AdNetwork::Lumen).gameId.empty());
    EXPECT_EQ(s.of(AdNetwork::Lumen).rewardedPlacement, "rewardedVideo");
    EXPECT_GE(s.creatives.size(), 3u);
    for (const AdNetworkSettings& n : s.networks) {
        EXPECT_TRUE(n.enabled);
        EXPECT_EQ(n.fault, AdFault::None);
    }
}

TEST(AdSettings, AnEntryOverridesOnlyWhatItNames) {
    std::vector<std::string> warnings;
    const AdSettings s = parse(R"({"online": false, "videoSeconds": 4,
        "networks": {"ironSource": {"fillRate": 0.25, "loadSeconds": 0, "fault": "showFails", "appKey": "0a1b2c3d"},
                     "lumen": {"enabled": false, "fault": "eventLost"}}})",
                               warnings);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    EXPECT_FALSE(s.online);
    EXPECT_FLOAT_EQ(s.videoSeconds, 4);
    // Not named in the text, so it has to equal the default, whatever that is.
    EXPECT_FLOAT_EQ(s.interstitialCloseSeconds, AdSettings{}.interstitialCloseSeconds);
    const AdNetworkSettings& is = s.of(AdNetwork::IronSource);
    EXPECT_FLOAT_EQ(is.fillRate, 0.25f);
    // Zero is a legal latency, the lower end of the 0 to 600 range.
    EXPECT_FLOAT_EQ(is.loadSeconds, 0);
    EXPECT_EQ(is.fault, AdFault::ShowFails);
    EXPECT_EQ(is.appKey, "0a1b2c3d");
    EXPECT_FALSE(s.of(AdNetwork::Lumen).enabled);
    EXPECT_EQ(s.of(AdNetwork::Lumen).fault, AdFault::EventLost);
    // A network the text leaves out keeps all its values, even while another one is switched off.
    EXPECT_TRUE(s.of(AdNetwork::AdMob).enabled);
}

// Each text holds one mistake and must give exactly one warning. The expected words are searched
// for inside it, so they may leave out the file name or the tail. The two keys fail for different
// reasons: 85AB3E1F has the right length but capitals, 85ab3e1 is one character short. 1e300 is a
// valid JSON number that does not fit a float.
TEST(AdSettings, ABadEntryIsReportedByNameAndKeepsItsValue) {
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {R"({"networks": {"admob": {"fillRate": 1.5}}})",
         "ads.json: networks.admob.fillRate: must be from 0 to 1"},
        {R"({"networks": {"admob": {"fillRate": "full"}}})", "ads.json: networks.admob.fillRate: "},
        {R"({"networks": {"admob": {"loadSeconds": -1}}})",
         "networks.admob.loadSeconds: must be from 0 to 600"},
        {R"({"networks": {"admob": {"enabled": 1}}})", "networks.admob.enabled: expected true or false"},
        {R"({"networks": {"lumen": {"fault": "often"}}})", "networks.lumen.fault: expected none, loadFails"},
        {R"({"networks": {"ironSource": {"appKey": "85AB3E1F"}}})",
         "networks.ironSource.appKey: an application key"},
        {R"({"networks": {"ironSource": {"appKey": "85ab3e1"}}})",
         "networks.ironSource.appKey: an application key"},
        {R"({"networks": {"admob": {"adUnitId": "ca app"}}})", "networks.admob.adUnitId: ids are printable"},
        {R"({"networks": {"admob": {"adUnitId": ""}}})",
         "networks.admob.adUnitId: expected a non-empty text"},
        {R"({"networks": {"admob": {"bid": 2}}})", "networks.admob.bid: unknown entry"},
        {R"({"networks": {"unity": {}}})", "networks.unity: no such network"},
        {R"({"networks": []})", "networks: expected an object"},
        {R"({"videoSeconds": 0})", "videoSeconds: must be from 0.5 to 600"},
        {R"({"interstitialCloseSeconds": 61})", "interstitialCloseSeconds: must be from 0 to 60"},
        {R"({"interstitialCloseSeconds": 1e300})", "interstitialCloseSeconds: "},
        {R"({"creatives": [{"title": "A"}, {"body": "no title"}]})", "creatives[1]: expected"},
        {R"({"creatives": [{"title": "A", "color": [2, 0, 0]}]})", "creatives[0]: expected"},
        {R"({"creatives": []})", "creatives: expected a list of 1 to 64 ads"},
        {R"([1, 2])", "ads: expected an object"},
    };
    const AdSettings defaults;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> warnings;
        const AdSettings s = parse(c.text, warnings);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(c.says), std::string::npos) << warnings[0];
        // All networks are compared, not just the one named, so a bad entry that spilled over into
        // another network would show.
        for (int n = 0; n < kAdNetworks; ++n) {
            EXPECT_EQ(s.networks[n].fillRate, defaults.networks[n].fillRate);
            EXPECT_EQ(s.networks[n].loadSeconds, defaults.networks[n].loadSeconds);
            EXPECT_EQ(s.networks[n].enabled, defaults.networks[n].enabled);
            EXPECT_EQ(s.networks[n].fault, defaults.networks[n].fault);
            EXPECT_EQ(s.networks[n].appKey, defaults.networks[n].appKey);
            EXPECT_EQ(s.networks[n].adUnitId, defaults.networks[n].adUnitId);
        }
        EXPECT_EQ(s.videoSeconds, defaults.videoSeconds);
        EXPECT_EQ(s.interstitialCloseSeconds, defaults.interstitialCloseSeconds);
        // The first creative of the two-item list is valid on its own, but the list is taken whole
        // or not at all.
        EXPECT_TRUE(s.creatives.empty()) << "a list with a bad entry is not taken in part";
    }
}

TEST(AdSettings, TheDesktopFilesAdsPartIsReadAndAMissingFileChangesNothing) {
    const std::string path = SKY_BINARY_DIR "/ads-desktop-settings.json";
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before applyFile reads it.
    std::ofstream(path) << R"({"window": {"width": 800}, "ads": {"networks": {"admob": {"fillRate": 0}}}})";
    AdSettings s;
    std::vector<std::string> warnings;
    // Only the "ads" part is read, so "window" beside it does not count as an unknown entry.
    s.applyFile(path, "ads", true, warnings);
    // Applied on top of the first file: the missing file must give no warning and must leave the
    // fill rate at 0.
    s.applyFile(SKY_BINARY_DIR "/no-such-settings.json", "ads", true, warnings);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    EXPECT_FLOAT_EQ(s.of(AdNetwork::AdMob).fillRate, 0);
    std::remove(path.c_str());
}

}  // namespace
}  // namespace sky::test
