/*
 * Starts a binary with pipes on its three standard streams and lets a test talk to it line by
 * line. The constructor spawns the process and keeps the parent's ends of the pipes. ReadLine
 * moves output into buffer_ and cuts lines from it, so RemainingLines and partialLine continue
 * where it stopped. Wait stores the exit status, and Kill and the destructor look at it before
 * they send a signal. RunToEnd shows the usual order: write, close the input, read to the end,
 * then wait.
 */
#include "tests/reliability/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

extern char** environ;

namespace longhaul::testing {

namespace {

// Close-on-exec leaves the child with only its three dup2 copies. If it also inherited the write
// end of its own input, it would not see the end of input after CloseInput.
void Pipe(int fds[2]) {
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
}

// A child that stops reading must not end the test with SIGPIPE.
struct IgnoreBrokenPipes {
  IgnoreBrokenPipes() { ::signal(SIGPIPE, SIG_IGN); }
};

std::string Drain(int fd) {
  std::string out;
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(chunk, static_cast<std::size_t>(n));
  }
  return out;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
  // Being static, this sets the disposition once, for the whole test process.
  static IgnoreBrokenPipes ignore;
  int in[2], out[2], err[2];
  Pipe(in);
  Pipe(out);
  Pipe(err);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const int rc = ::posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
  // The child's ends are closed here as well, since a write end left open in the parent would keep
  // reads from reaching end of file.
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  in_ = in[1];
  out_ = out[0];
  err_ = err[0];
  if (rc != 0) {
    pid_ = -1;
    throw std::runtime_error("cannot start " + argv.front());
  }
}

ChildProcess::~ChildProcess() {
  // Once the process has been reaped its pid may belong to another one, so no signal goes out when
  // status_ is set.
  if (pid_ > 0 && !status_) {
    ::kill(pid_, SIGKILL);
    Wait();
  }
  for (int fd : {in_, out_, err_})
    if (fd >= 0) ::close(fd);
}

bool ChildProcess::Write(const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(in_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void ChildProcess::CloseInput() {
  if (in_ >= 0) ::close(in_);
  in_ = -1;
}

// Buffered lines come first, even with a limit of zero: "ab\ncd" gives "ab" and leaves "cd" in
// buffer_.
std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds limit) {
  timedOut_ = false;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (const auto nl = buffer_.find('\n'); nl != std::string::npos) {
      std::string line = buffer_.substr(0, nl);
      buffer_.erase(0, nl + 1);
      return line;
    }
    if (eof_) return std::nullopt;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut_ = true;
      return std::nullopt;
    }
    pollfd p{out_, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    // The next pass checks the deadline and sets timedOut_.
    if (ready <= 0) continue;
    char chunk[65536];
    const ssize_t n = ::read(out_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      eof_ = true;
      continue;
    }
    buffer_.append(chunk, static_cast<std::size_t>(n));
  }
}

std::vector<std::string> ChildProcess::RemainingLines() {
  std::vector<std::string> lines;
  while (auto line = ReadLine(std::chrono::seconds(20))) lines.push_back(std::move(*line));
  return lines;
}

void ChildProcess::Kill(int signal) {
  if (pid_ > 0 && !status_) ::kill(pid_, signal);
}

int ChildProcess::Wait() {
  if (status_) return *status_;
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // Kept because a second waitpid on a reaped child would fail.
  status_ = status;
  return status;
}

std::string ChildProcess::ReadAllErrors() { return Drain(err_); }

Finished RunToEnd(const std::vector<std::string>& argv, const std::string& input) {
  ChildProcess child(argv);
  child.Write(input);
  // A program that reads to the end of its input would not finish without this.
  child.CloseInput();
  Finished result;
  for (const std::string& line : child.RemainingLines()) result.out += line + "\n";
  result.out += child.partialLine();
  result.err = child.ReadAllErrors();
  const int status = child.Wait();
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace longhaul::testing
