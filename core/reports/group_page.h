// The grouped page of a subject's lists: an index of links and one section per list, each
// program's form.
#pragma once

#include <string>

#include "core/base/dialog_files.h"
#include "core/base/text_file.h"
#include "core/reports/report_frame.h"
#include "core/stats/stat_kind.h"
#include "core/stats/top_list.h"

namespace zs {
namespace console {

// The subject's grouped page, open from BeginGroupPage to EndGroupPage; a file that cannot be
// created or written ends the run.
class GroupPage {
 public:
  void BeginGroupPage(const ReportContext& report, StatSubject subject);
  void WriteGroupSection(const ReportContext& report, const TopList& list, StatKind kind);
  void EndGroupPage(const ReportContext& report);

 private:
  TextFile file_;
  std::string path_;
  std::string name_;  // the page's file name, which every link names
};

}  // namespace console

namespace dialog {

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

}  // namespace dialog
}  // namespace zs
