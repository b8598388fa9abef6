#include "cli/console_reporter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "tests/support/fakes.h"

namespace zs {
namespace {

// A console that remembers what it had been handed each time it was flushed.
class FlushRecorder : public std::streambuf {
 public:
  std::vector<std::string> flushed;

 protected:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) text_ += traits_type::to_char_type(c);
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    text_.append(s, static_cast<size_t>(n));
    return n;
  }
  int sync() override {
    flushed.push_back(text_);
    return 0;
  }

 private:
  std::string text_;
};

void EchoProgressLine(ConsoleReporter& reporter) {
  reporter.EchoText("Filtering pilot wins ");
  reporter.EchoText(".");
  reporter.EchoText(".");
  reporter.EchoText(" Done\n");
}

// A terminal shows every dot as it comes; a console redirected elsewhere gets whole lines.
TEST(ConsoleReporterTest, FlushesAfterEveryEchoOrAtLineEnds) {
  testing::FixedClock clock{0};
  {
    FlushRecorder recorder;
    std::ostream console(&recorder);
    ConsoleReporter reporter(console, clock, false, true, "tallyhawk.err", nullptr,
                             ConsoleFlush::kEveryEcho);
    EchoProgressLine(reporter);
    EXPECT_EQ(recorder.flushed,
              (std::vector<std::string>{"Filtering pilot wins ", "Filtering pilot wins .",
                                        "Filtering pilot wins ..",
                                        "Filtering pilot wins .. Done\n"}));
  }
  {
    FlushRecorder recorder;
    std::ostream console(&recorder);
    ConsoleReporter reporter(console, clock, false, true, "tallyhawk.err", nullptr,
                             ConsoleFlush::kLineEnds);
    EchoProgressLine(reporter);
    reporter.EchoText("Compiling squad stats .");
    EXPECT_EQ(recorder.flushed, (std::vector<std::string>{"Filtering pilot wins .. Done\n"}));
  }
}

// An operator's note written while a line is half echoed comes after that half, in a file that
// holds both.
TEST(ConsoleReporterTest, ANoteFollowsWhatWasEchoedBeforeIt) {
  testing::FixedClock clock{0};
  FlushRecorder recorder;
  std::ostream console(&recorder);
  std::ostringstream notes;
  ConsoleReporter reporter(console, clock, false, true, "tallyhawk.err", &notes,
                           ConsoleFlush::kLineEnds);
  reporter.EchoText("Loading user database .");
  reporter.Diagnose("user.dat: 3 bytes after the last whole record are ignored");
  EXPECT_EQ(recorder.flushed, (std::vector<std::string>{"Loading user database ."}));
  EXPECT_EQ(notes.str(), "tallyhawk: user.dat: 3 bytes after the last whole record are ignored\n");
}

// A path or a name from a file may hold any byte: a note never hands the terminal a control
// byte, and text shown escaped already reads the same.
TEST(ConsoleReporterTest, NotesShowControlBytesEscapedAndEachOnce) {
  testing::FixedClock clock{0};
  std::ostringstream console;
  std::ostringstream notes;
  ConsoleReporter reporter(console, clock, false, true, "tallyhawk.err", &notes);
  reporter.Diagnose("out\x1B[2J/Arena\r/Wins.html: cannot create the report");
  reporter.Diagnose("out\x1B[2J/Arena\r/Wins.html: cannot create the report");
  reporter.Diagnose("zones.txt:2: the folder name 'Arena\\r' ends in a CR");
  EXPECT_EQ(notes.str(),
            "tallyhawk: out\\x1B[2J/Arena\\r/Wins.html: cannot create the report\n"
            "tallyhawk: zones.txt:2: the folder name 'Arena\\r' ends in a CR\n");
  EXPECT_EQ(console.str(), "");
}

}  // namespace
}  // namespace zs
