#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>

#include "cli/platform.h"
#include "core/base/platform_windows.h"

namespace zs {

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

FileError MakeDirectoryLevel(const std::string& path) {
  if (CreateDirectoryA(path.c_str(), nullptr)) return FileError();
  const DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return FileError();
  // A missing level, a malformed name and one too long mean ENOENT, ENOTDIR or ENAMETOOLONG.
  return ErrorOfWindows(error);
}

FileResult<KeptFile> OpenOutputFileKeeping(const std::string& path) {
  const FileResult<EntryInfo> look = LookAt(path);
  if (!look.ok()) return look.error();
  // A link in the log's place is not written through, as on POSIX.
  if (look.value().is_link || look.value().is_folder) return FileError::OfSystem(EACCES);
  const HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return ErrorOfFailedOpen(path, GetLastError());
  const bool created = GetLastError() != ERROR_ALREADY_EXISTS;
  const FileResult<std::FILE*> stream = StreamOfHandle(handle, true);
  if (!stream.ok()) return stream.error();
  return KeptFile{stream.value(), created};
}

bool EmptyOpenFile(std::FILE* file) {
  if (std::fflush(file) != 0) return false;
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  // A device cannot be emptied, and needs not be.
  if (GetFileType(handle) == FILE_TYPE_DISK) {
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) || !SetEndOfFile(handle))
      return false;
  }
  std::rewind(file);
  return true;
}

namespace {

// A file is the same as another when it lies on the same volume with the same file index.
bool SameIdentity(const BY_HANDLE_FILE_INFORMATION& one, const BY_HANDLE_FILE_INFORMATION& other) {
  return one.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
         one.nFileIndexHigh == other.nFileIndexHigh && one.nFileIndexLow == other.nFileIndexLow;
}

// The identity of the file `path` names, links followed.
bool IdentityOf(const std::string& path, BY_HANDLE_FILE_INFORMATION& identity) {
  const HANDLE handle = CreateFileA(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool known = GetFileInformationByHandle(handle, &identity) != 0;
  CloseHandle(handle);
  return known;
}

}  // namespace

bool IsSameFile(std::FILE* file, const std::string& path) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  BY_HANDLE_FILE_INFORMATION open_identity;
  BY_HANDLE_FILE_INFORMATION path_identity;
  return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK &&
         GetFileInformationByHandle(handle, &open_identity) &&
         IdentityOf(path, path_identity) && SameIdentity(open_identity, path_identity);
}

bool IsSameFile(const std::string& one, const std::string& other) {
  BY_HANDLE_FILE_INFORMATION one_identity;
  BY_HANDLE_FILE_INFORMATION other_identity;
  return IdentityOf(one, one_identity) && IdentityOf(other, other_identity) &&
         SameIdentity(one_identity, other_identity);
}

bool StandardOutputIsTerminal() { return _isatty(_fileno(stdout)) != 0; }

// A write to a closed pipe fails on Windows; there is no signal to ignore.
void IgnoreBrokenPipes() {}

void OpenClosedStandardFiles() {
  static const struct {
    std::FILE* stream;
    const char* mode;
  } kStandard[] = {{stdin, "r"}, {stdout, "w"}, {stderr, "w"}};
  for (const auto& standard : kStandard) {
    // The C runtime marks a standard file the process was started without with a handle of -2.
    if (_get_osfhandle(_fileno(standard.stream)) >= 0) continue;
    std::freopen("NUL", standard.mode, standard.stream);
  }
}

}  // namespace zs
