/*
 * Gives a test a scratch folder of its own and the calls to fill and inspect it. The constructor
 * makes the folder, operator/ builds paths inside it, and the destructor deletes the tree, so the
 * object must outlive the use of those paths. WriteFile throws on failure; the other free
 * functions tell it through their result.
 */
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "core/base/platform.h"
#include "tests/support/system.h"

namespace zs::testing {

// Trailing separators go because operator/ adds its own: "/tmp/" becomes "/tmp", while a lone "/"
// stays.
TempDir::TempDir() {
  std::string parent = std::filesystem::temp_directory_path().string();
  // The system's own form of the folder, which a program would print.
  while (parent.size() > 1 && (parent.back() == '/' || parent.back() == '\\')) parent.pop_back();
  path_ = MakeUniqueFolder(parent, "zstest-");
}

TempDir::~TempDir() {
  std::error_code ec;
  // Tests may leave read-only folders behind; make them removable first.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // A folder is opened up before increment descends into it. Links are left out, since
    // permissions would follow them to a target outside the tree.
    if (it->is_directory(ec) && !it->is_symlink(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
  }
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::operator/(const std::string& name) const {
  return path_ + kPathSeparator + name;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  // symlink_status looks at the link itself, so a dangling link counts as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

bool MakeFolder(const std::string& path) {
  std::error_code ec;
  // An existing folder gives false too: create_directory then makes nothing, without an error.
  return std::filesystem::create_directory(path, ec) && !ec;
}

bool MakeLink(const std::string& target, const std::string& path) {
  std::error_code ec;
  std::filesystem::create_symlink(target, path, ec);
  return !ec;
}

}  // namespace zs::testing
