// zonegen: writes a sample zone (user.dat, squad.dat, score.dat) into a directory.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "tools/zonegen/sample_zone.h"

namespace zs {
namespace {

// The defaults quoted here repeat the initializers of SampleZoneOptions and Command, so a change
// there needs one here too.
constexpr char kUsage[] =
    "Usage: zonegen [options]\n"
    "Writes user.dat, squad.dat and score.dat of a made-up zone, the same for the same options\n"
    "and the same --now.\n"
    "  --out DIR        directory to write into, created when missing (default .)\n"
    "  --seed N         seed of the zone (default 1)\n"
    "  --pilots N       pilot records (default 1000)\n"
    "  --squads N       squad records (default 40)\n"
    "  --scores N       score records (default 3000)\n"
    "  --score-ids N    distinct score IDs (default 3)\n"
    "  --sparse         scatter IDs and record numbers over the whole 32-bit range\n"
    "  --ascending      score values rising with the record number, so that every\n"
    "                   score record enters every top list\n"
    "  --now T          seconds since 1970 that activity spreads back from a year\n"
    "                   (default the current time; give it for the same zone every day)\n"
    "  --help, -h       show this text\n";

// A non-empty `error` means that parsing failed and the other fields may be incomplete; Main
// checks it before anything else.
struct Command {
  SampleZoneOptions zone;
  std::string out = ".";
  bool help = false;
  std::string error;
};

// Accepts decimal digits only, so signs and spaces fail. `value` is written only on success.
// Twenty digits are enough for the largest 64-bit number; leading zeros count towards that length.
// `max` must be at least 9, or `max - digit` could wrap.
bool ParseNumber(const std::string& text, uint64_t max, uint64_t& value) {
  if (text.empty() || text.size() > 20) return false;
  uint64_t result = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tests result * 10 + digit > max without computing it, since that could overflow. With max 25
    // and result 2, digit 5 gives 20 / 10 = 2 and passes; digit 6 gives 19 / 10 = 1 and is
    // refused.
    if (result > (max - digit) / 10) return false;
    result = result * 10 + digit;
  }
  value = result;
  return true;
}

// A zone made today should have pilots seen in the last days, as a live zone has, so that
// tallyhawk's active and new players, counted against the real clock, are not all zero.
uint32_t CurrentTime() {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
  // A clock set before 1970 gives 0, and one past the 32-bit range gives the largest value,
  // instead of wrapping in the cast.
  if (seconds < 0) return 0;
  return static_cast<uint32_t>(
      std::min<int64_t>(seconds, std::numeric_limits<uint32_t>::max()));
}

// Stops at the first error. A repeated option overrides its earlier value, and --help does not end
// the loop, so a mistake after it is still reported. The current time is stored first so that
// --now can replace it.
Command ParseArguments(int argc, char** argv) {
  Command command;
  command.zone.now = CurrentTime();
  for (int i = 1; i < argc && command.error.empty(); ++i) {
    std::string name = argv[i];
    if (name == "-h") name = "--help";
    if (name.rfind("--", 0) != 0) {
      command.error = "unexpected argument '" + name + "'";
      break;
    }
    std::string value;
    bool has_value = false;
    // Splits at the first '=', so --out=a=b names the directory a=b.
    const size_t equals = name.find('=');
    if (equals != std::string::npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
      has_value = true;
    }
    static constexpr const char* kValued[] = {"--out",    "--seed",      "--pilots", "--squads",
                                              "--scores", "--score-ids", "--now"};
    // Names are checked before values are fetched, so an unknown option is reported as such even
    // when it comes last. It also lets the final else of the chain below stand for --now alone.
    const bool is_switch = name == "--help" || name == "--sparse" || name == "--ascending";
    if (!is_switch &&
        std::find(std::begin(kValued), std::end(kValued), name) == std::end(kValued)) {
      command.error = "unknown option '" + name + "'";
      break;
    }
    if (is_switch) {
      if (has_value) {
        command.error = name + " takes no value";
      } else if (name == "--help") {
        command.help = true;
      } else if (name == "--sparse") {
        command.zone.sparse = true;
      } else {
        command.zone.ascending = true;
      }
      continue;
    }
    if (!has_value) {
      if (i + 1 >= argc) {
        command.error = name + " needs a value";
        break;
      }
      // The next argument is taken as it stands, even when it starts with dashes: --out --sparse
      // writes into a directory called --sparse.
      value = argv[++i];
    }
    uint64_t number = 0;
    // On failure `number` is still 0 and that is what gets stored, but the error set here ends the
    // loop and keeps Main from using it.
    auto number_option = [&](uint64_t max) {
      if (!ParseNumber(value, max, number))
        command.error = name + " wants a whole number from 0 to " + std::to_string(max) +
                        ", not '" + value + "'";
      return number;
    };
    if (name == "--out") {
      if (value.empty()) command.error = "--out needs a directory";
      command.out = value;
    } else if (name == "--seed") {
      command.zone.seed = number_option(std::numeric_limits<uint64_t>::max());
    } else if (name == "--pilots") {
      // The limit, 2^31, fits in 32 bits, so the cast loses nothing.
      command.zone.pilots = static_cast<uint32_t>(number_option(kMaxSampleCount));
    } else if (name == "--squads") {
      command.zone.squads = static_cast<uint32_t>(number_option(kMaxSampleCount));
    } else if (name == "--scores") {
      command.zone.scores = static_cast<uint32_t>(number_option(kMaxSampleCount));
    } else if (name == "--score-ids") {
      // Score IDs step up by at most 6, so a million of them stay far inside 32 bits.
      command.zone.score_ids = static_cast<uint32_t>(number_option(1000000));
    } else {
      command.zone.now = static_cast<uint32_t>(number_option(0xFFFFFFFFu));
    }
  }
  // Checked after the loop because the two options may come in either order. --score-ids 0 alone
  // is refused, as scores default to 3000; together with --scores 0 it passes.
  if (command.error.empty() && command.zone.scores > 0 && command.zone.score_ids == 0)
    command.error = "--score-ids must be at least 1 when there are scores";
  return command;
}

// The whole file in a few large writes; false, with the reason in `error`, when any part of it
// did not reach the disk.
bool WriteWholeFile(const std::filesystem::path& path, const std::string& bytes,
                    std::string& error) {
  // Binary mode keeps Windows from expanding newline bytes inside the records. An existing file is
  // emptied.
  std::FILE* file = std::fopen(path.string().c_str(), "wb");
  if (file == nullptr) {
    error = "cannot create " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  constexpr size_t kChunk = size_t{8} << 20;
  bool ok = true;
  // 20 MiB goes out as 8, 8 and 4 MiB. Empty `bytes` skip the loop and leave an empty file, which
  // counts as success.
  for (size_t offset = 0; ok && offset < bytes.size(); offset += kChunk) {
    const size_t size = std::min(kChunk, bytes.size() - offset);
    ok = std::fwrite(bytes.data() + offset, 1, size, file) == size;
  }
  // The message is built before fclose, which may change errno.
  if (!ok) error = "cannot write " + path.string() + ": " + std::strerror(errno);
  // Closing flushes what stdio still buffers, so a full disk may show up only here. fclose stands
  // left of && so that it runs after a failed write too, while `ok` keeps the first error from
  // being replaced.
  if (std::fclose(file) != 0 && ok) {
    error = "cannot write " + path.string() + ": " + std::strerror(errno);
    ok = false;
  }
  return ok;
}

// Up to eight IDs are listed, as in "score IDs 5, 9"; nine or more are only counted, to keep the
// summary short.
std::string ScoreIdsText(const std::vector<uint32_t>& ids) {
  if (ids.empty()) return "no score IDs";
  if (ids.size() > 8) return std::to_string(ids.size()) + " score IDs";
  std::string text = ids.size() == 1 ? "score ID" : "score IDs";
  for (size_t i = 0; i < ids.size(); ++i) text += (i == 0 ? " " : ", ") + std::to_string(ids[i]);
  return text;
}

// Returns 2 for a bad command line, 1 when the directory or a file cannot be written, and 0
// otherwise, help included.
int Main(int argc, char** argv) {
  const Command command = ParseArguments(argc, argv);
  if (!command.error.empty()) {
    std::cerr << "zonegen: " << command.error << "\nTry 'zonegen --help'.\n";
    return 2;
  }
  if (command.help) {
    std::cout << kUsage;
    return 0;
  }
  const std::filesystem::path out(command.out);
  // With an error code the call reports failure without throwing; a directory that already exists
  // is no error. Doing this before MakeSampleZone means an unusable path fails before a large zone
  // is built.
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (ec) {
    std::cerr << "zonegen: cannot create directory " << command.out << ": " << ec.message() << "\n";
    return 1;
  }
  const SampleZone zone = MakeSampleZone(command.zone);
  std::string error;
  // The first failure skips the remaining files, but those already written stay in the directory.
  if (!WriteWholeFile(out / "user.dat", zone.users, error) ||
      !WriteWholeFile(out / "squad.dat", zone.squads, error) ||
      !WriteWholeFile(out / "score.dat", zone.scores, error)) {
    std::cerr << "zonegen: " << error << "\n";
    return 1;
  }
  std::cout << "zonegen: wrote " << command.zone.pilots << " pilots, " << command.zone.squads
            << " squads and " << command.zone.scores << " scores (" << ScoreIdsText(zone.score_ids)
            << (command.zone.sparse ? ", sparse IDs" : "")
            << (command.zone.ascending ? ", ascending values" : "") << ", seed "
            << command.zone.seed << ") to " << out.string() << "\n";
  return 0;
}

}  // namespace
}  // namespace zs

int main(int argc, char** argv) { return zs::Main(argc, argv); }
