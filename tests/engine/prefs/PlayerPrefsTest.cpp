/*
 * Exercises the static PlayerPrefs calls: use before any open, values kept over close and open,
 * and the default file. The open store is shared by the whole process, so the fixture closes it
 * before and after each test. XDG_DATA_HOME leads to a temp folder meanwhile and gets its old
 * value back, or is unset again, at the end.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "LogCapture.h"
#include "TempDir.h"

namespace sky {
namespace {

using test::LogCapture;
using test::TempDir;

// Points the data folder at a temp dir so a slip can never reach the real file.
class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* v = std::getenv("XDG_DATA_HOME")) savedXdg = v;
        setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
        PlayerPrefs::close();
    }
    void TearDown() override {
        PlayerPrefs::close();
        if (savedXdg)
            setenv("XDG_DATA_HOME", savedXdg->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    TempDir dir;
    std::optional<std::string> savedXdg;
};

TEST_F(PlayerPrefsTest, UseBeforeOpenStaysInMemory) {
    LogCapture log;
    PlayerPrefs::SetInt("Total_CoinsA", 50);
    EXPECT_EQ(PlayerPrefs::GetInt("Total_CoinsA"), 50);
    EXPECT_FALSE(PlayerPrefs::store()->persistent());
    // The set, the get and the store() call above must add up to one warning, not one each.
    EXPECT_EQ(log.warnings().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    PlayerPrefs::close();
    // Closing drops the values held in memory, so the next use starts empty.
    EXPECT_FALSE(PlayerPrefs::HasKey("Total_CoinsA"));
}

TEST_F(PlayerPrefsTest, OpenedFileKeepsValuesAcrossLaunches) {
    const std::string path = dir.file("game/prefs.db");
    PlayerPrefs::open(path);
    PlayerPrefs::SetInt("Selected_LevelB", 4);
    PlayerPrefs::SetString("Sounds", "false");
    PlayerPrefs::SetFloat("volume", 0.5f);
    // Set and then deleted, to show after reopening that the delete reached the file too.
    PlayerPrefs::SetInt("playingLevel", 4);
    PlayerPrefs::DeleteKey("playingLevel");
    // Another reader of the file sees each write as soon as it returns.
    EXPECT_EQ(PrefsStore(path).GetString("Sounds"), "false");
    PlayerPrefs::close();

    LogCapture log;
    PlayerPrefs::open(path);
    EXPECT_EQ(PlayerPrefs::store()->path(), path);
    EXPECT_EQ(PlayerPrefs::GetInt("Selected_LevelB"), 4);
    // The default differs from the stored text, so a lost value could not pass for a kept one.
    EXPECT_EQ(PlayerPrefs::GetString("Sounds", "true"), "false");
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.5f);
    EXPECT_FALSE(PlayerPrefs::HasKey("playingLevel"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("Sounds"));
    EXPECT_TRUE(log.warnings().empty());
}

TEST_F(PlayerPrefsTest, EmptyPathOpensTheDefaultFile) {
    PlayerPrefs::open("");
    EXPECT_EQ(PlayerPrefs::store()->path(), dir.path() + "/skyferry/prefs.db");
    EXPECT_TRUE(PlayerPrefs::store()->persistent());
    PlayerPrefs::SetInt("Training", 1);
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/skyferry/prefs.db"));
}

}  // namespace
}  // namespace sky
