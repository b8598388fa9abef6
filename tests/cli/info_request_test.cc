/*
 * Checks how a request for help or the version is recognised and answered. One test hands argument
 * lists straight to FindInfoRequest; the other runs the built program in an empty folder and looks
 * at its output, its exit status and the folder afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "tests/support/program.h"
#include "tests/support/temp_dir.h"

namespace zs {
namespace {

TEST(InfoRequestTest, FirstOfHelpOrVersionCountsAndOtherFormsAreNot) {
  struct Case {
    std::vector<std::string> args;
    InfoRequest request;
  };
  // The leftmost request wins and other switches are passed over, so -quiet --version --help asks
  // for the version. The last row holds near spellings that must not match: case matters, and
  // -version needs both dashes.
  const Case cases[] = {
      {{}, InfoRequest::kNone},
      {{"--help"}, InfoRequest::kHelp},
      {{"-quiet", "--version", "--help"}, InfoRequest::kVersion},
      {{"-h"}, InfoRequest::kHelp},
      {{"-?"}, InfoRequest::kHelp},
      {{"/?"}, InfoRequest::kHelp},
      {{"-help"}, InfoRequest::kHelp},
      {{"-quiet", "-h", "--version"}, InfoRequest::kHelp},
      {{"/help", "--HELP", "help", "-H", "/h", "-version"}, InfoRequest::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(FindInfoRequest(c.args), c.request) << c.args.size();
}

TEST(InfoRequestTest, AnswersOnStandardOutputWithoutTouchingAnyFile) {
  for (const std::string& arg : {std::string("--help"), std::string("--version"), std::string("-h"),
                                 std::string("-?"), std::string("/?"), std::string("-help")}) {
    testing::TempDir dir;
    testing::ProgramRun run;
    run.program = testing::TallyhawkPath();
    run.args = {"-quiet", arg};
    run.directory = dir.path();
    const testing::ProgramResult result = testing::RunProgram(run);
    EXPECT_EQ(result.status, 0) << arg;
    if (arg != "--version") {
      EXPECT_EQ(result.output, UsageText());
    } else {
      EXPECT_TRUE(result.output.starts_with("Tallyhawk v0.2 Build ")) << result.output;
    }
    // The folder holds no database either, so a run that went on to the statistics would have
    // failed.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << arg << " left files behind";
  }
}

}  // namespace
}  // namespace zs
