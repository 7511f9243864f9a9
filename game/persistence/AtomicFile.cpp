#include "game/persistence/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace longhaul::services {

namespace {

std::string Reason(int error) { return std::strerror(error); }

[[noreturn]] void Throw(const std::string& what, int error) {
  throw std::runtime_error(what + ": " + Reason(error));
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closing can report a failed write-back, so it is checked where data was written.
  int Close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

void WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      Throw("cannot write", errno);
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

void SyncFolder(const std::string& folder) {
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Some file systems cannot sync a folder; the rename has happened either way.
  if (dir.get() >= 0) ::fsync(dir.get());
}

// Writes what fill produces into a new temporary file beside path and renames it over path.
template <class Fill>
void Replace(const std::string& path, Fill fill) {
  static unsigned counter = 0;
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = path + std::string(AtomicFile::kTempMarker) + std::to_string(::getpid()) + "." +
           std::to_string(counter++);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) Throw("cannot create " + temp, errno);
  }
  if (fd < 0) throw std::runtime_error("cannot find a free temporary name beside " + path);
  Fd file(fd);
  try {
    fill(file.get());
    if (::fsync(file.get()) != 0) Throw("cannot flush to disk", errno);
    if (file.Close() != 0) Throw("cannot close", errno);
    if (::rename(temp.c_str(), path.c_str()) != 0) Throw("cannot replace the file", errno);
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
  SyncFolder(FolderOf(path));
}

}  // namespace

void AtomicFile::Write(const std::string& path, std::span<const std::uint8_t> bytes) {
  Replace(path, [&](int fd) { WriteAll(fd, bytes.data(), bytes.size()); });
}

bool AtomicFile::Copy(const std::string& source, const std::string& target) {
  Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return false;
    Throw("cannot open " + source, errno);
  }
  Replace(target, [&](int out) {
    std::uint8_t buffer[1 << 16];
    for (;;) {
      const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
      if (n < 0) {
        if (errno == EINTR) continue;
        Throw("cannot read " + source, errno);
      }
      if (n == 0) break;
      WriteAll(out, buffer, static_cast<std::size_t>(n));
    }
  });
  return true;
}

void AtomicFile::RemoveLeftovers(const std::string& folder, const std::vector<std::string>& targetNames) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    for (const std::string& target : targetNames) {
      const std::string prefix = target + std::string(kTempMarker);
      if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
          it->is_regular_file(ec)) {
        std::filesystem::remove(it->path(), ec);
        break;
      }
    }
  }
}

AtomicFile::ReadResult AtomicFile::Read(const std::string& path, std::size_t maxBytes) {
  ReadResult result;
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    // A folder on the way that is a file means there is no such file either.
    if (errno == ENOENT || errno == ENOTDIR) return result;
    result.status = ReadResult::Status::Failed;
    result.error = "cannot open the file: " + Reason(errno);
    return result;
  }
  result.status = ReadResult::Status::Failed;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    result.error = "cannot inspect the file: " + Reason(errno);
    return result;
  }
  if (!S_ISREG(st.st_mode)) {
    result.error = "it is not a regular file";
    return result;
  }
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
    result.error = "the file has " + std::to_string(st.st_size) + " bytes, more than a save file can hold";
    return result;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  while (got < bytes.size()) {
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

}  // namespace longhaul::services
