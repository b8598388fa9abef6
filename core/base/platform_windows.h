// What the Windows platform files share: a Win32 error as the FileError, with the errno value,
// that the rest of the programs reason about, and files opened with the Win32 calls handed over as C streams. Only the
// Windows platform files include this.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

#include "core/base/file_error.h"

namespace zs {

// The errno value for a Win32 error code (GetLastError), chosen so that a failure means what it
// means on a POSIX system: a missing file ENOENT, a missing folder on the way ENOTDIR, a file
// held open by another program EBUSY, a full disk ENOSPC.
int ErrnoOfWindowsError(DWORD error);
// The failure that a Win32 error code means.
FileError ErrorOfWindows(DWORD error);
// The failure of an open of `path` that failed with `error`. Windows says "path not found"
// both for a folder missing on the way (ENOENT) and for a path that goes on through a file
// (ENOTDIR): the first entry on the way that exists tells which.
FileError ErrorOfFailedOpen(const std::string& path, DWORD error);

// The sharing of an input: the zone server may write, rename or delete its databases while a
// run reads them.
inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// What an entry of that name is, read without opening it for reading or writing (so that
// another program holding it open never makes the look fail) and without following a link.
struct EntryInfo {
  bool exists = false;
  bool is_folder = false;
  bool is_link = false;
  bool is_disk_file = false;  // a file on a disk, not a device, pipe or console
  bool read_only = false;
  BY_HANDLE_FILE_INFORMATION identity{};  // valid for a disk file
};
// Fails when `path` cannot be looked at; `exists` is false when nothing has that name.
FileResult<EntryInfo> LookAt(const std::string& path);

// A C stream over a Win32 handle; the handle is closed when that fails.
FileResult<std::FILE*> StreamOfHandle(HANDLE handle, bool writing);

}  // namespace zs
