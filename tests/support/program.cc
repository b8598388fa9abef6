/*
 * Runs a program in a child process and collects its standard output through a pipe, then its exit
 * status.
 */
#include "tests/support/program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace zs::testing {

ProgramResult RunProgram(const ProgramRun& run) {
  std::vector<std::string> argv;
  // faketime becomes the program to start and gets the real one as an argument.
  if (!run.frozen_time.empty()) argv = {"faketime", "-f", run.frozen_time};
  argv.push_back(run.program);
  argv.insert(argv.end(), run.args.begin(), run.args.end());

  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(pipe_fds[1], STDOUT_FILENO);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, STDIN_FILENO);
    dup2(null_fd, STDERR_FILENO);
    // The child leaves by _exit so that it never returns into the tests or flushes buffers copied
    // from the parent.
    if (chdir(run.directory.c_str()) != 0) _exit(126);
    setenv("TZ", run.tz.c_str(), 1);
    setenv("LC_ALL", "C", 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  // While the parent held this end open, the read loop would never see the end of the output.
  close(pipe_fds[1]);
  ProgramResult result;
  char buffer[4096];
  ssize_t n;
  while ((n = read(pipe_fds[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, n);
  close(pipe_fds[0]);
  int status = 0;
  // Waits only after reading, since a child blocked on a full pipe would never exit.
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string TallyhawkPath() { return ZS_TALLYHAWK_PATH; }

std::string RankmereRunPath() { return ZS_RANKMERE_RUN_PATH; }

}  // namespace zs::testing
