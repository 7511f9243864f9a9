/*
 * Checks the state file on a real disk in one chain of steps, each starting from what the step
 * before left in the folder. Only permissions, links and directory entries that the file system
 * itself reports are compared.
 */
#include "sync/desktop/StateFile.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/TempFolder.h"

namespace longhaul::sync {
namespace {

namespace fs = std::filesystem;

TEST(StateFileTest, KeepsTheTokenForThePlayerAloneAndNeverWritesThroughALink) {
  engine::TempFolder folder("longhaul-sync-state");
  StateFile file(folder.path() + "/state");
  EXPECT_FALSE(file.Load().has_value());
  file.Save(R"({"token":"secret"})");
  ASSERT_EQ(file.Load().value(), R"({"token":"secret"})");
  struct stat st {};
  ASSERT_EQ(::stat(file.path().c_str(), &st), 0);
  // The mask drops the file type bits of st_mode, leaving owner read and write as the only
  // permissions allowed.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A link put in the file's place is neither read nor written through.
  const std::string elsewhere = folder.path() + "/elsewhere";
  { std::ofstream(elsewhere) << "the player's own file"; }
  fs::remove(file.path());
  fs::create_symlink(elsewhere, file.path());
  EXPECT_THROW(file.Load(), std::runtime_error);
  // Unlike Load, Save must succeed here by replacing the link itself, which the three checks below
  // prove.
  file.Save(R"({"token":"again"})");
  std::ifstream in(elsewhere);
  std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "the player's own file");
  EXPECT_FALSE(fs::is_symlink(file.path()));
  EXPECT_EQ(file.Load().value(), R"({"token":"again"})");
  file.Erase();
  EXPECT_FALSE(file.Load().has_value());
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path() + "/state"), fs::directory_iterator{}), 0)
      << "no temporary file is left behind";
}

}  // namespace
}  // namespace longhaul::sync
