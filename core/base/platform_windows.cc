#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "core/base/platform.h"
#include "core/base/platform_windows.h"

namespace zs {

const char kPathSeparator = '\\';

int ErrnoOfWindowsError(DWORD error) {
  switch (error) {
    // A folder missing on the way is ENOENT, as on POSIX systems (and as the C runtime maps it).
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_CANNOT_MAKE:
      return EACCES;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EBUSY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    default:
      return EIO;
  }
}

FileError ErrorOfWindows(DWORD error) { return FileError::OfSystem(ErrnoOfWindowsError(error)); }

FileError ErrorOfFailedOpen(const std::string& path, DWORD error) {
  if (error != ERROR_PATH_NOT_FOUND) return ErrorOfWindows(error);
  for (size_t end = path.find_last_of("\\/"); end != std::string::npos && end > 0;
       end = path.find_last_of("\\/", end - 1)) {
    const DWORD attributes = GetFileAttributesA(path.substr(0, end).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
      return FileError::OfSystem((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? ENOENT : ENOTDIR);
  }
  return FileError::OfSystem(ENOENT);
}

FileResult<EntryInfo> LookAt(const std::string& path) {
  EntryInfo info;
  // No access asked for: only the entry's facts, which another program's open never denies.
  // Backup semantics let a folder open; the reparse flag looks at a link rather than its target.
  const HANDLE handle =
      CreateFileA(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return info;
    return ErrorOfWindows(error);
  }
  info.exists = true;
  info.is_disk_file = GetFileType(handle) == FILE_TYPE_DISK;
  if (info.is_disk_file && GetFileInformationByHandle(handle, &info.identity)) {
    const DWORD attributes = info.identity.dwFileAttributes;
    info.is_folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    info.is_link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    info.read_only = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    if (info.is_folder || info.is_link) info.is_disk_file = false;
  }
  CloseHandle(handle);
  return info;
}

FileResult<std::FILE*> StreamOfHandle(HANDLE handle, bool writing) {
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle),
                                 (writing ? _O_WRONLY : _O_RDONLY) | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    return FileError::OfSystem(EMFILE);
  }
  std::FILE* file = _fdopen(fd, writing ? "wb" : "rb");
  if (file == nullptr) {
    const FileError error = FileError::OfLastCall();
    _close(fd);
    return error;
  }
  // As on POSIX: TextFile hands on its text in large pieces, which a buffer would only copy.
  if (writing) std::setvbuf(file, nullptr, _IONBF, 0);
  return file;
}

std::string FolderOfRelativePath(const std::string& path) {
  // Paths from a root, a drive or a share are named as they stand; "C:name", from that drive's
  // own current folder, is too rare to be worth telling apart.
  if (path.starts_with('\\') || path.starts_with('/') || (path.size() >= 2 && path[1] == ':'))
    return "";
  const DWORD length = GetCurrentDirectoryA(0, nullptr);
  if (length == 0) return "";
  std::string folder(length, '\0');
  const DWORD written = GetCurrentDirectoryA(length, folder.data());
  if (written == 0 || written >= length) return "";
  folder.resize(written);
  return folder;
}

FileResult<InputFile, InputFailure> OpenInputFile(const std::string& path) {
  const HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const FileError open_error = ErrorOfFailedOpen(path, GetLastError());
    const FileResult<EntryInfo> look = LookAt(path);
    // Opening a folder as a file is refused as access denied: it is no regular file.
    if (look.ok() && (!look.value().exists ||
                      (look.value().is_link && open_error.error() == ENOENT)))
      return InputFailure{InputOpen::kAbsent, open_error};
    if (look.ok() && !look.value().is_disk_file)
      return InputFailure{InputOpen::kNotRegular, FileError::NotRegular()};
    return InputFailure{InputOpen::kUnreadable, open_error};
  }
  LARGE_INTEGER length{};
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &length)) {
    CloseHandle(handle);
    return InputFailure{InputOpen::kNotRegular, FileError::NotRegular()};
  }
  FileResult<std::FILE*> stream = StreamOfHandle(handle, false);
  if (!stream.ok()) return InputFailure{InputOpen::kUnreadable, stream.error()};
  return InputFile{stream.value(), static_cast<int64_t>(length.QuadPart)};
}

FileError SeekInputFile(std::FILE* file, int64_t offset) {
  if (_fseeki64(file, offset, SEEK_SET) == 0) return FileError();
  return FileError::OfLastCall();
}

FileError ReadToEnd(std::FILE* file, int64_t size, std::string& text) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  char block[1 << 16];
  int64_t read_so_far = 0;
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(handle, block, sizeof block, &got, nullptr)) return ErrorOfWindows(GetLastError());
    text.append(block, got);
    read_so_far += got;
    if (got == 0 || (got < sizeof block && read_so_far >= size)) return FileError();
  }
}

namespace {

// Where the name of the file begins: after the last separator, or after a drive's colon.
size_t NameStart(const std::string& path) {
  const size_t separator = path.find_last_of("\\/:");
  return separator == std::string::npos ? 0 : separator + 1;
}

std::string TemporaryName(const std::string& path, uint64_t token) {
  const size_t base = NameStart(path);
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, ".%08llx.tmp",
                static_cast<unsigned long long>(token & 0xffffffffu));
  return path.substr(0, base) + "." + path.substr(base, 200) + suffix;
}

uint64_t NextToken() {
  static const uint64_t seed = [] {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return (static_cast<uint64_t>(GetCurrentProcessId()) << 32) ^
           static_cast<uint64_t>(now.QuadPart);
  }();
  static std::atomic<uint64_t> counter{0};
  uint64_t x = seed ^ (counter.fetch_add(1) * 0x9e3779b97f4a7c15u);
  x ^= x >> 31;
  x *= 0xbf58476d1ce4e5b9u;
  x ^= x >> 29;
  return x;
}

HANDLE CreateForWriting(const std::string& path, DWORD disposition) {
  // Readers may look at a file while it is written; a rename over it must stay possible.
  return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

FileResult<OutputFile> CreateOutputFile(const std::string& path) {
  const FileResult<EntryInfo> look = LookAt(path);
  if (!look.ok()) return look.error();
  const EntryInfo& info = look.value();
  if (info.exists) {
    if (info.is_folder) return FileError::OfSystem(EISDIR);
    if (info.is_disk_file && info.read_only) return FileError::OfSystem(EACCES);
    if (!info.is_disk_file && !info.is_link) {
      // A device (NUL, a console, a pipe) is written itself.
      const HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle == INVALID_HANDLE_VALUE) return ErrorOfWindows(GetLastError());
      FileResult<std::FILE*> stream = StreamOfHandle(handle, true);
      if (!stream.ok()) return stream.error();
      return OutputFile{stream.value(), ""};
    }
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = TemporaryName(path, NextToken());
    const HANDLE handle = CreateForWriting(name, CREATE_NEW);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      return ErrorOfFailedOpen(name, error);
    }
    FileResult<std::FILE*> stream = StreamOfHandle(handle, true);
    if (!stream.ok()) {
      DeleteFileA(name.c_str());
      return stream.error();
    }
    return OutputFile{stream.value(), name};
  }
  return FileError::OfSystem(EEXIST);
}

FileError ReplaceWithFile(const std::string& temporary, const std::string& path) {
  // A reader that opened the old report without sharing its deletion (a web server sending it)
  // blocks the rename until it lets go: a few tries over about two seconds.
  for (int attempt = 0;; ++attempt) {
    if (MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) return FileError();
    const DWORD error = GetLastError();
    const bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
                      error == ERROR_ACCESS_DENIED;
    bool folder = false;
    if (held && attempt < 20) {
      const FileResult<EntryInfo> look = LookAt(path);
      folder = look.ok() && look.value().is_folder;
    }
    if (!held || attempt == 20 || folder)
      return folder ? FileError::OfSystem(EISDIR) : ErrorOfWindows(error);
    Sleep(100);
  }
}

FileResult<std::FILE*> CreateNewOutputFile(const std::string& path) {
  const HANDLE handle = CreateForWriting(path, CREATE_NEW);
  if (handle == INVALID_HANDLE_VALUE) return ErrorOfFailedOpen(path, GetLastError());
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return FileError::OfSystem(EEXIST);
  }
  return StreamOfHandle(handle, true);
}

void RemoveFile(const std::string& path) { DeleteFileA(path.c_str()); }

namespace {

// Days since 1970-01-01 to a civil date in the proleptic Gregorian calendar.
void CivilFromDays(int64_t days, int64_t& year, int& month, int& day) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t day_of_era = days - era * 146097;
  const int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const int64_t mp = (5 * day_of_year + 2) / 153;
  day = static_cast<int>(day_of_year - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
}

bool IsLeap(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The fields of a moment already shifted to local time, by the calendar alone.
bool FieldsOf(int64_t seconds, std::tm& local) {
  const int64_t days = (seconds >= 0 ? seconds : seconds - 86399) / 86400;
  const int64_t in_day = seconds - days * 86400;
  int64_t year = 0;
  int month = 0;
  int day = 0;
  CivilFromDays(days, year, month, day);
  if (year - 1900 < INT32_MIN || year - 1900 > INT32_MAX) return false;
  static const int kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  local = std::tm{};
  local.tm_year = static_cast<int>(year - 1900);
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = static_cast<int>(in_day / 3600);
  local.tm_min = static_cast<int>(in_day / 60 % 60);
  local.tm_sec = static_cast<int>(in_day % 60);
  local.tm_yday = kDaysBefore[month - 1] + day - 1 + (month > 2 && IsLeap(year) ? 1 : 0);
  local.tm_wday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  local.tm_isdst = 0;
  return true;
}

}  // namespace

bool LocalTimeOf(int64_t seconds, std::tm& local) {
  // The C runtime knows local time from 1970 to the year 3000 only. Outside that, the zone's
  // standard offset applies by the calendar alone, so that no date ever prints negative fields.
  const __time64_t t = static_cast<__time64_t>(seconds);
  if (seconds >= 0 && _localtime64_s(&local, &t) == 0) return true;
  _tzset();
  const long offset = _timezone;
  if (seconds < INT64_MIN / 2 || seconds > INT64_MAX / 2) return false;
  return FieldsOf(seconds - offset, local);
}

void* AllocateLargeBlock(size_t bytes) {
  if (bytes == 0) return nullptr;
  // Committed memory that the system hands out zero-filled, page by page as it is touched.
  return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void FreeLargeBlock(void* block, size_t) {
  if (block != nullptr) VirtualFree(block, 0, MEM_RELEASE);
}

void* ResizeLargeBlock(void* block, size_t old_bytes, size_t new_bytes) {
  void* resized = AllocateLargeBlock(new_bytes);
  if (resized == nullptr) return nullptr;
  std::memcpy(resized, block, std::min(old_bytes, new_bytes));
  FreeLargeBlock(block, old_bytes);
  return resized;
}

void* JoinLargeBlocks(void* first, size_t first_used, size_t first_bytes, void* second,
                      size_t second_used, size_t second_bytes, size_t& joined_bytes) {
  if (second_bytes > SIZE_MAX - first_bytes) return nullptr;
  auto* joined =
      static_cast<char*>(ResizeLargeBlock(first, first_bytes, first_bytes + second_bytes));
  if (joined == nullptr) return nullptr;
  joined_bytes = first_bytes + second_bytes;
  std::memcpy(joined + first_used, second, second_used);
  FreeLargeBlock(second, second_bytes);
  return joined;
}

}  // namespace zs
