// The list writers of both programs fed rows with arbitrary names and values, and the HTML
// escape: an escaped name holds no markup character and reads back as the name.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/reports/html_escape.h"
#include "core/reports/html_list.h"
#include "core/reports/text_list.h"
#include "fuzz/fuzz_input.h"
#include "tests/support/fakes.h"

namespace {

// Reads the text from left to right and steps past a whole entity once it is decoded, so its
// result is not decoded again: "&amp;lt;" gives back "&lt;", not "<".
std::string Unescape(const std::string& text) {
  static const std::pair<std::string, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};
  std::string out;
  for (size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& [entity, c] : kEntities) {
      if (text.compare(i, entity.size(), entity) == 0) {
        out += c;
        i += entity.size();
        replaced = true;
        break;
      }
    }
    // An '&' that begins none of the four entities is copied like other characters.
    if (!replaced) out += text[i++];
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char folder[] = "/tmp/writers-fuzz-XXXXXX";
  // The writers are given relative places such as "./", so the process moves into a fresh folder
  // first. mkdtemp fills in the X's in place, which is why the name is a writable array.
  if (mkdtemp(folder) == nullptr || chdir(folder) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zs::fuzz::Input input(data, size);
  // Both choices are read before the loop, which uses up the rest of the input.
  const uint32_t top_x = input.Byte() % 16;
  const uint8_t kind_byte = input.Byte();
  zs::TopList list;
  while (!input.empty()) {
    zs::RankedEntry entry;
    const std::string name = input.Piece();
    const std::string escaped = zs::EscapeHtml(name);
    if (escaped.find_first_of("<>\"") != std::string::npos || Unescape(escaped) != name)
      std::abort();
    entry.Name = zs::NameText(std::string_view(name));
    entry.Squad = zs::NameText(std::string_view(input.Piece()));
    entry.ValueText = zs::ShortText(input.Piece());
    // The cast lets values be negative and the division gives them fractions: 0xFFFFFFFF becomes
    // -1, then about -0.143.
    entry.Value = static_cast<double>(static_cast<int32_t>(input.Number())) / 7;
    list.InsertRanked(entry, top_x);
  }
  const zs::StatKind kind = static_cast<zs::StatKind>(kind_byte % 16);
  zs::testing::RecordingReporter reporter;
  zs::testing::FixedClock clock(994498241);
  zs::ExtractSettings settings;
  const zs::console::ReportContext console{reporter, clock, settings, 3, "./"};
  // A fatal error is an allowed end for the console writers; the dialog writers below still run
  // after it.
  try {
    zs::console::WriteTextList(console, list, kind);
    zs::console::WriteHtmlList(console, list, kind);
  } catch (const zs::testing::FatalErrorCalled&) {
  }
  zs::testing::RecordingHost host;
  const zs::dialog::ListReport dialog{host, clock, 3, top_x};
  zs::dialog::WriteTextList(dialog, list, kind);
  zs::dialog::WriteHtmlList(dialog, list, kind);
  return 0;
}
