// Whole runs of the console program on arbitrary databases and settings: every list, form and
// usage figure on, in a scratch folder. A run may end in an error; it may not crash.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "cli/command_line.h"
#include "cli/run.h"
#include "core/base/clock.h"
#include "fuzz/fuzz_input.h"

namespace {

class FixedClock : public zs::Clock {
 public:
  int64_t Now() const override { return 994498241; }
};

void Write(const char* name, const std::string& bytes) {
  std::FILE* file = std::fopen(name, "wb");
  if (file == nullptr) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char folder[] = "/tmp/console-run-fuzz-XXXXXX";
  if (mkdtemp(folder) == nullptr || chdir(folder) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zs::fuzz::Input input(data, size);
  const uint8_t top_x = input.Byte();
  const uint8_t switches = input.Byte();
  std::string settings = "[General]\nTopX=" + std::to_string(top_x % 20) +
                         "\nMinKills=" + std::to_string(switches & 3) + "\n[Output]\nUseSubDir=" +
                         std::to_string(switches >> 2 & 1) +
                         "\nText=1\nHTML=1\nHTMLGroup=1\n[Squad]\nMinMembers=" +
                         std::to_string(switches >> 3 & 3) + "\n";
  settings += input.Piece();  // more settings, any bytes
  Write("tallyhawk.ini", settings);
  Write("zoneinfo.txt", input.Piece());
  Write("user.dat", input.Piece());
  Write("squad.dat", input.Piece());
  Write("score.dat", input.Rest());
  zs::RunOptions options;
  options.VeryQuiet = true;
  std::ostringstream console;
  FixedClock clock;
  zs::Run run(options, console, clock);
  run.Execute();
  // Folders a run made stay for the next; files are replaced.
  return 0;
}
