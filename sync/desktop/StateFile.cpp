/*
 * Keeps the state text in one small file through POSIX calls. Load reports an absent file as no
 * state and checks what it opened before reading it. Save completes a new file beside the old one
 * and then renames it into place, so a write that fails leaves the previous state as it was.
 */
#include "sync/desktop/StateFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace longhaul::sync {

namespace {

std::string Why(const std::string& what) { return what + ": " + std::strerror(errno); }

// Owns a descriptor and closes it on every way out, exceptions included; a negative one, from a
// failed open, is left alone.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

}  // namespace

StateFile::StateFile(std::string stateFolder) : folder_(std::move(stateFolder)) {}

std::string StateFile::path() const { return folder_ + "/" + kName; }

std::optional<std::string> StateFile::Load() {
  // O_NONBLOCK keeps the open from hanging on a named pipe, which the regular-file test then
  // refuses.
  Fd fd(::open(path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    throw std::runtime_error(Why("cannot open " + path()));
  }
  struct stat st {};
  // Asked of the open descriptor, not the path, so the file checked is the file read.
  if (::fstat(fd.get(), &st) != 0) throw std::runtime_error(Why("cannot read " + path()));
  if (!S_ISREG(st.st_mode)) throw std::runtime_error(path() + " is not a regular file");
  if (static_cast<std::size_t>(st.st_size) > kMaxBytes) throw std::runtime_error(path() + " is too large to be a sync state");
  std::string text(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd.get(), text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::runtime_error(Why("cannot read " + path()));
    // The file shrank since fstat; the text is cut to what was read.
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  text.resize(got);
  return text;
}

void StateFile::Save(const std::string& text) {
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (ec) throw std::runtime_error("cannot create " + folder_ + ": " + ec.message());
  static unsigned counter = 0;
  // In the same folder, since rename cannot cross file systems. The process id and the counter
  // keep names apart, as O_EXCL fails on one that exists.
  const std::string temp = path() + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(++counter);
  Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (fd.get() < 0) throw std::runtime_error(Why("cannot create " + temp));
  std::size_t put = 0;
  while (put < text.size()) {
    const ssize_t n = ::write(fd.get(), text.data() + put, text.size() - put);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Taken before unlink, which may overwrite errno.
      const std::string why = Why("cannot write " + temp);
      ::unlink(temp.c_str());
      throw std::runtime_error(why);
    }
    put += static_cast<std::size_t>(n);
  }
  // A delayed write error can surface as late as close, so its result counts too. release() keeps
  // the destructor from closing the descriptor twice.
  if (::fsync(fd.get()) != 0 || ::close(fd.release()) != 0) {
    const std::string why = Why("cannot flush " + temp);
    ::unlink(temp.c_str());
    throw std::runtime_error(why);
  }
  // rename replaces a link at the target itself, never the file it points to.
  if (::rename(temp.c_str(), path().c_str()) != 0) {
    const std::string why = Why("cannot replace " + path());
    ::unlink(temp.c_str());
    throw std::runtime_error(why);
  }
  // Flushing the folder helps the rename itself survive a power cut. A failure is ignored because
  // the new state is already in place.
  Fd dir(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
}

void StateFile::Erase() {
  if (::unlink(path().c_str()) != 0 && errno != ENOENT) throw std::runtime_error(Why("cannot remove " + path()));
}

}  // namespace longhaul::sync
