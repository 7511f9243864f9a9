// Runs the built longhaul-save binary on prepared folders, as a player or supporter would.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "tests/support/SceneSession.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// exitCode stays -1 when the tool did not exit by itself or was never started, so a test that
// expects 0 or 1 fails in both cases.
struct Result {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Makes one shell word of any text. A quote inside closes the quoted part, is escaped by itself
// and opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Binary mode, because the tests compare saves byte for byte. A file that cannot be opened comes
// back as an empty string, not as an error.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test gets a new fixture and so two empty folders of its own: folder_ is the save folder
// under test, and scratch_ takes captured output, dumps and restore points, so that none of these
// lie among the saves.
class SaveToolTest : public ::testing::Test {
 protected:
  // env: assignments put before the command, e.g. "LONGHAUL_DATA_DIR=/x".
  Result Run(const std::vector<std::string>& args, const std::string& env = "") {
#ifdef LONGHAUL_SAVE_TOOL
    // env goes in unquoted, since it may hold several assignments; a caller has to Quote a value
    // that may contain blanks.
    std::string command = env.empty() ? "" : "env " + env + " ";
    command += Quote(LONGHAUL_SAVE_TOOL);
    for (const std::string& a : args) command += " " + Quote(a);
    // Every Run overwrites the same two files. Result holds copies of their text, so an earlier
    // result stays valid after a later run.
    const fs::path out = fs::path(scratch_.path()) / "out", err = fs::path(scratch_.path()) / "err";
    command += " >" + Quote(out.string()) + " 2>" + Quote(err.string());
    const int status = std::system(command.c_str());
    // A tool killed by a signal gives -1, or the shell's own code above 128, and so cannot pass
    // for the 1 of an orderly refusal.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
#else
    ADD_FAILURE() << "the path of longhaul-save is not known to this test build";
    (void)args;
    (void)env;
    return {};
#endif
  }

  std::string dir() const { return folder_.path(); }
  // Takes the part of the name after the common prefix: File("StuffSave") is userDataStuffSave.
  fs::path File(const std::string& name) const { return fs::path(dir()) / ("userData" + name); }

  // A folder as the game leaves it, with a little progress.
  void SaveAGame() {
    longhaul::testing::SceneSession::Options options;
    options.dataDir = dir();
    // The session is local, so the game is gone before a test runs the tool on its folder.
    longhaul::testing::SceneSession game(options);
    game.Frames(1);
    // Not a default, so a test that reads 4321.5 back knows that the value came from the file.
    game.Set("ModelMoney._money", 4321.5);
    game.App("pause");
  }

  longhaul::testing::TempFolder folder_;
  longhaul::testing::TempFolder scratch_;
};

TEST_F(SaveToolTest, DumpShowsTheFiveRecordsAndWhyAFileIsUnreadable) {
  SaveAGame();
  fs::resize_file(File("GAME_FILE_SAVE_MONEY"), 640);  // three bytes into _money
  const Result r = Run({"dump", dir()});
  // dump answers 0 even with an unreadable file and tells of it in "files"; only check turns that
  // into an exit code.
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const json dump = json::parse(r.out);
  // The cut file must not cost the dump its record: ModelMoney is still there, filled with
  // defaults.
  for (const char* record : {"ModelMoney", "ModelPrestige", "ModelOffline", "ModelUpgrades", "ModelStuff"})
    EXPECT_TRUE(dump.contains(record)) << record;
  EXPECT_EQ(dump["ModelPrestige"]["_prestigeMult"], 1);
  EXPECT_EQ(dump["files"]["ModelMoney"]["status"], "unreadable");
  // Two findings are joined here: the size differs from what the last save wrote (678 - 640 = 38
  // bytes are gone), and the place where decoding ran out of bytes.
  EXPECT_EQ(dump["files"]["ModelMoney"]["reason"],
            "it has 640 bytes where the last save wrote 678, so it was changed from outside the game: stream ends "
            "inside member _money");
  EXPECT_EQ(dump["files"]["ModelStuff"]["status"], "read");
  EXPECT_EQ(dump["ModelMoney"]["_money"], 0);  // the defaults the game would start from
}

TEST_F(SaveToolTest, CheckExitsOneWhenAPresentFileIsUnreadable) {
  Result r = Run({"check", dir()});  // nothing saved yet: every file missing
  // A missing file is no failure, or a folder without a game in it could not pass the check.
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("userDataStuffSave: missing\n"), std::string::npos) << r.out;
  SaveAGame();
  r = Run({"check", dir()});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  std::ofstream(File("OfflineSave"), std::ios::trunc) << "garbage";
  r = Run({"check", dir()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("userDataOfflineSave: unreadable: "), std::string::npos) << r.out;
  // The newline straight after "read" also shows that no note about an interrupted save follows.
  // One bad file must not keep the others from being reported.
  EXPECT_NE(r.out.find("userDataGAME_FILE_SAVE_MONEY: read\n"), std::string::npos) << r.out;

  // A damaged manifest is no longer any help to the game's checks of the files: said, not passed over.
  SaveAGame();
  // The new save has to have replaced the garbage in OfflineSave first; otherwise the exit code 1
  // below could come from that file and not from the manifest.
  ASSERT_EQ(Run({"check", dir()}).exitCode, 0);
  // Appending leaves the whole manifest in front, so the decoder has to notice the surplus bytes
  // and cannot stop at the end of the good part.
  std::ofstream(fs::path(dir()) / "userData.manifest", std::ios::app) << "garbage";
  r = Run({"check", dir()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("userData.manifest: unreadable: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("userDataStuffSave: read\n"), std::string::npos) << r.out;
}

TEST_F(SaveToolTest, PipesDevicesAndFoldersInASlotAreReportedWithoutBeingOpened) {
  SaveAGame();
  // mkfifo, create_symlink and create_directory need a free name, hence a remove before each.
  fs::remove(File("OfflineSave"));
  ASSERT_EQ(::mkfifo(File("OfflineSave").c_str(), 0600), 0);  // an open for reading would wait for ever
  fs::remove(File("PrestigeSave"));
  fs::create_symlink("/dev/zero", File("PrestigeSave"));  // a read would never end
  fs::remove(File("StuffSave"));
  fs::create_directory(File("StuffSave"));
  // That this call returns at all is half of the test: opening the pipe or reading the device
  // would hang it.
  const Result r = Run({"check", dir()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("userDataOfflineSave: unreadable: it is a pipe, not a regular file\n"), std::string::npos) << r.out;
  // The slot holds a symbolic link, yet the message names the device, so the kind is taken from
  // the link's target.
  EXPECT_NE(r.out.find("userDataPrestigeSave: unreadable: it is a device, not a regular file\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("userDataStuffSave: unreadable: it is a folder, not a regular file\n"), std::string::npos) << r.out;
  const json dump = json::parse(Run({"dump", dir()}).out);
  EXPECT_EQ(dump["files"]["ModelOffline"]["status"], "unreadable");
  // The money slot is still an ordinary file, and its record is read as usual beside three
  // unusable ones.
  EXPECT_EQ(dump["ModelMoney"]["_money"], 4321.5);
  // The other slots stay editable; writing all five is refused while a folder takes one place.
  const Result set = Run({"set", dir(), "ModelMoney._money", "5"});
  EXPECT_EQ(set.exitCode, 0) << set.err;
  const std::string exported = (fs::path(scratch_.path()) / "d.json").string();
  // Exporting works in this state because the dump carries defaults for the unreadable records.
  // That gives a complete file, so the refusal below is due to the folder and not to the dump.
  ASSERT_EQ(Run({"export", dir(), exported}).exitCode, 0);
  const std::string moneyBefore = Slurp(File("GAME_FILE_SAVE_MONEY"));
  const Result import = Run({"import", dir(), exported});
  EXPECT_EQ(import.exitCode, 1);
  EXPECT_NE(import.err.find("userDataStuffSave: a folder is in the place of the file"), std::string::npos) << import.err;
  EXPECT_EQ(Slurp(File("GAME_FILE_SAVE_MONEY")), moneyBefore);
}

TEST_F(SaveToolTest, SetRewritesOneFieldAndRefusesWhatItCannotDoSafely) {
  SaveAGame();
  Result r = Run({"set", dir(), "ModelPrestige._moneyStolen", "1600000"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The exact size pins the layout of the record on disk; a change in how its fields are written
  // shows up here.
  EXPECT_EQ(fs::file_size(File("PrestigeSave")), 237u);
  EXPECT_EQ(json::parse(Run({"dump", dir()}).out)["ModelPrestige"]["_moneyStolen"], 1600000);
  // The text begins like the number 2026 but is not JSON as a whole, so it has to arrive as a
  // string, complete and without quotes.
  r = Run({"set", dir(), "ModelOffline._dateTime", "2026-12-24 18:00:00Z"});  // bare text
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(json::parse(Run({"dump", dir()}).out)["ModelOffline"]["_dateTime"], "2026-12-24 18:00:00Z");

  struct Refused {
    std::vector<std::string> args;
    std::string message;
  };
  // Unknown names must be repeated in full, while the last two cases, a fraction for a whole
  // number and a word for a flag, only have to name the field.
  const std::vector<Refused> refused{
      {{"set", dir(), "ModelPrestige._nothing", "1"}, "unknown field ModelPrestige._nothing"},
      {{"set", dir(), "ModelNothing._level", "1"}, "unknown record ModelNothing"},
      {{"set", dir(), "ModelPrestige._level", "1.5"}, "_level"},
      {{"set", dir(), "ModelStuff._missionActive", "yes"}, "_missionActive"},
  };
  // Taken after the accepted change to _moneyStolen, so the comparison below covers the refused
  // commands alone.
  const std::string before = Slurp(File("PrestigeSave"));
  for (const Refused& c : refused) {
    r = Run(c.args);
    EXPECT_EQ(r.exitCode, 1) << c.args[2];
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_EQ(Slurp(File("PrestigeSave")), before);

  std::ofstream(File("StuffSave"), std::ios::trunc) << "x";
  // The file holds all the fields of its record. Rewriting it for _fuel needs the others too, and
  // one byte cannot supply them, so the tool must refuse and leave the "x" as it is.
  r = Run({"set", dir(), "ModelStuff._fuel", "3"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("unreadable"), std::string::npos) << r.err;
  EXPECT_EQ(Slurp(File("StuffSave")), "x");
}

TEST_F(SaveToolTest, DeepValuesAndOutOfRangeNumbersAreRefusedAndListValuesReachTheField) {
  SaveAGame();
  const std::string before = Slurp(File("GAME_FILE_SAVE_MONEY"));
  // Printing or copying these used to recurse once per level until the process died.
  const std::string deep = std::string(60000, '[') + std::string(60000, ']');
  // The value has 120,000 characters. The shell gets the whole command line as one argument, and
  // Linux limits a single argument to 128 KiB, so a much deeper value would fail before the tool
  // started.
  Result r = Run({"set", dir(), "ModelMoney._money", deep});
  EXPECT_EQ(r.exitCode, 1);
  // Only the start of the error text is printed on failure, in case it repeats the huge value.
  EXPECT_NE(r.err.find("nests deeper than 32 levels"), std::string::npos) << r.err.substr(0, 200);
  // Spliced in as text: printing the deep value here would recurse as deeply as the tool did.
  std::string dumpText = json::parse(Run({"dump", dir()}).out).dump();
  // dump() without arguments puts no blank after the colon, so the value starts right behind the 9
  // characters of "_money":. It is taken to run to the next comma, which holds as long as it is a
  // plain number with another member after it.
  const std::size_t money = dumpText.find("\"_money\":") + 9;
  dumpText.replace(money, dumpText.find(',', money) - money, deep);
  const fs::path deepDump = fs::path(scratch_.path()) / "deep.json";
  // The unnamed stream is destroyed at the end of the statement, which writes the file out before
  // the tool opens it.
  std::ofstream(deepDump) << dumpText;
  r = Run({"import", dir(), deepDump.string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("nests deeper than 32 levels"), std::string::npos) << r.err.substr(0, 200);

  // This is 2^64 - 1, which the JSON parser still accepts as an unsigned number. Converted to a
  // signed 64-bit field without a check it would become -1.
  r = Run({"set", dir(), "ModelMoney._currentGoal", "18446744073709551615"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("beyond the range"), std::string::npos) << r.err;
  // One comparison covers all three refusals, the two deep values and the number out of range.
  EXPECT_EQ(Slurp(File("GAME_FILE_SAVE_MONEY")), before);

  // A JSON list is the field's value, not a list of arguments.
  r = Run({"set", dir(), "ModelUpgrades._upgradeLevels", "[1,2,3,4,5,6]"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(json::parse(Run({"dump", dir()}).out)["ModelUpgrades"]["_upgradeLevels"], json::parse("[1,2,3,4,5,6]"));
  // _money takes a single number. The message has to show both pairs of brackets, which proves
  // that the command line did not strip or split the value on its way.
  r = Run({"set", dir(), "ModelMoney._money", "[[1]]"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("not [[1]]"), std::string::npos) << r.err;
}

TEST_F(SaveToolTest, ExportThenImportGivesTheSameFilesByteForByte) {
  SaveAGame();
  const std::string json1 = (fs::path(scratch_.path()) / "a.json").string();
  ASSERT_EQ(Run({"export", dir(), json1}).exitCode, 0);
  // Filled in the order of the list of names; the loop further down walks the same list and finds
  // each file's bytes by position.
  std::vector<std::string> before;
  for (const char* f : {"GAME_FILE_SAVE_MONEY", "PrestigeSave", "OfflineSave", "UpgradesSave", "StuffSave"})
    before.push_back(Slurp(File(f)));

  longhaul::testing::TempFolder other;
  // The target is empty, so the import has to create all five files. Equal bytes also mean that
  // numbers survive the way through JSON text without rounding.
  ASSERT_EQ(Run({"import", other.path(), json1}).exitCode, 0);
  int i = 0;
  for (const char* f : {"GAME_FILE_SAVE_MONEY", "PrestigeSave", "OfflineSave", "UpgradesSave", "StuffSave"})
    EXPECT_EQ(Slurp(fs::path(other.path()) / (std::string("userData") + f)), before[static_cast<std::size_t>(i++)]) << f;
}

TEST_F(SaveToolTest, ImportRefusesABadDumpNamingTheKeyAndWritesNothing) {
  SaveAGame();
  const json good = json::parse(Run({"dump", dir()}).out);
  struct Case {
    const char* name;
    json dump;
    std::string message;
  };
  // Every case starts as a copy of the same good dump and gets one defect below, by index; the
  // order here and the numbers there must be kept in step.
  std::vector<Case> cases{{"unknown record", good, "unknown record ModelCar"},
                          {"unknown field", good, "unknown field ModelMoney._wings"},
                          {"wrong type", good, "_currentGoal"},
                          {"missing record", good, "missing record ModelStuff"},
                          {"missing field", good, "missing field ModelPrestige._level"},
                          {"array of text", good, "_upgradeLevels"}};
  cases[0].dump["ModelCar"] = json::object();
  cases[1].dump["ModelMoney"]["_wings"] = 2;
  cases[2].dump["ModelMoney"]["_currentGoal"] = "three";
  cases[3].dump.erase("ModelStuff");
  cases[4].dump["ModelPrestige"].erase("_level");
  cases[5].dump["ModelUpgrades"]["_upgradeLevels"] = json::array({"a"});
  // Money and prestige change in every case, so a partial write would show.
  const std::string moneyBefore = Slurp(File("GAME_FILE_SAVE_MONEY"));
  for (Case& c : cases) {
    c.dump["ModelMoney"]["_money"] = 1;
    const fs::path path = fs::path(scratch_.path()) / "bad.json";
    std::ofstream(path, std::ios::trunc) << c.dump.dump();
    const Result r = Run({"import", dir(), path.string()});
    EXPECT_EQ(r.exitCode, 1) << c.name;
    // The message must name the offending key, since a dump holds too many fields to search by
    // hand.
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
    EXPECT_EQ(Slurp(File("GAME_FILE_SAVE_MONEY")), moneyBefore) << c.name;
  }
  // The file does not exist, so this is refused while reading the dump, before its contents
  // matter.
  const Result notJson = Run({"import", dir(), (fs::path(scratch_.path()) / "missing.json").string()});
  EXPECT_EQ(notJson.exitCode, 1);
  EXPECT_NE(notJson.err.find("cannot open"), std::string::npos) << notJson.err;
}

TEST_F(SaveToolTest, FolderDefaultsToTheGameRuleAndEveryCommandHasHelp) {
  SaveAGame();
  // With two arguments there is no DIR, so the folder can only come from the environment variable.
  // It is quoted here because Run passes env on as it stands.
  Result r = Run({"set", "ModelMoney._money", "7"}, "LONGHAUL_DATA_DIR=" + Quote(dir()));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Reads back by another route, the option in front of the command, to show that the value landed
  // in this folder.
  EXPECT_EQ(json::parse(Run({"--data-dir", dir(), "dump"}).out)["ModelMoney"]["_money"], 7);
  for (const char* command : {"dump", "check", "set", "import", "export"}) {
    // Works without the arguments that set, import and export require, because CLI11 answers
    // --help before it looks for missing ones.
    r = Run({command, "--help"});
    EXPECT_EQ(r.exitCode, 0) << command;
    EXPECT_NE(r.out.find("Usage"), std::string::npos) << command << ": " << r.out;
  }
}

// Pasted, such a text once replaced a game and took its voyage to zero.
TEST_F(SaveToolTest, AFolderWithAnUnreadableFileIsExportedAsTextOnlyWhenTheDefaultsAreAskedFor) {
  SaveAGame();
  std::ofstream(File("StuffSave"), std::ios::trunc) << "damaged";
  const Result refused = Run({"export-text", dir()});
  EXPECT_EQ(refused.exitCode, 1);
  // Nothing may reach standard output on a refusal, or a redirect would leave something that looks
  // like an exported save.
  EXPECT_TRUE(refused.out.empty()) << refused.out;
  EXPECT_NE(refused.err.find("not exported: " + File("StuffSave").string() + " ("), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("--with-defaults"), std::string::npos) << refused.err;

  const Result forced = Run({"export-text", dir(), "--with-defaults"});
  EXPECT_EQ(forced.exitCode, 0) << forced.err;
  // rfind with position 0 can match only at the very start, so this asks whether the text begins
  // with LH1:.
  EXPECT_EQ(forced.out.rfind("LH1:", 0), 0u);
  EXPECT_NE(forced.err.find("the text holds the defaults in place of " + File("StuffSave").string()), std::string::npos)
      << forced.err;
  // A missing file is a new game's, as the game itself would start it.
  fs::remove(File("StuffSave"));
  // No flag is needed now: only an unreadable file blocks the export, not a missing one.
  EXPECT_EQ(Run({"export-text", dir()}).exitCode, 0);
}

TEST_F(SaveToolTest, ASaveTextCarriesTheFiveFilesByteForByteAndABadOneChangesNothing) {
  SaveAGame();
  // Keeps the restore points inside the scratch folder; without this the tool would write them to
  // the state folder of whoever runs the tests.
  const std::string state = "--state-dir=" + scratch_.path() + "/state";
  Result r = Run({state, "export-text", dir()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.out.rfind("LH1:", 0), 0u);
  const std::string text = scratch_.path() + "/save.txt";
  std::ofstream(text) << r.out;

  longhaul::testing::TempFolder other;
  // Run cannot feed standard input, from which import-text takes its text. Errors go to the same
  // err file that Run uses, so they must be looked at before the next Run.
  const auto runWithInput = [&](const std::string& input, const std::string& folder) {
    const std::string command = std::string(LONGHAUL_SAVE_TOOL) + " " + Quote(state) + " import-text " + Quote(folder) +
                                " < " + Quote(input) + " 2>" + Quote(scratch_.path() + "/err");
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  ASSERT_EQ(runWithInput(text, other.path()), 0) << Slurp(fs::path(scratch_.path()) / "err");
  for (const char* name : {"GAME_FILE_SAVE_MONEY", "PrestigeSave", "OfflineSave", "UpgradesSave", "StuffSave"})
    EXPECT_EQ(Slurp(fs::path(other.path()) / (std::string("userData") + name)), Slurp(File(name))) << name;

  const std::string bad = scratch_.path() + "/bad.txt";
  // Drops the first ten characters and puts the four of the prefix back. The text still looks like
  // the right kind but lacks six characters of its content.
  std::ofstream(bad) << "LH1:" << r.out.substr(10);
  const std::string moneyBefore = Slurp(File("GAME_FILE_SAVE_MONEY"));
  EXPECT_EQ(runWithInput(bad, dir()), 1);
  EXPECT_NE(Slurp(fs::path(scratch_.path()) / "err").find("damaged"), std::string::npos);
  EXPECT_EQ(Slurp(File("GAME_FILE_SAVE_MONEY")), moneyBefore);

  // The import kept a point of what the other folder held before; restoring it undoes the import.
  r = Run({state, "backups"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Each line starts with the name, followed by blanks.
  const std::string name = r.out.substr(0, r.out.find(' '));
  EXPECT_NE(r.out.find("  import  money 0, distance 0 m"), std::string::npos) << r.out;
  r = Run({state, "restore", name, other.path()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The target was empty before the import, so its point holds the defaults, and money goes from
  // 4321.5 back to 0.
  EXPECT_EQ(json::parse(Run({"dump", other.path()}).out)["ModelMoney"]["_money"], 0);
  EXPECT_EQ(Run({state, "restore", "no-such-point", other.path()}).exitCode, 1);
}

}  // namespace
