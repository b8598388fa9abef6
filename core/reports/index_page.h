// The index page of a console run (Output.Index): index.html in the output directory, linking
// every report the run wrote, by score ID, and the reports of the whole run. Unlike the report
// pages it is UTF-8: the zone map's names and the Title are read in Output.NameCharset.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/charset.h"
#include "core/reports/report_frame.h"

namespace zs {

// `path` as a relative URL: every byte but the unreserved ones (letters, digits, "-._~") and "/"
// as %XX, so that the URL names the bytes the file system holds and never starts a scheme.
std::string PercentEncodePath(std::string_view path);

// `bytes` as UTF-8 text for a page: kept when they are UTF-8 already, else read in `charset`;
// a control character other than the tab becomes U+FFFD, which is how a browser shows it.
std::string PageText(std::string_view bytes, const NameCharset& charset);

namespace console {

// A score ID of the run with the name the zone map gives it, if any.
struct IndexScoreId {
  uint32_t score_id;
  std::optional<std::string> name;  // the zone map's bytes
};

// Writes Directory + "index.html" (replacing the old one only once it is complete), linking the
// `written` reports of each of `score_ids` and those of the whole run. A report outside the
// page's folder, which no relative link reaches, and a run that wrote nothing to link, are noted
// on standard error. A page that cannot be written ends the run, as any report does.
void WriteIndexPage(const ReportContext& report, const std::vector<IndexScoreId>& score_ids,
                    const std::vector<WrittenReport>& written);

}  // namespace console
}  // namespace zs
