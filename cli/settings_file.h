// The settings file: its keys, how its lines are read, and the template written when the default
// file is missing.
#pragma once

#include <functional>
#include <istream>
#include <string>

#include "core/base/extract_settings.h"
#include "core/base/run_reporter.h"

namespace zs {

// Fills `settings` from the file, or writes the template and keeps the defaults when the file is
// missing and a template is allowed. Every failure ends the run through reporter.FatalError.
ExtractSettings LoadSettings(const std::string& path, bool template_allowed, RunReporter& reporter);

// Told of each line that is read but does nothing as it stands (an unknown section or key, a
// value that is not what its key takes, a byte-order mark), with the line's number from 1.
using LineNote = std::function<void(size_t line, const std::string& what)>;

// Applies the lines of a settings file to `settings`; unknown lines are ignored.
void ReadSettings(std::istream& in, ExtractSettings& settings, const LineNote& note = nullptr);

// The template: every section and key with its default, lines ended by "\n".
std::string SettingsTemplate();

// Gives a non-empty Directory a final path separator.
void NormaliseDirectory(std::string& directory);

}  // namespace zs
