/*
 * Opens database files through Win32 handles and turns Windows errors into the causes the dialog
 * reports. OpenForReading accepts only disk files and hands the handle to a WindowsDatFile, which
 * closes it when destroyed. A failed read is remembered there and blocks further reads until
 * SeekToStart. The folder functions work on path text and on the current directory, which the
 * whole process shares.
 */
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <utility>

#include "core/base/platform_windows.h"
#include "dialog/platform.h"

namespace zs::dialog {
namespace {

class WindowsDatFile : public DatFile {
 public:
  WindowsDatFile(HANDLE handle, std::string path, uint64_t length)
      : handle_(handle), path_(std::move(path)), length_(length) {}
  ~WindowsDatFile() override { CloseHandle(handle_); }
  WindowsDatFile(const WindowsDatFile&) = delete;
  WindowsDatFile& operator=(const WindowsDatFile&) = delete;

  const std::string& Path() const override { return path_; }
  // The size taken at opening; a file that grows later still reports this, although Read goes on
  // to the actual end.
  uint64_t Length() override { return length_; }

  size_t Read(void* buffer, size_t size) override {
    size_t done = 0;
    // After a failure the file offset is unknown: reading on could skip bytes unnoticed.
    while (done < size && failure_ == FileCause::kNone) {
      // ReadFile counts in 32 bits, so a larger request is split into pieces of at most 1 GiB; 3
      // GiB takes at least three calls.
      const DWORD want = static_cast<DWORD>(std::min<size_t>(size - done, 1u << 30));
      DWORD got = 0;
      if (!ReadFile(handle_, static_cast<char*>(buffer) + done, want, &got, nullptr)) {
        // EIO, the device's own failure, has a cause of its own that no open gives.
        const FileError error = ErrorOfWindows(GetLastError());
        failure_ = error.error() == EIO ? FileCause::kDeviceFailure : error.cause();
        break;
      }
      // Success with no bytes means end of file. The caller gets a short count in this case and
      // after a failure; ReadFailure tells them apart.
      if (got == 0) break;
      done += got;
    }
    return done;
  }

  FileCause ReadFailure() const override { return failure_; }

  void SeekToStart() override {
    LARGE_INTEGER start{};
    SetFilePointerEx(handle_, start, nullptr, FILE_BEGIN);
    failure_ = FileCause::kNone;
  }

  std::unique_ptr<DatFile> OpenAgainAt(uint64_t offset) override {
    // Reopens the file behind the handle, not the path, and gets a file pointer of its own, so
    // reading through one object does not move the other.
    const HANDLE handle = ReOpenFile(handle_, GENERIC_READ, kShareAll, FILE_FLAG_SEQUENTIAL_SCAN);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    // An offset above INT64_MAX would turn negative in the signed field, so it is refused before
    // the seek. One past the end is accepted, and reading there returns 0 bytes.
    if (offset > static_cast<uint64_t>(INT64_MAX) ||
        !SetFilePointerEx(handle, at, nullptr, FILE_BEGIN)) {
      CloseHandle(handle);
      return nullptr;
    }
    return std::make_unique<WindowsDatFile>(handle, path_, length_);
  }

 private:
  HANDLE handle_;
  std::string path_;
  uint64_t length_;
  FileCause failure_ = FileCause::kNone;
};

}  // namespace

FileResult<std::unique_ptr<DatFile>> SystemDialogFiles::OpenForReading(const std::string& path) {
  // Shared for reading, writing and deleting: the zone server goes on with its databases.
  const HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    // A folder is refused as access denied.
    return ErrorOfFailedOpen(path, GetLastError());
  }
  LARGE_INTEGER length{};
  // CreateFileA also opens devices such as NUL, which are not disk files and are turned away here.
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &length)) {
    CloseHandle(handle);
    return FileError::NotRegular();
  }
  return std::unique_ptr<DatFile>(
      std::make_unique<WindowsDatFile>(handle, path, static_cast<uint64_t>(length.QuadPart)));
}

bool EnterFolderOf(const std::string& path) {
  // The colon counts as a separator, so "C:user.dat" gives "C:", the current folder of that drive.
  // A bare file name has no folder to enter and succeeds.
  const size_t separator = path.find_last_of("\\/:");
  if (separator == std::string::npos) return true;
  // The separator is kept at first because "C:" without its backslash would mean another folder
  // than "C:\".
  std::string folder = path.substr(0, separator + 1);
  // "C:\" and "\" are folders themselves; "C:\stats\" is "C:\stats".
  if (folder.size() > 1 && folder.back() != ':' && folder[folder.size() - 2] != ':')
    folder.pop_back();
  return SetCurrentDirectoryA(folder.c_str()) != 0;
}

std::string PickerFolder(const std::string& path) {
  // An empty path, a missing file and a folder all lead to the current directory below.
  const DWORD attributes =
      path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(path.c_str());
  std::string full(MAX_PATH, '\0');
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    char* name = nullptr;
    const DWORD length =
        GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), full.data(), &name);
    // On success the length excludes the final null; when the buffer is too small it is the size
    // needed, so a length not below the buffer size means failure.
    if (length > 0 && length < full.size() && name != nullptr) {
      full.resize(static_cast<size_t>(name - full.data()));
      // "C:\zone\" is "C:\zone"; "C:\" stays a folder itself.
      if (full.size() > 3 && (full.back() == '\\' || full.back() == '/')) full.pop_back();
      return full;
    }
  }
  const DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(full.size()), full.data());
  if (length == 0 || length >= full.size()) return std::string();
  full.resize(length);
  return full;
}

// Only the Qt front end, which Windows does not build, needs a second name.
FolderAlias::FolderAlias(const std::string& folder) : folder_(folder), name_(folder) {}

FolderAlias::~FolderAlias() = default;

// The alias is the folder's own name, so there is nothing to translate back.
std::string FolderAlias::Resolve(const std::string& path) const { return path; }

}  // namespace zs::dialog
