/*
 * Provides the same helpers through the Windows API. Fixtures that exist only on POSIX systems
 * report false, while folders, held files and the read-only mark are real.
 */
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
    // The low 24 bits of the counter, mixed with the process ID, give six hex digits: 0x1a2b
    // becomes "001a2b".
    std::snprintf(suffix, sizeof suffix, "%06lx",
                  static_cast<unsigned long>((now.QuadPart ^ GetCurrentProcessId() * 7919) &
                                             0xffffff));
    // Backslashes throughout: the programs compose paths with them too.
    const std::string path = parent + "\\" + prefix + suffix;
    // The call fails on an existing folder, so success proves that this one is new. Only a name
    // already taken is worth another try.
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

HeldFile::HeldFile(const std::string& path, bool share) {
  const HANDLE handle = CreateFileA(
      path.c_str(), GENERIC_READ | GENERIC_WRITE,
      share ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE : 0, nullptr, OPEN_EXISTING,
      FILE_ATTRIBUTE_NORMAL, nullptr);
  // On failure handle_ keeps its initial -1, which is_open reads as not open.
  if (handle != INVALID_HANDLE_VALUE) handle_ = reinterpret_cast<intptr_t>(handle);
}

HeldFile::~HeldFile() {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool MakeReadOnly(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  // The attributes are read first so that the others survive when the read-only one is added.
  return attributes != INVALID_FILE_ATTRIBUTES &&
         SetFileAttributesA(path.c_str(), attributes | FILE_ATTRIBUTE_READONLY);
}

}  // namespace zs::testing
