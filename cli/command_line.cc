#include "cli/command_line.h"

namespace zs {

RunOptions ParseCommandLine(const std::vector<std::string>& arguments) {
  RunOptions options;
  for (const std::string& argument : arguments) {
    if (argument.empty() || (argument[0] != '/' && argument[0] != '-')) continue;
    const std::string body = argument.substr(1);
    if (body == "quiet") {
      options.Quiet = true;
    } else if (body == "veryquiet") {
      options.Quiet = true;
      options.VeryQuiet = true;
    } else if (!body.empty() && body[0] == 'F') {
      options.SettingsFileName = body.substr(1);
      options.TemplateAllowed = false;
    } else if (!body.empty() && body[0] == 'L') {
      options.LogFileName = body.substr(1);
    } else if (!body.empty() && body[0] == 'Z') {
      options.ZoneMapFileName = body.substr(1);
    }
  }
  return options;
}

InfoRequest FindInfoRequest(const std::vector<std::string>& arguments) {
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
  if (options.SettingsFileName.size() > kMaxFileNameLength)
    return "Settings file name is too long, exiting";
  if (options.LogFileName.size() > kMaxFileNameLength) return "Log file name is too long, exiting";
  if (options.ZoneMapFileName.size() > kMaxFileNameLength)
    return "Zone map file name is too long, exiting";
  return "";
}

}  // namespace zs
