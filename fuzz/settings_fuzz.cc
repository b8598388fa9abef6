// The settings reader on arbitrary file contents.
#include <sstream>
#include <string>

#include "cli/settings_file.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  zs::ExtractSettings settings;
  zs::ReadSettings(in, settings);
  return 0;
}
