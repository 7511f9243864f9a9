#include "engine/BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/FileHandle.h"

namespace longhaul::engine {

namespace {

std::string Reason(int error) { return std::strerror(error); }

std::string KindName(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

}  // namespace

BoundedFile::ReadResult BoundedFile::Read(const std::string& path, std::size_t maxBytes) {
  ReadResult result;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    // A folder on the way that is a file means there is no such file either.
    if (errno == ENOENT || errno == ENOTDIR) return result;
    result.status = ReadResult::Status::Failed;
    result.error = "cannot inspect the file: " + Reason(errno);
    return result;
  }
  result.status = ReadResult::Status::Failed;
  // Opening a device or a pipe can wait forever or read forever, so they are never opened.
  if (!S_ISREG(st.st_mode)) {
    result.error = "it is " + KindName(st.st_mode) + ", not a regular file";
    return result;
  }
  FileHandle fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      result.status = ReadResult::Status::Missing;
      return result;
    }
    result.error = "cannot open the file: " + Reason(errno);
    return result;
  }
  if (::fstat(fd.get(), &st) != 0) {
    result.error = "cannot inspect the file: " + Reason(errno);
    return result;
  }
  if (!S_ISREG(st.st_mode)) {
    result.error = "it is " + KindName(st.st_mode) + ", not a regular file";
    return result;
  }
  const auto tooLarge = [&](std::uintmax_t size) {
    result.error = "the file has " + std::to_string(size) + " bytes or more, more than the " +
                   std::to_string(maxBytes) + " a file of its kind can hold";
    return result;
  };
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return tooLarge(static_cast<std::uintmax_t>(st.st_size));
  // Read to the end rather than to the size seen, with the bound kept, so a file that grows
  // while it is read cannot pull more than maxBytes into memory.
  std::vector<std::uint8_t> bytes(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), maxBytes) + 1);
  std::size_t got = 0;
  for (;;) {
    if (got == bytes.size()) {
      if (bytes.size() > maxBytes) return tooLarge(bytes.size());
      bytes.resize(std::min(bytes.size() * 2, maxBytes + 1));
    }
    const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      result.error = "cannot read the file: " + Reason(errno);
      return result;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  result.status = ReadResult::Status::Read;
  result.bytes = std::move(bytes);
  return result;
}

BoundedFile::TextResult BoundedFile::ReadText(const std::string& path, std::size_t maxBytes) {
  ReadResult read = Read(path, maxBytes);
  TextResult out;
  out.status = read.status;
  out.error = std::move(read.error);
  out.text.assign(read.bytes.begin(), read.bytes.end());
  return out;
}

}  // namespace longhaul::engine
