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

std::string OverlongFileNameError(const RunOptions& options) {
  if (options.SettingsFileName.size() > kMaxFileNameLength)
    return "Settings file name is too long, exiting";
  if (options.LogFileName.size() > kMaxFileNameLength) return "Log file name is too long, exiting";
  if (options.ZoneMapFileName.size() > kMaxFileNameLength)
    return "Zone map file name is too long, exiting";
  return "";
}

}  // namespace zs
