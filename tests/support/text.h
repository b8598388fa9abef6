// Text transforms the tests apply to what they expect or what they read back: files the programs
// write end their lines with CR LF, and tallyhawk's banner carries the date of the build.
#pragma once

#include <string>

namespace zs::testing {

// `text` with every "\n" turned into "\r\n".
std::string WithCrLf(const std::string& text);

// `text` with the date in tallyhawk's banner replaced by "<date>", so that expectations do not
// depend on when the program was built.
std::string WithoutBuildDate(const std::string& text);

// The bytes a link's path names, as a web server reads it: each %XX as its byte.
std::string PercentDecoded(const std::string& href);

}  // namespace zs::testing
