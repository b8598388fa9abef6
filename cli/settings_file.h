// The settings file: how its lines are read into the keys of kSettings (extract_settings.h), and
// the template written when the default file is missing.
#pragma once

#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "core/base/extract_settings.h"
#include "core/base/run_reporter.h"

namespace zs {

// Fills `settings` from the file, or writes the template and keeps the defaults when the file is
// missing and a template is allowed. Every failure ends the run through reporter.FatalError.
ExtractSettings LoadSettings(const std::string& path, bool template_allowed, RunReporter& reporter);

// Told of each line that is read but does nothing as it stands (an unknown section or key, a
// value that is not what its key takes, a byte-order mark, a CR that ends no line, a path that a
// shell would have expanded), with the line's number from 1; of a UTF-16 file, once.
using LineNote = std::function<void(size_t line, const std::string& what)>;

// A value that the run would open or create as a path (a database, Directory) but that is not
// the path the file wrote: the system would end it at its NUL byte, or its line goes on past 127
// characters and the value is only the start of it.
struct PathValueFault {
  std::string key;
  size_t line = 0;
  bool cut = false;  // otherwise it holds a NUL byte
  size_t length = 0;  // of the value as read
};

// Applies the lines of a settings file to `settings`; unknown lines are ignored. Returns, in the
// order of their lines, the faults of the path values the settings end with.
std::vector<PathValueFault> ReadSettings(std::istream& in, ExtractSettings& settings,
                                         const LineNote& note = nullptr);

// The template: every section and key with its default, lines ended by "\n".
std::string SettingsTemplate();

// Gives a non-empty Directory a final path separator.
void NormaliseDirectory(std::string& directory);

}  // namespace zs
