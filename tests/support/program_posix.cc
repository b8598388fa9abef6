/*
 * Runs a program in a child process and collects its output, error text and exit status.
 * RunProgram forks: the child arranges its streams, limits, user, directory and environment before
 * it calls execvp, while the parent drains the pipe, watches the stop time and the deadline, and
 * then reaps the child. The child cannot throw to the test, so a failed setup step that it checks
 * shows up as an exit status from 124 to 127.
 */
#include "tests/support/program.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace zs::testing {
namespace {

const passwd* Nobody() { return getpwnam("nobody"); }

// Reads from the descriptor's current offset. A read error ends the loop just as the end of the
// file does, so the text up to there is returned.
std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  return text;
}

}  // namespace

std::string WhyRunIsImpossible(const ProgramRun&) { return ""; }

// A process that is not root already is an ordinary user; root needs the account it would switch
// to.
bool CanRunAsOrdinaryUser() { return geteuid() != 0 || Nobody() != nullptr; }

ProgramResult RunProgram(const ProgramRun& run) {
  if (run.stop_after_milliseconds != 0 && !run.frozen_time.empty())
    throw std::invalid_argument("a program that is stopped cannot run under faketime");
  std::vector<std::string> argv;
  // The script gets the frozen time first and then the program with its arguments: sh, script,
  // time, program, arguments.
  if (!run.frozen_time.empty()) argv = {"sh", ZS_FROZEN_CLOCK_PATH, run.frozen_time};
  argv.push_back(run.program);
  argv.insert(argv.end(), run.args.begin(), run.args.end());
  // Null both when no switch of user is needed and when the account is missing; the next check
  // tells the two apart.
  const passwd* nobody = run.as_ordinary_user && geteuid() == 0 ? Nobody() : nullptr;
  if (run.as_ordinary_user && geteuid() == 0 && nobody == nullptr)
    throw std::runtime_error("no ordinary user to run as");

  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
  // Standard error goes to a file of its own, so that the two streams cannot block each other.
  std::FILE* errors = std::tmpfile();
  if (errors == nullptr) throw std::runtime_error("tmpfile failed");
  // Closed before the fork, so neither process has a reader and the program's writes to the pipe
  // fail.
  if (run.output == OutputTo::kClosedPipe) close(pipe_fds[0]);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // A group of its own, so that a program that hangs is killed with whatever it started.
    setpgid(0, 0);
    switch (run.output) {
      case OutputTo::kPipe:
      case OutputTo::kClosedPipe:
        dup2(pipe_fds[1], STDOUT_FILENO);
        break;
      case OutputTo::kNothing:
        close(STDOUT_FILENO);
        break;
      case OutputTo::kFullDevice: {
        const int full = open("/dev/full", O_WRONLY);
        dup2(full, STDOUT_FILENO);
        close(full);
        break;
      }
    }
    if (run.output != OutputTo::kClosedPipe) close(pipe_fds[0]);
    // With the parent's copy closed too, standard output is the last write end, and the parent
    // sees the end of the file once it goes.
    close(pipe_fds[1]);
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, STDIN_FILENO);
    close(null_fd);
    dup2(fileno(errors), STDERR_FILENO);
    // An ignored signal stays ignored across exec, so the default has to be put back here.
    if (run.output == OutputTo::kClosedPipe) signal(SIGPIPE, SIG_DFL);
    if (run.address_space_limit != 0) {
      const rlimit limit{run.address_space_limit, run.address_space_limit};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(125);
    }
    if (run.file_size_limit != 0) {
      // Ignored, the signal turns into the failing write a full disk gives.
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{run.file_size_limit, run.file_size_limit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
    }
    if (run.process_limit != 0) {
      const rlimit limit{run.process_limit, run.process_limit};
      if (setrlimit(RLIMIT_NPROC, &limit) != 0) _exit(125);
    }
    // The group goes first: once setuid has given up root, setgid would be refused.
    if (nobody != nullptr && (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0))
      _exit(124);
    if (run.process_limit != 0) {
      // The leak checker at the end of a sanitized program needs a thread of its own.
      const char* options = getenv("ASAN_OPTIONS");
      setenv("ASAN_OPTIONS",
             ((options != nullptr ? std::string(options) + ":" : std::string()) + "detect_leaks=0")
                 .c_str(),
             1);
      // The process limit counts per user, so the run gets an ID from 60000 to 64999 instead of
      // sharing a busy one: process 12345 becomes user 62345.
      const uid_t own = 60000 + static_cast<uid_t>(getpid() % 5000);
      if (setgroups(0, nullptr) != 0 || setgid(own) != 0 || setuid(own) != 0) _exit(124);
    }
    if (chdir(run.directory.c_str()) != 0) _exit(126);
    setenv("TZ", run.tz.c_str(), 1);
    setenv("LC_ALL", "C", 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when execvp fails. _exit skips the exit handlers and unflushed buffers copied
    // from the test process.
    _exit(127);
  }
  // While the parent held this end, its read could never see the end of the file.
  close(pipe_fds[1]);
  ProgramResult result;
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::seconds(run.timeout_seconds);
  const auto stop_at = start + std::chrono::milliseconds(run.stop_after_milliseconds);
  // Gives the stop signal once its time has come.
  const auto stop_when_due = [&] {
    if (run.stop_after_milliseconds == 0 || result.stopped ||
        std::chrono::steady_clock::now() < stop_at)
      return;
    // The negative ID addresses the whole process group; setting stopped keeps the signal from
    // being sent twice.
    kill(-pid, run.stop_signal);
    result.stopped = true;
  };
  if (run.output != OutputTo::kClosedPipe) {
    char buffer[4096];
    for (;;) {
      stop_when_due();
      const auto now = std::chrono::steady_clock::now();
      if (now >= deadline) {
        result.timed_out = true;
        break;
      }
      auto until = deadline;
      if (run.stop_after_milliseconds != 0 && !result.stopped) until = std::min(until, stop_at);
      // Rounded up, since 0.4 ms cut down to 0 would make poll return at once and the loop spin.
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(until - now);
      pollfd watch{pipe_fds[0], POLLIN, 0};
      if (poll(&watch, 1, static_cast<int>(wait.count())) == 0) continue;
      const ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      result.output.append(buffer, static_cast<size_t>(n));
    }
    close(pipe_fds[0]);
  }
  int status = 0;
  // The program may close its output and run on, so the stop time and the deadline are still
  // watched here. After a timeout the group is killed and waitpid may block; before that it is
  // asked every 10 ms.
  for (;;) {
    stop_when_due();
    if (result.timed_out) kill(-pid, SIGKILL);
    const pid_t done = waitpid(pid, &status, result.timed_out ? 0 : WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      result.timed_out = true;
      continue;
    }
    usleep(10000);
  }
  // A program ended by a signal has no exit status and gives -1.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // faketime had the child's process ID; killed with the program, it left its names behind.
  // One that ended of itself removed them, and the ID may be another's by now.
  if (!run.frozen_time.empty() && !WIFEXITED(status)) {
    for (const char* format : {"/dev/shm/faketime_shm_%ld", "/dev/shm/sem.faketime_sem_%ld"}) {
      char name[64];
      std::snprintf(name, sizeof name, format, static_cast<long>(pid));
      unlink(name);
    }
  }
  // The child wrote through the same open file, so the shared offset stands behind its last byte.
  std::rewind(errors);
  result.errors = ReadAll(fileno(errors));
  std::fclose(errors);
  for (const char* report : {"Sanitizer", "runtime error:"})
    if (result.errors.find(report) != std::string::npos)
      ADD_FAILURE() << run.program << " reported:\n" << result.errors;
  return result;
}

std::string TallyhawkPath() { return ZS_TALLYHAWK_PATH; }

std::string RankmereRunPath() { return ZS_RANKMERE_RUN_PATH; }

std::string ZonegenPath() { return ZS_ZONEGEN_PATH; }

}  // namespace zs::testing
