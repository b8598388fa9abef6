#include "cli/platform.h"

#include <gtest/gtest.h>

#include <string>

#include "core/base/platform.h"
#include "tests/support/system.h"
#include "tests/support/temp_dir.h"

namespace zs {
namespace {

// A score ID's folder that is there already is no failure; one whose path leads nowhere is told
// apart from other failures, as the run ends differently for it.
TEST(MakeDirectoryLevelTest, MakesTheLastLevelAndTellsAPathThatLeadsNowhere) {
  testing::TempDir dir;
  testing::WriteFile(dir / "user.dat", "x");
  EXPECT_TRUE(MakeDirectoryLevel(dir / "3").ok());
  EXPECT_TRUE(testing::IsDirectory(dir / "3"));
  EXPECT_TRUE(MakeDirectoryLevel(dir / "3").ok());
  const std::string nowhere[] = {
      dir / "missing" + kPathSeparator + "3",
      dir / "user.dat" + kPathSeparator + "3",
  };
  for (const std::string& path : nowhere) {
    const FileError made = MakeDirectoryLevel(path);
    EXPECT_FALSE(made.ok()) << path;
    EXPECT_TRUE(IsPathNotFound(made)) << path << ": " << made.Text();
  }
}

}  // namespace
}  // namespace zs
