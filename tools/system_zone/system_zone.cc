// system-zone PROGRAM [ARGUMENT ...]: runs a Windows program with TZ taken out of its environment,
// so that its C runtime keeps local time in the system's time zone, with its standard handles and
// exit status passed through. Under Wine the system's zone is the one TZ names on the Unix side:
// the worked cases, written with zone names the C runtime does not know, run with their own zone.
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

// The rest of the command line after its first argument, quoted as it was typed.
const wchar_t* AfterFirstArgument(const wchar_t* line) {
  bool quoted = false;
  for (; *line != L'\0'; ++line) {
    if (*line == L'"') quoted = !quoted;
    if (!quoted && (*line == L' ' || *line == L'\t')) break;
  }
  while (*line == L' ' || *line == L'\t') ++line;
  return line;
}

}  // namespace

int wmain() {
  const wchar_t* rest = AfterFirstArgument(GetCommandLineW());
  if (*rest == L'\0') {
    std::fputws(L"usage: system-zone PROGRAM [ARGUMENT ...]\n", stderr);
    return 2;
  }
  SetEnvironmentVariableW(L"TZ", nullptr);
  wchar_t command[32768];
  std::wcsncpy(command, rest, 32767);
  command[32767] = L'\0';
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process)) {
    // The error number first: callers that keep only the head of the line keep it.
    std::fwprintf(stderr, L"system-zone: cannot start (error %lu) %ls\n", GetLastError(),
                  command);
    return 127;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(status);
}
