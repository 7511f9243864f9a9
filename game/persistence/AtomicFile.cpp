/*
 * Writes files so that a reader finds either the whole old content or the whole new one. Write
 * puts the bytes in a temporary file beside the target, flushes it, renames it over the target and
 * then syncs the folder; the order matters, as a rename ahead of the flush could leave the name on
 * incomplete data after a crash. The steps are also offered singly, with Unflushed owning the open
 * descriptor between writing and flushing. Failures are thrown as runtime errors, and each
 * finished step is reported to an optional hook.
 */
#include "game/persistence/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "engine/FileHandle.h"
#include "engine/SizeOptimised.h"

LONGHAUL_SIZE_OPTIMISED_BEGIN

namespace longhaul::services {

namespace {

std::string Reason(int error) { return std::strerror(error); }

[[noreturn]] void Throw(const std::string& what, int error) {
  throw std::runtime_error(what + ": " + Reason(error));
}

void WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  // One write may take only part of the bytes, so the loop moves on by what was taken. A call
  // interrupted by a signal before it wrote anything is simply repeated.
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

AtomicFile::StepHook& Hook() {
  static AtomicFile::StepHook hook = nullptr;
  return hook;
}

// Only a test watches the steps, so their names are made only then.
void Step(std::string_view verb, std::string_view path) {
  if (!Hook()) return;
  const auto slash = path.rfind('/');
  std::string step(verb);
  if (!path.empty()) step += " " + std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
  Hook()(step);
}

// For syncing the folder after a rename: "saves/a" gives "saves", "/a" gives "/", and a bare "a"
// gives ".", since an empty path cannot be opened.
std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

void AtomicFile::SetStepHook(StepHook hook) { Hook() = hook; }

AtomicFile::Unflushed::~Unflushed() {
  if (fd_ >= 0) ::close(fd_);
}

void AtomicFile::Unflushed::Flush() {
  // The descriptor moves to the local handle and fd_ becomes -1, so the destructor does not close
  // it a second time when a step below throws. A file can therefore be flushed only once.
  engine::FileHandle file(std::exchange(fd_, -1));
  if (::fsync(file.get()) != 0) Throw("cannot flush to disk", errno);
  if (file.Close() != 0) Throw("cannot close", errno);
  Step("flush", path_);
}

namespace {

// Writes bytes to the new file fd at path; on failure the file is removed and the error thrown.
AtomicFile::Unflushed Fill(std::string path, int fd, std::span<const std::uint8_t> bytes) {
  AtomicFile::Unflushed file(std::move(path), fd);
  try {
    WriteAll(fd, bytes.data(), bytes.size());
  } catch (...) {
    ::unlink(file.path().c_str());
    throw;
  }
  Step("write", file.path());
  return file;
}

}  // namespace

AtomicFile::Unflushed AtomicFile::CreateTemporary(const std::string& path, std::span<const std::uint8_t> bytes) {
  static unsigned counter = 0;
  std::string temp;
  int fd = -1;
  // O_EXCL makes open fail on a name already taken, even by a link, so an existing file is never
  // overwritten. Only that failure tries the next counter value; another error ends the search at
  // once.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = path + std::string(kTempMarker) + std::to_string(::getpid()) + "." +
           std::to_string(counter++);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) Throw("cannot create " + temp, errno);
  }
  if (fd < 0) throw std::runtime_error("cannot find a free temporary name beside " + path);
  return Fill(std::move(temp), fd, bytes);
}

// O_TRUNC empties the old file as it opens, and Fill removes it when writing fails, so the earlier
// content does not survive a failure as it does with Write.
AtomicFile::Unflushed AtomicFile::WriteInPlace(const std::string& path, std::span<const std::uint8_t> bytes) {
  // Never through a link: a link in its place is replaced, as a rename would replace it.
  constexpr int kFlags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(path.c_str(), kFlags, 0666);
  if (fd < 0 && errno == ELOOP && ::unlink(path.c_str()) == 0) fd = ::open(path.c_str(), kFlags, 0666);
  if (fd < 0) Throw("cannot create " + path, errno);
  return Fill(path, fd, bytes);
}

int AtomicFile::OpenForAppend(const std::string& path) {
  constexpr int kFlags = O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(path.c_str(), kFlags, 0644);
  // ELOOP is how O_NOFOLLOW reports a link. The second open adds O_EXCL, so it fails if something
  // else has taken the name since the unlink.
  if (fd < 0 && errno == ELOOP && ::unlink(path.c_str()) == 0)
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) Throw("cannot open " + path, errno);
  struct stat st {};
  // Asks about the open descriptor, not the path, so the answer holds for the very file the caller
  // will append to. The caller must close what is returned.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw std::runtime_error("cannot open " + path + ": it is not a regular file");
  }
  return fd;
}

bool AtomicFile::IsLink(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string AtomicFile::WriteTemporary(const std::string& path, std::span<const std::uint8_t> bytes) {
  Unflushed file = CreateTemporary(path, bytes);
  try {
    file.Flush();
  } catch (...) {
    ::unlink(file.path().c_str());
    throw;
  }
  return file.path();
}

// Until the rename succeeds the target is untouched, so a failure costs only the temporary file,
// which is removed before the error goes on.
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
  Step("rename", path);
}

void AtomicFile::SyncFolder(const std::string& folder) {
  engine::FileHandle dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Some file systems cannot sync a folder; the rename has happened either way.
  if (dir.get() >= 0) ::fsync(dir.get());
  Step("flush the folder", {});
}

void AtomicFile::Remove(const std::string& path) {
  // A file that is already gone counts as removed, so removing twice is no error.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) Throw("cannot remove " + path, errno);
  Step("remove", path);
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

// Matches by prefix, whatever process made the file, so it must not run while a temporary file is
// still waiting for its rename.
void AtomicFile::RemoveLeftovers(const std::string& folder, const std::vector<std::string>& targetNames) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  // A file that cannot be removed does not end the sweep: increment resets ec before the loop
  // tests it again. A folder that cannot be opened leaves nothing to do.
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

LONGHAUL_SIZE_OPTIMISED_END
