/*
 * Runs the zonegen program and compares the files it writes with a zone made in the test's own
 * process. ZonegenRun describes the run and ExpectedZone makes the matching zone, so the two must
 * ask for the same seed and counts. The tests differ in where the current time comes from: the
 * frozen clock or the --now option.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/program.h"
#include "tests/support/temp_dir.h"
#include "tools/zonegen/sample_zone.h"

namespace zs {
namespace {

// Long after the fixed time of SampleZoneOptions, so that a zone made from either differs.
constexpr char kClock[] = "2026-03-01 12:00:00";
// kClock in Unix seconds, read as UTC; the two must change together.
constexpr uint32_t kClockSeconds = 1772366400;

// zonegen on a small zone, with `extra` after its options, under the frozen clock.
testing::ProgramRun ZonegenRun(const testing::TempDir& dir, const std::vector<std::string>& extra) {
  testing::ProgramRun run;
  run.program = testing::ZonegenPath();
  run.args = {"--out", dir.path(), "--seed",  "5",   "--pilots",    "60",
              "--squads", "6",     "--scores", "240", "--score-ids", "2"};
  run.args.insert(run.args.end(), extra.begin(), extra.end());
  run.directory = dir.path();
  run.frozen_time = kClock;
  run.timeout_seconds = 30;
  return run;
}

// The values repeat the arguments in ZonegenRun; a change to one side alone makes the comparison
// fail.
SampleZone ExpectedZone(uint32_t now) {
  SampleZoneOptions options;
  options.seed = 5;
  options.pilots = 60;
  options.squads = 6;
  options.scores = 240;
  options.score_ids = 2;
  options.now = now;
  return MakeSampleZone(options);
}

void ExpectZoneFiles(const testing::TempDir& dir, const SampleZone& zone) {
  EXPECT_EQ(testing::ReadFile(dir / "user.dat"), zone.users);
  EXPECT_EQ(testing::ReadFile(dir / "squad.dat"), zone.squads);
  EXPECT_EQ(testing::ReadFile(dir / "score.dat"), zone.scores);
}

TEST(ZonegenProgramTest, ActivitySpreadsBackFromTheCurrentTimeByDefault) {
  testing::TempDir dir;
  const testing::ProgramRun run = ZonegenRun(dir, {});
  ZS_SKIP_UNLESS_POSSIBLE(run);
  const testing::ProgramResult result = testing::RunProgram(run);
  // Stops here on failure, showing the program's error output instead of three file mismatches.
  ASSERT_EQ(result.status, 0) << result.errors;
  ExpectZoneFiles(dir, ExpectedZone(kClockSeconds));
}

// The clock stays frozen at kClock, so a program that ignored --now would write the other test's
// zone and fail here.
TEST(ZonegenProgramTest, AGivenNowMakesTheSameZoneWhateverTheClock) {
  testing::TempDir dir;
  const testing::ProgramRun run = ZonegenRun(dir, {"--now", "1704067200"});
  ZS_SKIP_UNLESS_POSSIBLE(run);
  const testing::ProgramResult result = testing::RunProgram(run);
  ASSERT_EQ(result.status, 0) << result.errors;
  ExpectZoneFiles(dir, ExpectedZone(1704067200));
}

}  // namespace
}  // namespace zs
