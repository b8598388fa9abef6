/*
 * Turns the program's arguments into a RunOptions and answers, apart from that, whether help or
 * the version was asked for and whether the file names fit. ParseCommandLine walks the arguments
 * once from left to right, so of two switches with the same letter the later name stays. An
 * argument it cannot use does not stop it: the complaint goes into ArgumentNotes, with a guess
 * from MeantSwitch where there is one. OverlongFileNameError works on the finished options and the
 * parser does not call it, so the caller has to.
 */
#include "cli/command_line.h"

#include <cctype>
#include <optional>
#include <string_view>

#include "cli/near_miss.h"
#include "core/base/shown_text.h"

namespace zs {

namespace {

// A lone "-" or "/" passes as a switch as well; its empty body then ends in the unknown-switch
// note.
bool IsSwitch(const std::string& argument) {
  return !argument.empty() && (argument[0] == '/' || argument[0] == '-');
}

// What a switch that is not known was probably meant to be, or empty: a switch word with another
// case, more dashes or a slip of the keys, or a file letter in lower case (or after more dashes).
std::string MeantSwitch(const std::string& argument) {
  const size_t start = argument.find_first_not_of("/-");
  // Nothing but dashes and slashes leaves no word to guess from; past this point rest[0] exists.
  if (start == std::string::npos) return "";
  const std::string rest = argument.substr(start);
  const bool more_dashes = start > 1;
  const char letter = rest[0];
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  const std::vector<std::string_view> words = {"quiet", "veryquiet"};
  const std::optional<size_t> word = NearestName(rest, words);
  // "-fmy.ini" gives "-Fmy.ini", but a bare "-f" gives nothing. A near switch word goes first:
  // "-fquiet" is one edit from "quiet", so "-quiet" is suggested, not a settings file.
  if ((upper == 'F' || upper == 'L' || upper == 'Z') && (letter != upper || more_dashes) &&
      rest.size() > 1 && !word) {
    return std::string("-") + upper + rest.substr(1);
  }
  if (word) return std::string("-").append(words[*word]);
  return "";
}

const char* FileOfLetter(char letter) {
  switch (letter) {
    case 'F':
      return "settings file";
    case 'L':
      return "log";
    default:
      return "zone map";
  }
}

}  // namespace

RunOptions ParseCommandLine(const std::vector<std::string>& arguments) {
  RunOptions options;
  // The argument that the note on a switch without its file name took as that name.
  size_t taken = arguments.size();
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!IsSwitch(argument)) {
      // "-F my.ini" gets one note, which already suggests "-Fmy.ini"; the name is not reported a
      // second time.
      if (i != taken) {
        options.ArgumentNotes.push_back(std::string("'").append(Shown(argument)) +
                                        "' is no switch (those begin with '-' or '/'); it is "
                                        "ignored");
      }
      continue;
    }
    // Only one leading character comes off, so "--quiet" leaves "-quiet" and counts as unknown.
    const std::string body = argument.substr(1);
    if (body == "quiet") {
      options.Quiet = true;
    } else if (body == "veryquiet") {
      options.Quiet = true;
      options.VeryQuiet = true;
    } else if (!body.empty() && (body[0] == 'F' || body[0] == 'L' || body[0] == 'Z')) {
      if (body[0] == 'F') {
        options.SettingsFileName = body.substr(1);
        // Giving the name rules out the template, even when it equals the default name.
        options.TemplateAllowed = false;
      } else if (body[0] == 'L') {
        options.LogFileName = body.substr(1);
      } else {
        options.ZoneMapFileName = body.substr(1);
      }
      // The empty name is already stored by now and stays in the options; the note only reports
      // it.
      if (body.size() == 1) {
        std::string what = Shown(argument) + ": no file name after " + Shown(argument) +
                           ", so the " + FileOfLetter(body[0]) +
                           "'s name is empty; the name goes right after the letter";
        if (i + 1 < arguments.size() && !IsSwitch(arguments[i + 1])) {
          what += " (did you mean " + Shown(argument + arguments[i + 1]) + "?)";
          taken = i + 1;
        }
        options.ArgumentNotes.push_back(what);
      }
    } else {
      std::string what = Shown(argument) + ": unknown switch; it is ignored";
      const std::string meant = MeantSwitch(argument);
      if (!meant.empty()) what += " (did you mean " + Shown(meant) + "?)";
      options.ArgumentNotes.push_back(what);
    }
  }
  return options;
}

InfoRequest FindInfoRequest(const std::vector<std::string>& arguments) {
  // Whole arguments are compared wherever they stand, so "-F --help" asks for help too.
  for (const std::string& argument : arguments) {
    // The guesses people make at help, too: none of them may start a run.
    if (argument == "--help" || argument == "-h" || argument == "-?" || argument == "/?" ||
        argument == "-help")
      return InfoRequest::kHelp;
    if (argument == "--version") return InfoRequest::kVersion;
  }
  return InfoRequest::kNone;
}

std::string UsageText() {
  // The switches and default names are written out by hand here; a change in ParseCommandLine or
  // RunOptions has to be repeated in this text.
  return "Usage: tallyhawk [-quiet | -veryquiet] [-FSETTINGS] [-LLOG] [-ZZONEMAP]\n"
         "Writes ranked statistics reports of a zone from user.dat, squad.dat and score.dat.\n"
         "\n"
         "Switches begin with '/' or '-'; there is no blank between a letter and its name.\n"
         "  -quiet        nothing on the console; the log keeps everything\n"
         "  -veryquiet    nothing on the console and no log file\n"
         "  -FSETTINGS    read the settings from SETTINGS (default tallyhawk.ini;\n"
         "                a named file must exist, no template is written)\n"
         "  -LLOG         write the log to LOG (default tallyhawk.log)\n"
         "  -ZZONEMAP     read the zone directory map from ZONEMAP (default zoneinfo.txt)\n"
         "  --help        show this text (also -h, -?, /? and -help)\n"
         "  --version     show the version\n"
         "\n"
         "Files in the current directory: tallyhawk.ini (written from a template when\n"
         "missing), zoneinfo.txt (likewise), tallyhawk.log, and tallyhawk.err on an error.\n"
         "\n"
         "Exit status: 0 when the run completes, 1 after any error.\n"
         "\n"
         "Every setting and the zone map: man tallyhawk.ini. More: man tallyhawk.\n";
}

std::string OverlongFileNameError(const RunOptions& options) {
  // Lengths are in bytes: 127 fits, 128 does not. Only the first name that is too long is
  // reported.
  if (options.SettingsFileName.size() > kMaxFileNameLength)
    return "Settings file name is too long, exiting";
  if (options.LogFileName.size() > kMaxFileNameLength) return "Log file name is too long, exiting";
  if (options.ZoneMapFileName.size() > kMaxFileNameLength)
    return "Zone map file name is too long, exiting";
  return "";
}

}  // namespace zs
