/*
 * Runs a program on Windows or under Wine and collects its output, error text and exit status.
 * RunProgram first refuses what WhyRunIsImpossible names, then takes one of two routes. A run with
 * a frozen time becomes a script for the host's shell, whose result files are polled for and read
 * back. Any other run is a process in a job, with one thread draining its output while the calling
 * thread watches the stop time and the deadline. Both routes finish by converting line ends and
 * looking for sanitizer reports.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "tests/support/program.h"
#include "tests/support/temp_dir.h"

namespace zs::testing {
namespace {

// Wine's own conversions between its drive paths and the paths of the system underneath; absent
// on Windows itself.
using DosNameOf = WCHAR*(CDECL*)(const char*);
using UnixNameOf = char*(CDECL*)(const WCHAR*);

// Gives null where kernel32.dll has no such export, so callers test the result before they call
// it. The step through void* avoids compiler warnings about casting between unlike function types.
template <typename Function>
Function WineFunction(const char* name) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), name)));
}

bool UnderWine() {
  return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

// The first call only measures. Its count includes the terminating null, so "ab" gives 3 and a
// string of 2; a failure (0) and an empty text (1) both come out empty.
std::string Narrow(const WCHAR* wide) {
  const int length = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(length > 0 ? length - 1 : 0), '\0');
  if (length > 1) WideCharToMultiByte(CP_ACP, 0, wide, -1, text.data(), length, nullptr, nullptr);
  return text;
}

// The counterpart of Narrow, with the same measuring call. It reads up to the first null
// character.
std::wstring Widen(const std::string& text) {
  const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<size_t>(length > 0 ? length - 1 : 0), L'\0');
  if (length > 1) MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
  return wide;
}

// The build names its programs by the paths of the system it runs on; under Wine that is the
// host's "/..." path, which a Windows program reaches through a drive.
std::string WindowsPathOf(const std::string& path) {
  const auto dos_name_of = WineFunction<DosNameOf>("wine_get_dos_file_name");
  // A path that does not start with a slash is taken to be a Windows path already, and without
  // Wine's function there is nothing to convert with.
  if (path.empty() || path[0] != '/' || dos_name_of == nullptr) return path;
  WCHAR* dos = dos_name_of(path.c_str());
  if (dos == nullptr) return path;
  std::string result = Narrow(dos);
  // The converted name lies on the process heap and is the caller's to free, so it is copied into
  // a string first.
  HeapFree(GetProcessHeap(), 0, dos);
  return result;
}

std::string HostPathOf(const std::string& path) {
  const auto unix_name_of = WineFunction<UnixNameOf>("wine_get_unix_file_name");
  // Unlike WindowsPathOf this does not fall back to the path as given: the host's shell could not
  // use a Windows path.
  if (unix_name_of == nullptr) throw std::runtime_error("not under Wine");
  char* host = unix_name_of(Widen(path).c_str());
  if (host == nullptr) throw std::runtime_error("no host path for " + path);
  std::string result = host;
  HeapFree(GetProcessHeap(), 0, host);
  return result;
}

// One argument as the C runtime's parser of a command line reads it back.
std::string Quoted(const std::string& argument) {
  // Backslashes alone need no quoting. An empty argument does, or it would vanish from the command
  // line.
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only in front of a quote: there n of them become 2n + 1, the last
    // one escaping the quote, so one becomes three. Before any other character they stay as they
    // are.
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');
  return quoted + "\"";
}

// One argument for the host's shell.
std::string ShellQuoted(const std::string& argument) {
  std::string quoted(1, '\'');
  for (char c : argument) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so the quoting is closed, an escaped quote
      // added and the quoting opened again: it's becomes 'it'\''s'.
      quoted.append("'\\''");
    } else {
      quoted.push_back(c);
    }
  }
  quoted.push_back('\'');
  return quoted;
}

std::string ReadWholeFile(HANDLE file) {
  std::string text;
  // The program wrote through an inherited handle to the same open file, so the shared file
  // pointer has moved on from the start.
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  char buffer[4096];
  DWORD got = 0;
  while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  return text;
}

// The environment of the calling process with the run's time zone and the C locale.
std::string EnvironmentFor(const ProgramRun& run) {
  std::string block;
  char* current = GetEnvironmentStringsA();
  // The block is a row of null-terminated strings that an empty string ends, so each step skips
  // the text and its null.
  for (const char* entry = current; *entry != '\0'; entry += std::strlen(entry) + 1) {
    const std::string text = entry;
    // The old values are dropped so that neither name stands in the block twice.
    if (text.rfind("TZ=", 0) == 0 || text.rfind("LC_ALL=", 0) == 0) continue;
    block += text;
    block += '\0';
  }
  FreeEnvironmentStringsA(current);
  for (const std::string& entry : {"TZ=" + run.tz, std::string("LC_ALL=C")}) {
    block += entry;
    block += '\0';
  }
  block += '\0';
  return block;
}

// A console program's lines end in CR LF on Windows (its C runtime's text mode) where they end in
// LF on POSIX systems; the tests read both as LF.
void ReadConsoleLineEnds(ProgramResult& result) {
  for (std::string* text : {&result.output, &result.errors}) {
    std::string lf;
    lf.reserve(text->size());
    for (size_t i = 0; i < text->size(); ++i) {
      // Only a CR directly before an LF goes; a lone one stays, also at the very end of the text.
      if ((*text)[i] == '\r' && i + 1 < text->size() && (*text)[i + 1] == '\n') continue;
      lf += (*text)[i];
    }
    *text = std::move(lf);
  }
}

// Makes the test fail even if the test itself never looks at the error text.
void CheckErrors(const ProgramRun& run, const ProgramResult& result) {
  for (const char* report : {"Sanitizer", "runtime error:"})
    if (result.errors.find(report) != std::string::npos)
      ADD_FAILURE() << run.program << " reported:\n" << result.errors;
}

// A run on the host's faketime: a host shell starts the program with its own Wine (the server of
// the session is already up), as a Windows program's environment never reaches the host's
// loader. The shell keeps the exit status, output and errors in files.
ProgramResult RunUnderFaketime(const ProgramRun& run) {
  TempDir work;
  const std::string host_work = HostPathOf(work.path());
  // The parentheses start a subshell, so that "exit 126" leaves only that and the line that
  // records the status still runs.
  std::string command = "(cd ";
  command.append(ShellQuoted(HostPathOf(run.directory))).append(" || exit 126\n");
  command.append("TZ=").append(ShellQuoted(run.tz));
  command.append(" LC_ALL=C timeout -s KILL ").append(std::to_string(run.timeout_seconds));
  command.append(" sh ").append(ShellQuoted(ZS_FROZEN_CLOCK_PATH));
  command.append(" ").append(ShellQuoted(run.frozen_time));
  command.append(" wine ").append(ShellQuoted(HostPathOf(run.program)));
  for (const std::string& argument : run.args) command.append(" ").append(ShellQuoted(argument));
  command.append(" </dev/null 2>").append(ShellQuoted(host_work + "/errors"));
  if (run.output == OutputTo::kNothing) {
    command.append(" >&-");
  } else {
    command.append(" >").append(ShellQuoted(host_work + "/output"));
  }
  const std::string status_file = ShellQuoted(host_work + "/status");
  // The status is written under another name and then moved into place, so the waiting loop cannot
  // find the file while it is still empty.
  command.append("\n)\necho $? >").append(status_file).append(".new && mv ").append(status_file);
  command.append(".new ").append(status_file).append("\n");
  const std::string script = work / "run.sh";
  WriteFile(script, command);
  // Wine starts a host program without a handle to wait on: the status file tells its end.
  std::string line = Quoted(WindowsPathOf("/bin/sh")) + " " + Quoted(HostPathOf(script));
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    throw std::runtime_error("cannot start the host shell");
  if (process.hProcess != nullptr) CloseHandle(process.hProcess);
  if (process.hThread != nullptr) CloseHandle(process.hThread);
  // The script's own timeout should end the program first; the 30 seconds on top leave room for
  // starting up and for writing the status. Past that the shell itself counts as hung, which
  // throws instead of giving a timed-out result.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(run.timeout_seconds + 30);
  while (!FileExists(work / "status")) {
    if (std::chrono::steady_clock::now() >= deadline)
      throw std::runtime_error("the host shell never ended");
    Sleep(20);
  }
  ProgramResult result;
  // atoi stops at the line end that echo wrote after the number.
  const int status = std::atoi(ReadFile(work / "status").c_str());
  // timeout's status for a program it killed.
  result.timed_out = status == 128 + 9;
  result.status = result.timed_out ? -1 : status;
  result.output = ReadFile(work / "output");
  result.errors = ReadFile(work / "errors");
  ReadConsoleLineEnds(result);
  CheckErrors(run, result);
  return result;
}

}  // namespace

// Gives the first reason that applies, or an empty string when the run can go ahead. RunProgram
// throws the same text, so a test that wants to skip has to ask beforehand.
std::string WhyRunIsImpossible(const ProgramRun& run) {
  if (run.as_ordinary_user) return "Windows: no other user to run a program as";
  if (run.address_space_limit != 0 || run.file_size_limit != 0 || run.process_limit != 0)
    return "Windows: no resource limits for a program";
  // Signal 9 is the one that ending a job can stand in for.
  if (run.stop_after_milliseconds != 0 && run.stop_signal != 9)
    return "Windows: no signal but killing for a program";
  if (run.output == OutputTo::kClosedPipe || run.output == OutputTo::kFullDevice)
    return "Windows: no closed pipe or full device as a console";
  if (!run.frozen_time.empty() && !UnderWine()) return "Windows: no faketime outside Wine";
  return "";
}

bool CanRunAsOrdinaryUser() { return false; }

ProgramResult RunProgram(const ProgramRun& run) {
  if (run.stop_after_milliseconds != 0 && !run.frozen_time.empty())
    throw std::invalid_argument("a program that is stopped cannot run under faketime");
  if (const std::string why = WhyRunIsImpossible(run); !why.empty())
    throw std::invalid_argument(why);
  if (!run.frozen_time.empty()) return RunUnderFaketime(run);

  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE output_read = nullptr;
  HANDLE output_write = nullptr;
  if (!CreatePipe(&output_read, &output_write, &inherited, 0))
    throw std::runtime_error("CreatePipe failed");
  // Only the write end is for the program; the read end was created inheritable along with it.
  SetHandleInformation(output_read, HANDLE_FLAG_INHERIT, 0);
  // Standard error goes to a file of its own, so that the two streams cannot block each other.
  char temp_folder[MAX_PATH];
  char errors_name[MAX_PATH];
  if (GetTempPathA(MAX_PATH, temp_folder) == 0 ||
      GetTempFileNameA(temp_folder, "zse", 0, errors_name) == 0)
    throw std::runtime_error("no temporary file");
  // GetTempFileNameA has already created the file, hence CREATE_ALWAYS. It is deleted when its
  // last handle closes, so the errors must be read before that.
  const HANDLE errors = CreateFileA(errors_name, GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  const HANDLE input = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   &inherited, OPEN_EXISTING, 0, nullptr);
  if (errors == INVALID_HANDLE_VALUE || input == INVALID_HANDLE_VALUE)
    throw std::runtime_error("cannot open the standard files");

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = run.output == OutputTo::kNothing ? nullptr : output_write;
  startup.hStdError = errors;
  const std::string program = WindowsPathOf(run.program);
  // The line repeats the program's path because its first word becomes the program's argv[0].
  std::string line = Quoted(program);
  for (const std::string& argument : run.args) line.append(" ").append(Quoted(argument));
  std::string environment = EnvironmentFor(run);
  // A job of its own, so that a program that hangs is killed with whatever it started.
  const HANDLE job = CreateJobObjectA(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  // Closing the last handle to the job kills what is in it, even if the test process ends early.
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  PROCESS_INFORMATION process{};
  const bool started =
      CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                     environment.data(), run.directory.c_str(), &startup, &process);
  // The program has its own copy by now. If this one stayed open, the reader thread would never
  // see the pipe end and the join would hang.
  CloseHandle(output_write);
  CloseHandle(input);
  if (!started) {
    CloseHandle(output_read);
    CloseHandle(errors);
    CloseHandle(job);
    throw std::runtime_error("cannot start " + program);
  }
  // The process is still suspended, so it cannot have started anything outside the job yet.
  AssignProcessToJobObject(job, process.hProcess);
  ResumeThread(process.hThread);
  CloseHandle(process.hThread);

  ProgramResult result;
  // Drains the pipe while the program runs, as a full pipe would block it. Until the join,
  // result.output belongs to this thread; the loop below touches only the other members.
  std::thread reader([&] {
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(output_read, buffer, sizeof buffer, &got, nullptr) && got > 0)
      result.output.append(buffer, got);
  });
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::seconds(run.timeout_seconds);
  const auto stop_at = start + std::chrono::milliseconds(run.stop_after_milliseconds);
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    if (run.stop_after_milliseconds != 0 && !result.stopped && now >= stop_at) {
      // The loop goes on after this: the wait below notices that the process has ended.
      TerminateJobObject(job, 1);
      result.stopped = true;
    }
    if (now >= deadline) {
      TerminateJobObject(job, 1);
      result.timed_out = true;
    }
    // Waits for whichever comes first. With a stop at 500 ms and a timeout of 10 s, a pass at 100
    // ms waits 400 ms; once stopped, only the deadline counts. Past the deadline the difference is
    // negative and is raised to 0, as a negative number cast to DWORD would be a very long wait.
    auto until = deadline;
    if (run.stop_after_milliseconds != 0 && !result.stopped) until = std::min(until, stop_at);
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(until - now);
    if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(std::max<int64_t>(
                                                  wait.count(), 0))) == WAIT_OBJECT_0)
      break;
  }
  // What the program started may still hold the pipe; it goes with the job.
  TerminateJobObject(job, 1);
  // Must come after the job has ended: any process still holding the write end would keep the
  // reader waiting.
  reader.join();
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  // A terminated job leaves the exit code 1 given above, which would look like the program's own,
  // so -1 takes its place.
  result.status = result.stopped || result.timed_out ? -1 : static_cast<int>(code);
  CloseHandle(process.hProcess);
  CloseHandle(output_read);
  CloseHandle(job);
  result.errors = ReadWholeFile(errors);
  CloseHandle(errors);
  ReadConsoleLineEnds(result);
  CheckErrors(run, result);
  return result;
}

// Converted like every program path here, so that callers get one a Windows program can open.
std::string TallyhawkPath() { return WindowsPathOf(ZS_TALLYHAWK_PATH); }

std::string RankmereRunPath() { return WindowsPathOf(ZS_RANKMERE_RUN_PATH); }

std::string ZonegenPath() { return WindowsPathOf(ZS_ZONEGEN_PATH); }

}  // namespace zs::testing
