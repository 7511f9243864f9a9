#include "game/persistence/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

}  // namespace

std::string AtomicFile::WriteTemporary(const std::string& path, std::span<const std::uint8_t> bytes) {
  static unsigned counter = 0;
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = path + std::string(kTempMarker) + std::to_string(::getpid()) + "." +
           std::to_string(counter++);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) Throw("cannot create " + temp, errno);
  }
  if (fd < 0) throw std::runtime_error("cannot find a free temporary name beside " + path);
  Fd file(fd);
  try {
    WriteAll(file.get(), bytes.data(), bytes.size());
    if (::fsync(file.get()) != 0) Throw("cannot flush to disk", errno);
    if (file.Close() != 0) Throw("cannot close", errno);
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
  return temp;
}

void AtomicFile::Write(const std::string& path, std::span<const std::uint8_t> bytes) {
  const std::string temp = WriteTemporary(path, bytes);
  try {
    Rename(temp, path);
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
  SyncFolder(FolderOf(path));
}

void AtomicFile::Rename(const std::string& temporary, const std::string& path) {
  if (::rename(temporary.c_str(), path.c_str()) != 0) Throw("cannot replace " + path, errno);
}

void AtomicFile::SyncFolder(const std::string& folder) {
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Some file systems cannot sync a folder; the rename has happened either way.
  if (dir.get() >= 0) ::fsync(dir.get());
}

void AtomicFile::Remove(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) Throw("cannot remove " + path, errno);
}

AtomicFile::Kind AtomicFile::KindAt(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return Kind::Missing;
  if (S_ISREG(st.st_mode)) return Kind::Regular;
  if (S_ISDIR(st.st_mode)) return Kind::Folder;
  if (S_ISLNK(st.st_mode)) {
    // What a link points to decides whether it holds bytes; replacing it replaces the link.
    if (::stat(path.c_str(), &st) != 0) return Kind::Other;
    return S_ISREG(st.st_mode) ? Kind::Regular : Kind::Other;
  }
  return Kind::Other;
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

}  // namespace longhaul::services
