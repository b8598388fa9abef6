/*
 * Checks how a list of arguments becomes run options, through tables of arguments and expected
 * results. One table covers the option values, a second the notes on arguments that have no
 * effect, and the last test feeds parsed options to the check on file name length. In the first
 * two, each row is parsed on its own and its arguments are put in the failure trace.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zs {
namespace {

// The member defaults are the options expected from an empty command line, so a row states only
// what its arguments change, and the other options are still checked for staying put. Designated
// initializers must follow the order of declaration, so the place of a new member matters to the
// rows.
struct CommandLineCase {
  std::vector<std::string> args;
  std::string settings = "tallyhawk.ini";
  std::string log = "tallyhawk.log";
  std::string zone_map = "zoneinfo.txt";
  bool quiet = false;
  bool very_quiet = false;
  bool template_allowed = true;
};

// Brackets keep argument boundaries visible in a failure trace: {"/X", ""} gives [/X][], where
// plain joining would hide the empty argument.
std::string Joined(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& a : args) text += "[" + a + "]";
  return text;
}

TEST(ParseCommandLineTest, AppliesEverySwitchRule) {
  // A file name is whatever follows the switch letter, unchanged: "/F zone2.ini" gives "
  // zone2.ini" with its space, "/Fquiet" gives "quiet" without turning Quiet on, and a bare "/F"
  // gives an empty name. Each row with /F or -F also expects TemplateAllowed to be false, the
  // empty name included.
  const CommandLineCase cases[] = {
      {.args = {}},
      {.args = {"/quiet"}, .quiet = true},
      {.args = {"-quiet"}, .quiet = true},
      {.args = {"/veryquiet"}, .quiet = true, .very_quiet = true},
      // A later "quiet" only sets Quiet again; it never undoes "veryquiet".
      {.args = {"-veryquiet", "-quiet"}, .quiet = true, .very_quiet = true},
      {.args = {"-quiet", "-veryquiet"}, .quiet = true, .very_quiet = true},
      // Switch words and letters are compared exactly.
      {.args = {"/QUIET"}},
      {.args = {"/Quiet"}},
      {.args = {"-quiet "}},
      {.args = {"/quietly"}},
      {.args = {"/VeryQuiet"}},
      {.args = {"/fother.ini", "/lother.log", "/zother.txt"}},
      // Without a switch character nothing is a switch.
      {.args = {"quiet", "veryquiet", "Fother.ini", "Lother.log", "Zother.txt"}},
      {.args = {"/X", "-", "/", ""}},
      {.args = {"//Fother.ini", "--quiet", "+quiet", "\\quiet"}},
      {.args = {"/Fzone2.ini"}, .settings = "zone2.ini", .template_allowed = false},
      {.args = {"-Fzone2.ini"}, .settings = "zone2.ini", .template_allowed = false},
      {.args = {"/F"}, .settings = "", .template_allowed = false},
      {.args = {"/Fquiet"}, .settings = "quiet", .template_allowed = false},
      {.args = {"/F zone2.ini"}, .settings = " zone2.ini", .template_allowed = false},
      {.args = {"/Fdir/a b.ini"}, .settings = "dir/a b.ini", .template_allowed = false},
      {.args = {"/Lzone2.log"}, .log = "zone2.log"},
      {.args = {"/L"}, .log = ""},
      {.args = {"-Lquiet"}, .log = "quiet"},
      {.args = {"-Zzones.txt"}, .zone_map = "zones.txt"},
      {.args = {"/Z/abs/zones.txt"}, .zone_map = "/abs/zones.txt"},
      // The later of two like switches wins.
      {.args = {"/Fa.ini", "/Fb.ini"}, .settings = "b.ini", .template_allowed = false},
      {.args = {"/La.log", "-Lb.log"}, .log = "b.log"},
      {.args = {"-Za.txt", "/Zb.txt"}, .zone_map = "b.txt"},
      {.args = {"-quiet", "/Fzone2.ini", "/Lzone2.log", "/Zzones.txt", "ignored"},
       .settings = "zone2.ini",
       .log = "zone2.log",
       .zone_map = "zones.txt",
       .quiet = true,
       .template_allowed = false},
  };
  for (const CommandLineCase& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    const RunOptions options = ParseCommandLine(c.args);
    EXPECT_EQ(options.SettingsFileName, c.settings);
    EXPECT_EQ(options.LogFileName, c.log);
    EXPECT_EQ(options.ZoneMapFileName, c.zone_map);
    EXPECT_EQ(options.Quiet, c.quiet);
    EXPECT_EQ(options.VeryQuiet, c.very_quiet);
    EXPECT_EQ(options.TemplateAllowed, c.template_allowed);
  }
}

// Every argument that does nothing as written is noted, with the switch it was probably meant
// to be; the switches that work are not.
TEST(ParseCommandLineTest, NotesArgumentsThatDoNothing) {
  // Notes are expected in argument order and compared as whole lists, so an extra note fails as
  // well as a missing one. In {"-F", "zone.ini", "other"} the second argument gets no note of its
  // own: it is offered as the name in the note for -F. After "/L" comes a switch, so no name is
  // suggested there.
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> notes;
  } cases[] = {
      {{"-quiet", "/veryquiet", "-Fa.ini", "/Lb.log", "-Zc.txt"}, {}},
      {{"--quiet"}, {"--quiet: unknown switch; it is ignored (did you mean -quiet?)"}},
      {{"/QUIET", "-quite", "--very-quiet"},
       {"/QUIET: unknown switch; it is ignored (did you mean -quiet?)",
        "-quite: unknown switch; it is ignored (did you mean -quiet?)",
        "--very-quiet: unknown switch; it is ignored (did you mean -veryquiet?)"}},
      {{"-fa.ini", "/lb.log", "--Zc.txt"},
       {"-fa.ini: unknown switch; it is ignored (did you mean -Fa.ini?)",
        "/lb.log: unknown switch; it is ignored (did you mean -Lb.log?)",
        "--Zc.txt: unknown switch; it is ignored (did you mean -Zc.txt?)"}},
      {{"-verbose", "-", "-x\x1B[2J"},
       {"-verbose: unknown switch; it is ignored", "-: unknown switch; it is ignored",
        "-x\\x1B[2J: unknown switch; it is ignored"}},
      {{"-F", "zone.ini", "other"},
       {"-F: no file name after -F, so the settings file's name is empty; the name goes right "
        "after the letter (did you mean -Fzone.ini?)",
        "'other' is no switch (those begin with '-' or '/'); it is ignored"}},
      {{"/L", "-quiet"},
       {"/L: no file name after /L, so the log's name is empty; the name goes right after the "
        "letter"}},
      {{"-Z"},
       {"-Z: no file name after -Z, so the zone map's name is empty; the name goes right after "
        "the letter"}},
      {{"quiet", ""},
       {"'quiet' is no switch (those begin with '-' or '/'); it is ignored",
        "'' is no switch (those begin with '-' or '/'); it is ignored"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    EXPECT_EQ(ParseCommandLine(c.args).ArgumentNotes, c.notes);
  }
}

TEST(OverlongFileNameErrorTest, RefusesNamesOver127CharactersAndKeepsShorterOnes) {
  // The limit is on the name alone: "/F" plus 127 characters is an argument of 129 and passes,
  // while one more character in the name is refused.
  const std::string fits(127, 'n');
  const std::string overlong(128, 'n');
  EXPECT_EQ(OverlongFileNameError(ParseCommandLine({"/F" + fits, "/L" + fits, "/Z" + fits})), "");
  EXPECT_EQ(OverlongFileNameError(ParseCommandLine({})), "");

  // The second member is a word the message must contain, which tells the three kinds of file
  // apart; beyond that and "too long" the wording is free.
  const struct {
    std::string arg;
    std::string names;
  } refused[] = {{"/F", "Settings"}, {"/L", "Log"}, {"-Z", "Zone"}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.arg);
    const std::string error = OverlongFileNameError(ParseCommandLine({c.arg + overlong}));
    EXPECT_NE(error.find("too long"), std::string::npos) << error;
    EXPECT_NE(error.find(c.names), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace zs
