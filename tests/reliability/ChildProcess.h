#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace longhaul::testing {

// One of the game's binaries run as a player's shell runs it, with pipes on its standard
// streams, so a test can feed it lines, read its answers with a time limit and kill it.
class ChildProcess {
 public:
  explicit ChildProcess(const std::vector<std::string>& argv);
  ~ChildProcess();  // kills the process if it still runs
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // False when the process no longer reads (it died or closed its input).
  bool Write(const std::string& text);
  void CloseInput();
  // The next line of standard output without its newline; nullopt at the end of the output or
  // when the time runs out (timedOut() says which).
  std::optional<std::string> ReadLine(std::chrono::milliseconds limit = std::chrono::seconds(20));
  bool timedOut() const { return timedOut_; }
  // Whole lines the process wrote that have not been read yet; waits for the end of its output.
  std::vector<std::string> RemainingLines();
  // What follows the last whole line, once the output has ended.
  const std::string& partialLine() const { return buffer_; }

  void Kill(int signal);
  // Waits for the process to end; the wait status.
  int Wait();
  std::string ReadAllErrors();
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  int err_ = -1;
  std::string buffer_;
  bool eof_ = false;
  bool timedOut_ = false;
  std::optional<int> status_;
};

// Runs a binary to the end with no input; exit code (or -1 when a signal ended it) and output.
struct Finished {
  int exitCode = -1;
  std::string out;
  std::string err;
};
Finished RunToEnd(const std::vector<std::string>& argv, const std::string& input = "");

}  // namespace longhaul::testing
