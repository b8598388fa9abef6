#include "core/reports/index_page.h"

#include <algorithm>

#include "core/base/platform.h"
#include "core/base/time_text.h"
#include "core/reports/html_escape.h"
#include "core/stats/stat_kind.h"

namespace zs {

std::string PercentEncodePath(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(path.size());
  for (const char c : path) {
    const auto b = static_cast<unsigned char>(c);
    const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                            (b >= '0' && b <= '9') || b == '-' || b == '.' || b == '_' ||
                            b == '~' || b == '/';
    if (unreserved) {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    }
  }
  return out;
}

std::string PageText(std::string_view bytes, const NameCharset& charset) {
  const std::string utf8 = IsValidUtf8(bytes) ? std::string(bytes) : charset.ToUtf8(bytes);
  std::string out;
  out.reserve(utf8.size());
  for (const char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 && c != '\t') || b == 0x7F) {
      out += "\xEF\xBF\xBD";
    } else {
      out += c;
    }
  }
  return out;
}

namespace console {
namespace {

// The link from the page in `directory` to the report at `path`, which the run composed as
// `directory` + a relative part; none when the report lies where no relative link reaches.
std::optional<std::string> RelativeLink(std::string_view directory, std::string_view path) {
  if (!path.starts_with(directory)) return std::nullopt;
  std::string relative(path.substr(directory.size()));
  std::replace(relative.begin(), relative.end(), kPathSeparator, '/');
  // A zone map name that starts with a separator makes "dir//name", which is "dir/name"; with
  // no directory it is a path from the root.
  const size_t start = relative.find_first_not_of('/');
  if (start == std::string::npos || (start > 0 && directory.empty())) return std::nullopt;
  relative.erase(0, start);
  return relative;
}

// The part of a link after its last "/": the file's name.
std::string_view FileName(std::string_view link) {
  const size_t slash = link.rfind('/');
  return slash == std::string_view::npos ? link : link.substr(slash + 1);
}

// What a report is, for a reader of the index: its list, the grouped page or the file of a
// score ID or of the run that `name` (a report's file name, score ID and all) is; the form when
// it is not a page. A name the run does not write is shown as it is.
std::string ReportLabel(std::string_view name, std::optional<uint32_t> score_id,
                        const NameCharset& charset) {
  const size_t dot = name.rfind('.');
  std::string_view stem = name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot);
  // Without subfolders the score ID ends each name.
  if (score_id) {
    const std::string id = std::to_string(*score_id);
    if (stem.ends_with(id)) stem.remove_suffix(id.size());
  }
  std::string what;
  for (size_t k = 0; k < kPilotStatCount + kSquadStatCount; ++k) {
    const StatInfo& stat = Stat(static_cast<StatKind>(k));
    if (stat.console_stem != stem) continue;
    what = (stat.subject() == StatSubject::kPilot ? "Pilot " : "Squad ") +
           std::string(stat.display_name);
  }
  static constexpr struct {
    std::string_view stem;
    std::string_view what;
  } kWholeFiles[] = {{"PilotStats", "All pilot lists"},
                     {"SquadStats", "All squad lists"},
                     {"Usage", "Usage figures"},
                     {"Stats", "All lists"},
                     {"stats", "All lists"}};
  for (const auto& file : kWholeFiles)
    if (file.stem == stem) what = file.what;
  if (what.empty()) return EscapeHtml(PageText(name, charset));
  if (extension == ".txt") what += " (text)";
  if (extension == ".json") what += " (JSON)";
  return what;
}

struct Link {
  std::string href;
  std::string text;
};

// The links of one score ID (or of the whole run), pages first, each kind in the order written.
std::vector<Link> LinksOf(const ReportContext& report, const std::string& index_path,
                          const std::vector<WrittenReport>& written,
                          std::optional<uint32_t> score_id, const NameCharset& charset) {
  std::vector<Link> links;
  for (const WrittenReport& file : written) {
    if (file.score_id != score_id) continue;
    const std::optional<std::string> relative =
        RelativeLink(report.settings.Output.Directory, file.path);
    if (!relative) {
      report.reporter.Diagnose(index_path + ": " + file.path +
                               " lies outside the index's folder; it is not linked");
      continue;
    }
    links.push_back(Link{EscapeHtml(PercentEncodePath(*relative)),
                         ReportLabel(FileName(*relative), score_id, charset)});
  }
  std::stable_partition(links.begin(), links.end(), [](const Link& link) {
    return link.href.ends_with(".html");
  });
  return links;
}

void WriteSection(TextFile& file, const std::string& heading, const std::vector<Link>& links) {
  file.Write("<h2>" + heading + "</h2>\n");
  if (links.empty()) {
    file.Write("<p>No reports were written.</p>\n");
    return;
  }
  file.Write("<ul>\n");
  for (const Link& link : links)
    file.Write("<li><a href=\"" + link.href + "\">" + link.text + "</a></li>\n");
  file.Write("</ul>\n");
}

}  // namespace

void WriteIndexPage(const ReportContext& report, const std::vector<IndexScoreId>& score_ids,
                    const std::vector<WrittenReport>& written) {
  const ExtractSettings::OutputSection& output = report.settings.Output;
  const std::string path = OutputPath(report, "index.html");
  const NameCharset charset(output.NameCharset);
  std::string title = output.Title;
  if (title.empty()) {
    title = ExtractSettings::OutputSection().Title;
    report.reporter.Diagnose(path + ": Title is empty; the index is titled \"" + title + "\"");
  }
  title = EscapeHtml(PageText(title, charset));
  if (written.empty()) {
    report.reporter.Diagnose(path +
                             ": the run wrote no report to link; the index names the score IDs "
                             "only");
  }

  TextFile file;
  OpenReportFile(report, file, path, "Unable to open file for index output", "' ...");
  file.Write("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n");
  if (output.Viewport)
    file.Write("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n");
  file.Write("<title>" + title + "</title>\n");
  if (!output.StyleSheet.empty()) {
    file.Write("<link rel=\"stylesheet\" type=\"text/css\" href=\"" +
               EscapeHtml(output.StyleSheet) + "\">\n");
  }
  file.Write("</head>\n<body>\n<h1>" + title + "</h1>\n");
  file.Write("<p>Compiled on " + AsctimeText(report.clock.Now()) + "</p>\n");
  for (const IndexScoreId& id : score_ids) {
    const std::string heading = id.name ? EscapeHtml(PageText(*id.name, charset))
                                        : "Score ID " + std::to_string(id.score_id);
    WriteSection(file, heading, LinksOf(report, path, written, id.score_id, charset));
  }
  const std::vector<Link> run_links = LinksOf(report, path, written, std::nullopt, charset);
  if (!run_links.empty()) WriteSection(file, "Usage", run_links);
  file.Write("</body>\n</html>\n");
  report.reporter.EchoText(" Done\n");
  CloseReportFile(report, file, path);
}

}  // namespace console
}  // namespace zs
