/*
 * Checks that BoundedFile reads a file only within the size its caller allows, and that it tells a
 * missing file from a refused one. Each test works in its own temporary folder, made in the
 * constructor and removed in the destructor.
 */
#include "engine/BoundedFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/HostileFiles.h"

namespace longhaul::engine {
namespace {

namespace fs = std::filesystem;
using Status = BoundedFile::ReadResult::Status;

class BoundedFileTest : public ::testing::Test {
 protected:
  BoundedFileTest() {
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char name[] = "/tmp/longhaul-bounded-XXXXXX";
    folder_ = ::mkdtemp(name);
  }
  ~BoundedFileTest() override {
    // With an error code remove_all reports a failure instead of throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  std::string folder_;
};

TEST_F(BoundedFileTest, AFileWithinTheBoundIsReadWholeAndAMissingOneIsMissing) {
  std::ofstream(Path("small")) << "hello";
  // The bound is inclusive: five bytes fit a bound of 5 and fail one of 4.
  const auto read = BoundedFile::ReadText(Path("small"), 5);
  EXPECT_EQ(read.status, Status::Read);
  EXPECT_EQ(read.text, "hello");
  EXPECT_EQ(BoundedFile::ReadText(Path("small"), 4).status, Status::Failed);
  EXPECT_EQ(BoundedFile::Read(Path("absent"), 5).status, Status::Missing);
  EXPECT_EQ(BoundedFile::Read(Path("small/below"), 5).status, Status::Missing);
}

// None of these is opened for reading; each is refused at once with what it is.
TEST_F(BoundedFileTest, APipeADeviceAFolderOrAHugeFileIsRefusedWithoutWaiting) {
  // Matched by index with HostileFiles(), so both must keep the same order and length.
  const char* said[] = {"the file has 1073741824 bytes or more, more than the 65536 a file of its kind can hold",
                        "it is a pipe, not a regular file", "it is a device, not a regular file",
                        "it is a folder, not a regular file"};
  std::size_t i = 0;
  for (const testing::HostileFile& hostile : testing::HostileFiles()) {
    const std::string path = Path(std::to_string(i));
    hostile.make(path);
    const BoundedFile::ReadResult read = BoundedFile::Read(path, 64 * 1024);
    EXPECT_EQ(read.status, Status::Failed) << hostile.name;
    EXPECT_TRUE(read.bytes.empty()) << hostile.name;
    EXPECT_EQ(read.error, said[i]) << hostile.name;
    ++i;
  }
}

}  // namespace
}  // namespace longhaul::engine
