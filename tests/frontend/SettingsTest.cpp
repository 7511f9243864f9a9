/*
 * Checks the settings file and the folder for screenshots. Loading is tried with missing, broken
 * and partly wrong files, and with paths that are not ordinary files; the result must be usable
 * settings plus a log that says at most one line about what was wrong. Saving is checked by
 * reading the file back, and the rows of the settings panel are asked for their next value. The
 * screenshot tests set environment variables and write a user-dirs file to see which source wins,
 * so they depend on both the process environment and the disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "frontend/shell/Settings.h"
#include "game/core/SettingRows.h"
#include "tests/support/EnvVar.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/SceneSession.h"

namespace longhaul::testing {
namespace {

TEST(WindowSettings, AMissingOrDamagedFileFallsBackToDefaultsWithOneLine) {
  TempFolder folder;
  const std::string path = folder.path() + "/longhaul/settings.json";
  // The members with defaults are what a file that says nothing about them must give, so a row
  // names them only when it expects something else.
  struct Case {
    const char* content;  // nullptr: no file
    // The number of log lines expected, not of wrong values: two bad values in one file still give
    // a single line.
    std::size_t lines;
    int autosave;
    bool muted;
    int width;
    core::NotationStyle notation = core::NotationStyle::Letters;
    bool ask = true;
    bool askLeap = true;
  };
  // Wrong values fall back one by one. In the row with autosaveSeconds 0 and muted "yes", both
  // return to 30 and false while the width of 900 is kept. An unknown key such as "extra" is
  // passed over without a line. The old switch reaches the leap only when the file has no
  // askBeforeLeap of its own; askBeforeLeap never reaches back to the prestige.
  const Case cases[] = {
      {nullptr, 0, 30, false, 1280},
      {"{not json", 1, 30, false, 1280},
      {"[1, 2]", 1, 30, false, 1280},
      {R"({"autosaveSeconds": 0, "muted": "yes", "windowWidth": 900})", 1, 30, false, 900},
      {R"({"autosaveSeconds": 60, "muted": true, "extra": 1})", 0, 60, true, 1280},
      // A file with the one switch of old: it meant the prestige and the leap.
      {R"({"notation": "engineering", "askBeforePrestige": false})", 0, 30, false, 1280, core::NotationStyle::Engineering, false, false},
      {R"({"askBeforePrestige": false, "askBeforeLeap": true})", 0, 30, false, 1280, core::NotationStyle::Letters, false, true},
      {R"({"askBeforeLeap": false})", 0, 30, false, 1280, core::NotationStyle::Letters, true, false},
      {R"({"askBeforePrestige": true, "askBeforeLeap": "no"})", 1, 30, false, 1280},
      {R"({"notation": "Roman", "askBeforePrestige": 0, "muted": true})", 1, 30, true, 1280},
      {R"({"tab": "attic"})", 1, 30, false, 1280},
      // Where the token would go: an address with credentials in it is not taken.
      {R"({"syncServer": "http://me:pw@evil.example", "muted": true})", 1, 30, true, 1280},
  };
  for (const Case& c : cases) {
    // Removes what the previous case wrote; otherwise a case without a file would read its
    // predecessor's.
    std::filesystem::remove_all(folder.path() + "/longhaul");
    if (c.content) {
      std::filesystem::create_directories(folder.path() + "/longhaul");
      std::ofstream(path) << c.content;
    }
    std::vector<std::string> log;
    const frontend::Settings s = frontend::SettingsFile::Load(path, log);
    EXPECT_EQ(log.size(), c.lines) << (c.content ? c.content : "(none)");
    EXPECT_EQ(s.autosaveSeconds, c.autosave) << (c.content ? c.content : "(none)");
    EXPECT_EQ(s.muted, c.muted);
    EXPECT_EQ(s.windowWidth, c.width);
    EXPECT_EQ(s.notation, c.notation) << (c.content ? c.content : "(none)");
    EXPECT_EQ(s.askBeforePrestige, c.ask) << (c.content ? c.content : "(none)");
    EXPECT_EQ(s.askBeforeLeap, c.askLeap) << (c.content ? c.content : "(none)");
    // No case gives a server that is accepted, so the default address must stand in all of them,
    // also where the file named another.
    EXPECT_EQ(s.syncServer, "http://127.0.0.1:8787");
  }
}

// None of these may stop the window from starting: each gives the defaults and one line.
TEST(WindowSettings, ASettingsFileThatIsHugeAPipeOrADeviceGivesTheDefaultsAtOnce) {
  for (const HostileFile& hostile : HostileFiles()) {
    TempFolder folder;
    const std::string path = folder.path() + "/settings.json";
    hostile.make(path);
    std::vector<std::string> log;
    const frontend::Settings s = frontend::SettingsFile::Load(path, log);
    EXPECT_EQ(s.autosaveSeconds, 30) << hostile.name;
    EXPECT_EQ(s.windowWidth, 1280) << hostile.name;
    // Stops the test here if the log is empty, because the next lines read log[0].
    ASSERT_EQ(log.size(), 1u) << hostile.name;
    EXPECT_NE(log[0].find(path + " cannot be read ("), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("using the default settings"), std::string::npos) << log[0];
  }
}

TEST(WindowSettings, SavedSettingsReadBackAndTheAutosaveChoicesGoRound) {
  TempFolder folder;
  // Neither "deep" nor "er" exists yet, so Save has to create the whole chain of folders before it
  // can write.
  const std::string path = folder.path() + "/deep/er/settings.json";
  frontend::Settings s;
  s.windowWidth = 1600;
  s.windowHeight = 900;
  s.muted = true;
  s.autosaveSeconds = 120;
  s.notation = core::NotationStyle::Scientific;
  s.askBeforePrestige = false;
  s.lastTab = 2;
  // True is also the default, but here it proves something: with askBeforePrestige false, a file
  // that left out the leap's switch would read back as false for both.
  s.askBeforeLeap = true;
  s.showHints = false;
  s.hintsDone = 5;
  s.syncServer = "https://sync.example.org:8443/longhaul";
  std::string error;
  ASSERT_TRUE(frontend::SettingsFile::Save(path, s, error)) << error;
  std::vector<std::string> log;
  const frontend::Settings back = frontend::SettingsFile::Load(path, log);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(back.windowWidth, 1600);
  EXPECT_EQ(back.windowHeight, 900);
  EXPECT_TRUE(back.muted);
  EXPECT_EQ(back.autosaveSeconds, 120);
  EXPECT_EQ(back.notation, core::NotationStyle::Scientific);
  EXPECT_FALSE(back.askBeforePrestige);
  EXPECT_EQ(back.lastTab, 2);
  EXPECT_TRUE(back.askBeforeLeap) << "each switch is kept on its own";
  EXPECT_FALSE(back.showHints);
  EXPECT_EQ(back.hintsDone, 5) << "the hints done are kept with the settings, not in the save";
  EXPECT_EQ(back.syncServer, "https://sync.example.org:8443/longhaul");
  // Next only works out the following choice and is given the settings to start from. Scientific
  // is followed by Engineering, 120 seconds by 300, and 300, the last choice, wraps round to 15.
  EXPECT_EQ(core::FindSetting("notation")->Next(back), static_cast<int>(core::NotationStyle::Engineering));
  EXPECT_EQ(core::FindSetting("autosaveSeconds")->Next(back), 300);
  frontend::Settings last;
  last.autosaveSeconds = 300;
  EXPECT_EQ(core::FindSetting("autosaveSeconds")->Next(last), 15);
}

TEST(WindowSettings, ScreenshotsGoToThePicturesFolderAsUserDirsNamesIt) {
  TempFolder folder;
  const std::string home = folder.path() + "/home";
  const EnvVar homeVar("HOME", home);
  // Unset, so the lookup falls back to .config under the home folder set above, and the machine's
  // own configuration cannot leak into the test.
  const EnvVar config("XDG_CONFIG_HOME", std::nullopt);
  struct Case {
    const char* userDirs;  // nullptr: no file
    const char* env;       // XDG_PICTURES_DIR, nullptr: unset
    std::string expected;
  };
  // The order of choice is the user-dirs file, then the variable, then Pictures under home. With
  // both a file naming $HOME/Bilder and /pics in the variable, the file wins. A line without
  // quotes, or with something else than $HOME or an absolute path in front, counts as no answer;
  // $HOMEWORK must not be read as $HOME with WORK behind it.
  const Case cases[] = {
      {nullptr, nullptr, home + "/Pictures/Long Haul"},
      {nullptr, "/pics", "/pics/Long Haul"},
      {nullptr, "relative", home + "/Pictures/Long Haul"},
      {"# a comment\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/pics", home + "/Bilder/Long Haul"},
      {"XDG_PICTURES_DIR=\"/srv/photos\"\nXDG_MUSIC_DIR=\"$HOME/Music\"\n", nullptr, "/srv/photos/Long Haul"},
      // Never run: a command in the file is not a folder, and the next choice is taken.
      {"XDG_PICTURES_DIR=\"$(touch /tmp/x)\"\n", nullptr, home + "/Pictures/Long Haul"},
      {"XDG_PICTURES_DIR=$HOME/Unquoted\n", "/pics", "/pics/Long Haul"},
      {"XDG_PICTURES_DIR=\"$HOMEWORK\"\n", nullptr, home + "/Pictures/Long Haul"},
  };
  for (const Case& c : cases) {
    // With no user-dirs file the home folder is not even there during the call, so the answer may
    // not depend on the folder existing.
    std::filesystem::remove_all(home);
    if (c.userDirs) {
      std::filesystem::create_directories(home + "/.config");
      std::ofstream(home + "/.config/user-dirs.dirs") << c.userDirs;
    }
    // Made anew in each round, with an empty optional to unset the variable, so one case's value
    // does not carry into the next.
    const EnvVar pictures("XDG_PICTURES_DIR", c.env ? std::optional<std::string>(c.env) : std::nullopt);
    EXPECT_EQ(frontend::ScreenshotFolder(), c.expected) << (c.userDirs ? c.userDirs : "(no file)");
  }
  // The file lives in the configuration folder the environment names.
  const EnvVar otherConfig("XDG_CONFIG_HOME", folder.path() + "/cfg");
  std::filesystem::create_directories(folder.path() + "/cfg");
  std::ofstream(folder.path() + "/cfg/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Shots\"\n";
  // The last case's file still lies under home/.config, so this also shows that the named folder
  // is read in its place. $HOME in the file still means the home folder, not the configuration
  // folder.
  EXPECT_EQ(frontend::ScreenshotFolder(), home + "/Shots/Long Haul");
}

}  // namespace
}  // namespace longhaul::testing
