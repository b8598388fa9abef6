// A run reads the score file in halves on two threads and gathers lists on a third: whatever
// the order of the records, its console, log and reports are those of a run on one thread.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "cli/run.h"
#include "tests/support/fakes.h"
#include "tests/support/scoped_state.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text.h"
#include "tests/support/zone_shapes.h"

namespace zs {
namespace {

struct RunOutput {
  int status = 0;
  std::string console;
  std::map<std::string, std::string> files;  // every file the run left but the databases
};

RunOutput RunIn(const testing::TempDir& dir, const testing::ZoneShape& shape, unsigned threads) {
  testing::WriteZoneShape(dir.path(), shape);
  testing::WriteFile(dir / "tallyhawk.ini",
                     "[General]\nTopX=40\nMinKills=2\n[Output]\nText=1\nHTML=1\nHTMLGroup=1\n"
                     "[Squad]\nMinMembers=2\n");
  RunOutput output;
  {
    testing::ScopedCurrentDirectory here(dir.path());
    testing::FixedClock clock{1700000000};
    std::ostringstream console;
    RunOptions options;
    options.Threads = threads;
    output.status = Run(options, console, clock).Execute();
    output.console = console.str();
  }
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name.ends_with(".dat")) continue;
    output.files[std::filesystem::relative(entry.path(), dir.path()).string()] =
        testing::ReadFile(entry.path().string());
  }
  return output;
}

TEST(ThreadsTest, TwoThreadsWriteWhatOneWrites) {
  for (const testing::ZoneShape& shape : testing::kZoneShapes) {
    SCOPED_TRACE(shape.name);
    testing::TempDir one_dir;
    testing::TempDir two_dir;
    const RunOutput one = RunIn(one_dir, shape, 1);
    const RunOutput two = RunIn(two_dir, shape, 2);
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(two.status, 0);
    EXPECT_EQ(two.console, one.console);
    // Score IDs 1 to 5, 34 reports each, the usage pages, the log.
    EXPECT_GT(one.files.size(), 100u);
    ASSERT_EQ(two.files.size(), one.files.size());
    for (const auto& [name, text] : one.files) EXPECT_EQ(two.files.at(name), text) << name;
  }
}

}  // namespace
}  // namespace zs
