#include <windows.h>

#include <cstdio>
#include <stdexcept>

#include "tests/support/system.h"

namespace zs::testing {

bool OnPosixSystem() { return false; }

std::string MakeUniqueFolder(const std::string& parent, const std::string& prefix) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%06lx",
                  static_cast<unsigned long>((now.QuadPart ^ GetCurrentProcessId() * 7919) &
                                             0xffffff));
    // Backslashes throughout: the programs compose paths with them too.
    const std::string path = parent + "\\" + prefix + suffix;
    if (CreateDirectoryA(path.c_str(), nullptr)) return path;
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::runtime_error("cannot make a folder under " + parent);
}

bool RunsAsRoot() { return false; }

std::string NullDevice() { return "NUL"; }

bool MakeFifo(const std::string&) { return false; }

bool MakeSocket(const std::string&) { return false; }

bool MakeFullDevice(const std::string&) { return false; }

}  // namespace zs::testing
