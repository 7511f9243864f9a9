/*
 * Plays scripted runs of the real window binary and judges each by what the process printed and
 * the files it left behind. A test makes its own temporary folder, lays out whatever the start
 * should find there, and hands Play a list of steps tagged with frame numbers. The save is then
 * read back with Dump, the other files with ReadFile and the restore points with PointsIn. Two
 * runs in one test share nothing but that folder, so what the second knows of the first came from
 * disk.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/frontend/sdl/WindowRun.h"
#include "tests/support/SceneSession.h"

// The settings panel's save as text and restore points, played through the window's own
// controls (scripted taps land where a pointer would) in the offscreen window.
namespace longhaul::testing {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// What one run leaves for the checks: the exit status from Sh (-1 if the shell could not be
// started or did not exit normally), stdout and stderr in one string, and the save folder.
struct WindowRun {
  int rc = 0;
  std::string out;
  std::string data;
};

// Writes the steps as one JSON object per line and runs the window on them until `frames` is
// reached. The save folder is "/data" in the test's folder whatever the name, so a second call
// carries on from the first one's save; `name` only keeps the script files apart. Callers ask for
// at least two frames beyond their last step, which leaves that step time to take effect.
WindowRun Play(const TempFolder& folder, const std::vector<json>& script, int frames, const std::string& name = "run") {
  const std::string path = folder.path() + "/" + name + ".jsonl";
  {
    // The block closes the stream, so the whole script is on disk before the window starts to read
    // it.
    std::ofstream out(path);
    for (const json& line : script) out << line.dump() << "\n";
  }
  WindowRun run;
  run.data = folder.path() + "/data";
  std::tie(run.rc, run.out) = Sh(Env(folder) + Window() + " --data-dir " + Quote(run.data) + " --windowed 640x360 --frames " +
                                 std::to_string(frames) + " --script " + Quote(path));
  return run;
}

// Takes the command by value and stamps the frame on that copy. Cmd(2, {{"cmd", "key"}, {"name",
// "F12"}}) becomes {"cmd":"key","frame":2,"name":"F12"}.
json Cmd(int frame, json command) {
  command["frame"] = frame;
  return command;
}

// The braces make an object, not an array, because each inner pair is two values long and starts
// with a string.
json Click(int frame, const char* path) { return Cmd(frame, {{"cmd", "click"}, {"path", path}}); }
// Goes by the caption a control shows, where Click goes by a path; a reworded caption therefore
// breaks the tests that tap it.
json Tap(int frame, const char* name) { return Cmd(frame, {{"cmd", "tap"}, {"name", name}}); }
json Set(int frame, const char* path, double value) { return Cmd(frame, {{"cmd", "set"}, {"path", path}, {"value", value}}); }

// The file names in the state folder's backups. With the error code given, a folder that does not
// exist yields an empty list instead of an exception, and the sort gives failure messages a steady
// order.
std::vector<std::string> PointsIn(const std::string& stateDir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(stateDir + "/backups", ec)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The reason has to be the last part of the name, after a dash: "reset" matches a name ending in
// "-reset" and not one ending in "-reset.old".
bool HasPoint(const std::vector<std::string>& names, const std::string& reason) {
  return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return n.ends_with("-" + reason); });
}

TEST(WindowSaves, CopyTheSaveResetAndPasteItBackToBeWhereYouWere) {
  // The amounts set in frame 1 are copied as text in frame 5, the reset is confirmed in frame 7,
  // and the text is pasted in frame 16. The refused text was on the clipboard first, so the last
  // paste also relies on the copy having replaced it.
  TempFolder folder;
  const WindowRun run = Play(folder,
                       {Click(1, "OfflineManager.HideOfflineMenu"), Set(1, "ModelMoney._money", 1534200),
                        Set(1, "ModelMoney._distance", 48250), Set(1, "ModelStuff._distance", 725),
                        Click(2, "SettingsPanel.Open"),
                        // A text that is no save is refused with its reason, and changes nothing.
                        Cmd(3, {{"cmd", "clipboard"}, {"text", "LH1:bm90IGEgc2F2ZQ=="}}), Tap(3, "Paste save"),
                        Tap(4, "OK"), Tap(5, "Copy save"),
                        // Asked, and not now: Esc.
                        Tap(5, "Paste save"), Cmd(6, {{"cmd", "key"}, {"name", "Escape"}}), Click(6, "SettingsPanel.AskReset"),
                        Click(7, "ConfirmDialog.Confirm"), Click(10, "OfflineManager.HideOfflineMenu"),
                        Click(11, "SettingsPanel.Open"), Tap(15, "Paste save"), Tap(16, "Replace game"), Click(19, "OfflineManager.HideOfflineMenu")},
                       24);
  ASSERT_EQ(run.rc, 0) << run.out;
  EXPECT_EQ(run.out.find("was refused"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("The text is not a save: "), std::string::npos) << run.out;

  std::vector<std::string> copies;
  // Env makes the test's own folder the documents folder, so the copied save lands beside the
  // scripts and is told apart by its prefix.
  for (const auto& entry : fs::directory_iterator(folder.path()))
    if (entry.path().filename().string().starts_with("longhaul-save-")) copies.push_back(entry.path().string());
  // Fatal on a mismatch, since copies[0] is read next.
  ASSERT_EQ(copies.size(), 1u) << run.out;
  const std::string text = ReadFile(copies[0]);
  EXPECT_TRUE(text.starts_with("LH1:")) << text.substr(0, 40);
  EXPECT_NE(run.out.find("Copied the save to the clipboard and to " + copies[0]), std::string::npos) << run.out;

  const json dump = Dump(run.data);
  // Dump answers with something other than an object when the tool fails or prints no JSON;
  // stopping here keeps the lookups below from running on it.
  ASSERT_TRUE(dump.is_object()) << run.out;
  EXPECT_EQ(dump["ModelMoney"]["_money"].get<double>(), 1534200);
  EXPECT_EQ(dump["ModelMoney"]["_distance"].get<double>(), 48250);
  // A lower bound only, so distance added in the frames after the paste does not fail the test.
  EXPECT_GE(dump["ModelStuff"]["_distance"].get<double>(), 725);
  // Both the reset and the import that undid it must have left a point named after them.
  const auto points = PointsIn(folder.path() + "/state");
  EXPECT_TRUE(HasPoint(points, "reset") && HasPoint(points, "import")) << ::testing::PrintToString(points);
}

TEST(WindowSaves, ASaveFileDroppedOnTheWindowAsksAndReplacesTheGame) {
  TempFolder folder;
  const WindowRun first = Play(folder, {Set(1, "ModelMoney._money", 987654)}, 3);
  ASSERT_EQ(first.rc, 0) << first.out;
  const std::string file = folder.path() + "/carried.txt";
  const auto [rc, out] = Sh(std::string(Quote(LONGHAUL_SAVE_TOOL)) + " export-text " + Quote(first.data) + " > " + Quote(file));
  ASSERT_EQ(rc, 0) << out;
  // With the first run's save gone, 987654 can reach the second run only through the dropped file.
  fs::remove_all(first.data);
  const std::string garbage = folder.path() + "/notes.txt";
  // The unnamed stream is destroyed at the end of this statement, so the file is complete before
  // the window is started.
  std::ofstream(garbage) << "shopping: milk, eggs\n";
  const WindowRun run = Play(folder,
                             {Click(1, "OfflineManager.HideOfflineMenu"), Cmd(2, {{"cmd", "drop"}, {"file", garbage}}),
                              Tap(3, "OK"), Cmd(4, {{"cmd", "drop"}, {"file", file}}), Tap(5, "Replace game")},
                             8, "drop");
  ASSERT_EQ(run.rc, 0) << run.out;
  EXPECT_EQ(run.out.find("was refused"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("The text is not a save: "), std::string::npos) << run.out;
  const json dump = Dump(run.data);
  ASSERT_TRUE(dump.is_object()) << run.out;
  EXPECT_EQ(dump["ModelMoney"]["_money"].get<double>(), 987654);
}

// A pipe as the settings file once hung the start, and a pipe dropped on the window froze it.
TEST(WindowSaves, APipeAsTheSettingsFileOrDroppedOnTheWindowIsRefusedAndSaidOnStderr) {
  TempFolder folder;
  fs::create_directories(folder.path() + "/config/longhaul");
  const std::string settings = folder.path() + "/config/longhaul/settings.json";
  const std::string pipe = folder.path() + "/save.txt";
  // Nothing opens either pipe for writing, so a plain blocking open for reading would wait for
  // good: a regression here shows up as a test that hangs, not as a failed check.
  ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const WindowRun run = Play(folder, {Cmd(2, {{"cmd", "drop"}, {"file", pipe}}), Tap(3, "OK")}, 5, "pipes");
  ASSERT_EQ(run.rc, 0) << run.out;
  EXPECT_NE(run.out.find("Settings file " + settings + " cannot be read (it is a pipe, not a regular file); using the default settings"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("A dropped file was not read: " + pipe + ": it is a pipe, not a regular file"), std::string::npos)
      << run.out;
}

TEST(WindowSaves, CopySaveWarnsWhenAFileCouldNotBeReadAtStart) {
  TempFolder folder;
  // Run only so that a save exists to be damaged; the distance itself is not checked.
  const WindowRun first = Play(folder, {Set(1, "ModelStuff._distance", 725)}, 3);
  ASSERT_EQ(first.rc, 0) << first.out;
  // Replaces the contents of one save file and leaves the others readable, so the start has just
  // the ship to report.
  std::ofstream(first.data + "/userDataStuffSave", std::ios::trunc) << "damaged";
  // The start says so first, on a card that "Go on" closes.
  const WindowRun run = Play(folder, {Tap(1, "Go on"), Click(1, "OfflineManager.HideOfflineMenu"), Click(2, "SettingsPanel.Open"),
                                      Tap(3, "Copy save")},
                             5, "copy");
  ASSERT_EQ(run.rc, 0) << run.out;
  EXPECT_NE(run.out.find("Part of your game could not be read: SHIP. The damaged file was kept as userDataStuffSave.unreadable."),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("The copied save warns: its ship could not be read at start"), std::string::npos) << run.out;
}

TEST(WindowSaves, LeapRegretItAndRestoreThePointFromBeforeTheLeap) {
  TempFolder folder;
  // The two steps that swap the game, the leap confirmed in frame 5 and the restore in frame 12,
  // are each followed by a three-frame wait and another closing of the offline menu before the
  // script goes on.
  const WindowRun run = Play(folder,
                       {Click(1, "OfflineManager.HideOfflineMenu"), Set(1, "ModelStuff._distance", 6e7),
                        Set(1, "ModelMoney._money", 4321), Click(2, "UIHandler.OpenRL"), Click(3, "UIHandler.QJTab"),
                        Click(4, "PrestigeHandler.buttonPrestige"), Click(5, "ConfirmDialog.confirmButton"),
                        Click(8, "OfflineManager.HideOfflineMenu"), Click(9, "SettingsPanel.Open"),
                        Tap(10, "Restore points"), Tap(11, "Restore point 1"), Tap(12, "Restore"),
                        Click(15, "OfflineManager.HideOfflineMenu")},
                       18);
  ASSERT_EQ(run.rc, 0) << run.out;
  EXPECT_EQ(run.out.find("was refused"), std::string::npos) << run.out;
  const json dump = Dump(run.data);
  ASSERT_TRUE(dump.is_object()) << run.out;
  EXPECT_GE(dump["ModelStuff"]["_distance"].get<double>(), 6e7) << "the voyage from before the leap is back";
  EXPECT_GE(dump["ModelMoney"]["_money"].get<double>(), 4321);
  // Restoring leaves a point of its own beside the leap's.
  const auto points = PointsIn(folder.path() + "/state");
  EXPECT_TRUE(HasPoint(points, "leap") && HasPoint(points, "restore")) << ::testing::PrintToString(points);
}

TEST(WindowSaves, TheNotationAndTheQuestionBeforeAPrestigeAreAppliedAtStartAndFollowedIntoTheSettings) {
  TempFolder folder;
  const std::string settings = folder.path() + "/config/longhaul/settings.json";
  fs::create_directories(fs::path(settings).parent_path());
  std::ofstream(settings) << R"({"notation": "scientific", "askBeforePrestige": false})";
  // Reads the file anew at each call, so the checks after the second run see what that run wrote.
  auto read = [&] { return json::parse(ReadFile(settings), nullptr, false); };

  // Had the start not applied them, the window would follow the game's defaults into the file.
  WindowRun run = Play(folder, {Click(1, "OfflineManager.HideOfflineMenu"), Click(2, "SettingsPanel.Open"), Tap(4, "Numbers")}, 6);
  ASSERT_EQ(run.rc, 0) << run.out;
  // One tap moves "scientific" on to "engineering"; a start that ignored the file would have
  // stepped from another notation.
  EXPECT_EQ(read()["notation"], "engineering") << run.out;
  EXPECT_EQ(read()["askBeforePrestige"], false);
  EXPECT_EQ(read()["askBeforeLeap"], false) << "the one switch of an old file meant the leap too";

  // Only the prestige question is switched on, so the leap's must still be false afterwards. The
  // tap starts from the stored "engineering" and gives "letters".
  run = Play(folder, {Cmd(1, {{"cmd", "settings"}, {"askBeforePrestige", true}}), Click(2, "SettingsPanel.Open"),
                      Tap(3, "Numbers")},
             5, "again");
  ASSERT_EQ(run.rc, 0) << run.out;
  EXPECT_EQ(read()["notation"], "letters");
  EXPECT_EQ(read()["askBeforePrestige"], true) << "what the game's dialog or the console sets is kept too";
  EXPECT_EQ(read()["askBeforeLeap"], false);
}

// The save folder holds the game and nothing else: F12's pictures go to the pictures folder,
// the log to the state folder.
TEST(WindowSaves, AScreenshotGoesToThePicturesFolderAndTheLogToTheStateFolder) {
  TempFolder folder;
  // A picture already taken in this second (and the next few, for a slow run) stays as it is:
  // the new one takes the next free name.
  const std::string album = folder.path() + "/pictures/Long Haul";
  fs::create_directories(album);
  const std::time_t now = std::time(nullptr);
  // Takes the plain names for this second and the four after it. The picture must be taken within
  // that span: later, its plain name would be free and no "-2" file would appear.
  for (std::time_t t = now; t < now + 5; ++t) {
    char name[64];
    std::strftime(name, sizeof name, "longhaul-%Y%m%d-%H%M%S.png", std::localtime(&t));
    std::ofstream(album + "/" + name) << "earlier";
  }
  const WindowRun run = Play(folder, {Cmd(2, {{"cmd", "key"}, {"name", "F12"}})}, 5);
  ASSERT_EQ(run.rc, 0) << run.out;
  std::vector<std::string> pictures;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(album, ec)) {
    // A plain name ends in a dash and six digits of time, so it cannot be mistaken for one ending
    // in "-2.png". Whatever lacks that ending must be an earlier picture, still untouched.
    if (entry.path().filename().string().ends_with("-2.png")) pictures.push_back(entry.path().filename().string());
    else EXPECT_EQ(ReadFile(entry.path().string()), "earlier") << entry.path();
  }
  ASSERT_EQ(pictures.size(), 1u) << run.out;
  EXPECT_TRUE(pictures[0].starts_with("longhaul-")) << pictures[0];
  EXPECT_NE(ReadFile(folder.path() + "/state/longhaul.log").find("Screenshot saved to " + folder.path() + "/pictures/Long Haul/"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(run.data + "/longhaul.log"));
  EXPECT_FALSE(fs::exists(run.data + "/screenshots"));
}

// Links planted in the player's folders, at every name the window writes besides the save: the
// settings file and its old temporary, the log, the copied save's temporaries and the next
// screenshots' names. None is followed: the files they point at stay as they were, nothing is
// made where they lead, and each file the game writes is a file of its own.
TEST(WindowSaves, NoLinkPlantedAtANameTheWindowWritesIsFollowed) {
  TempFolder folder;
  const std::string outside = folder.path() + "/outside";
  fs::create_directories(outside);
  const std::string victim = outside + "/victim";
  std::ofstream(victim) << "precious";
  const std::string config = folder.path() + "/config/longhaul", state = folder.path() + "/state",
                    album = folder.path() + "/pictures/Long Haul";
  // The folders must exist before links can be made in them.
  for (const std::string& dir : {config, state, album}) fs::create_directories(dir);
  std::vector<std::pair<std::string, std::string>> links{{config + "/settings.json.tmp", victim},
                                                         {config + "/settings.json", victim},
                                                         {state + "/longhaul.log", victim}};
  const std::time_t now = std::time(nullptr);
  // The names hold the time to the second, so eight seconds' worth are planted to cover a slow
  // start; with the three fixed names that makes 19 links.
  for (std::time_t t = now; t < now + 8; ++t) {
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&t));
    links.emplace_back(folder.path() + "/longhaul-save-" + stamp + ".txt.tmp", victim);
    // Dangling: the picture would be made outside the pictures folder.
    links.emplace_back(album + "/longhaul-" + stamp + ".png", outside + "/made-" + stamp + ".png");
  }
  // The target comes first and the link's own path second, the reverse of the order in each pair.
  for (const auto& [at, to] : links) fs::create_symlink(to, at);

  // Each step leads to a write at a planted name: M changes a setting, F12 takes a picture, and
  // "Copy save" writes the text file.
  const WindowRun run = Play(folder,
                             {Cmd(1, {{"cmd", "key"}, {"name", "M"}}), Cmd(2, {{"cmd", "key"}, {"name", "F12"}}),
                              Click(3, "OfflineManager.HideOfflineMenu"), Click(3, "SettingsPanel.Open"), Tap(4, "Copy save")},
                             6);
  ASSERT_EQ(run.rc, 0) << run.out;
  EXPECT_EQ(ReadFile(victim), "precious");
  std::vector<std::string> madeOutside;
  for (const auto& entry : fs::directory_iterator(outside)) madeOutside.push_back(entry.path().filename().string());
  // A dangling link that was followed would show up here as a made- file next to the victim.
  EXPECT_EQ(madeOutside, std::vector<std::string>{"victim"});
  for (const std::string& file : {config + "/settings.json", state + "/longhaul.log"}) {
    // symlink_status looks at the entry itself; status would follow a link left in place and
    // report the regular file behind it.
    EXPECT_EQ(fs::symlink_status(file).type(), fs::file_type::regular) << file;
  }
  // Shows that the settings were really written, since an untouched victim alone would also fit a
  // run that wrote nothing.
  EXPECT_NE(ReadFile(config + "/settings.json").find("\"muted\": true"), std::string::npos);
  EXPECT_NE(ReadFile(state + "/longhaul.log").find("Screenshot saved to " + album), std::string::npos);
  int copies = 0, pictures = 0;
  // The planted names end in ".txt.tmp", whose extension is ".tmp", so only a finished copy is
  // counted.
  for (const auto& entry : fs::directory_iterator(folder.path()))
    if (entry.path().extension() == ".txt" && fs::symlink_status(entry.path()).type() == fs::file_type::regular) ++copies;
  for (const auto& entry : fs::directory_iterator(album))
    if (fs::symlink_status(entry.path()).type() == fs::file_type::regular) ++pictures;
  EXPECT_EQ(copies, 1) << run.out;
  EXPECT_EQ(pictures, 1) << run.out;
}

}  // namespace
}  // namespace longhaul::testing
