// The forms of one finished list: a plain-text report, an HTML page of its own, and a section of
// the subject's grouped page; each program's form side by side.
#pragma once

#include <functional>
#include <string>

#include "core/base/dialog_host.h"
#include "core/base/text_file.h"
#include "core/stats/console_state.h"
#include "core/stats/dialog_state.h"
#include "core/stats/stat_kind.h"
#include "core/stats/top_list.h"

namespace zs {
namespace console {

// Each writes state.top_list for `kind`, with the console's progress; a file that cannot be
// created or written ends the run.
void WriteTextList(ConsoleState& state, StatKind kind);
void WriteHtmlList(ConsoleState& state, StatKind kind);

// The subject's grouped page, open from BeginGroupPage to EndGroupPage.
class GroupPage {
 public:
  void BeginGroupPage(ConsoleState& state, StatSubject subject);
  void WriteGroupSection(ConsoleState& state, StatKind kind);
  void EndGroupPage(ConsoleState& state);

 private:
  TextFile file_;
  std::string path_;
  std::string name_;  // the page's file name, which every link names
};

// Builds every enabled statistic of `order` with `collect` and writes it in every enabled form,
// inside the subject's grouped page; `before_lists` runs once the page is open.
void RunListPass(ConsoleState& state, StatSubject subject, const StatOrder& order,
                 const std::function<void()>& before_lists,
                 const std::function<void(StatKind)>& collect);

}  // namespace console

namespace dialog {

struct ListReport {
  DialogHost& host;
  const Clock& clock;
  uint32_t score_id;
  uint32_t top_x;
};

// Each writes `list` for `kind` into the current directory; a file that cannot be created is
// shown and skipped.
void WriteTextList(const ListReport& report, const TopList& list, StatKind kind);
void WriteHtmlList(const ListReport& report, const TopList& list, StatKind kind);

// The subject's grouped page, open for the whole pass. It has no footer and no closing tags.
class GroupPage {
 public:
  // False after OpenFileOrWarn has shown why the page cannot be created.
  bool BeginGroupPage(DialogFiles& files, const ListReport& report, const ExtractSettings& settings,
                      StatSubject subject);
  void WriteGroupSection(const ListReport& report, const TopList& list, StatKind kind);
  // False when the page did not reach the disk whole (shown to the user).
  bool EndGroupPage(const ListReport& report);

 private:
  TextFile file_;
  std::string name_;
};

// Builds every enabled statistic of `order` with `collect`, writes each list that it built in
// every enabled form inside the subject's grouped page, and empties the list after each. False
// when the grouped page cannot be created or written (shown to the user): a failed write counts
// as a page that could not be opened, so the later passes do not run.
bool RunListPass(DialogState& state, StatSubject subject, const StatOrder& order,
                 const std::function<bool(StatKind)>& collect);

}  // namespace dialog
}  // namespace zs
