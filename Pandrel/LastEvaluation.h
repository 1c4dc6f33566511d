// The scheduled evaluation's latest report, as the panel sums it up: how
// many items did not pass, of how many, and when it finished.
//
// The report folder is another program's: nothing in it is trusted for
// type or size. A report is read only from a regular file that is no link,
// within a bound, and only when it is a report of the one format version
// the panel knows; fields added later are passed over.
#ifndef KVE_PANDREL_LAST_EVALUATION_H
#define KVE_PANDREL_LAST_EVALUATION_H

#include <QByteArray>
#include <QDateTime>
#include <cstdint>
#include <string>

struct LastEvaluation {
  enum class Kind : uint8_t {
    kNone,        // no report yet: nothing to show
    kUnreadable,  // a report is there but cannot be read: never a pass
    kRead,
  };
  Kind kind = Kind::kNone;
  int64_t total = 0;
  int64_t notPassed = 0;
  QDateTime finished;       // UTC
  bool htmlReport = false;  // the HTML form of the report is there to open
};

// The report's summary from the bytes of its JSON form: kRead, or
// kUnreadable for anything that is not a version 1 report with counts that
// add up and a finishing time.
LastEvaluation ParseEvaluationReport(const QByteArray& json);

// The report in folder (latest.json, with latest.html beside it).
LastEvaluation ReadLastEvaluation(const std::string& folder);

// Where the JSON and the HTML form of the report in folder lie.
std::string ReportJSONPath(const std::string& folder);
std::string HTMLReportPath(const std::string& folder);

// The largest JSON report read; a longer one counts as unreadable.
inline constexpr size_t kMaximumReportSize = size_t{16} << 20;

#endif
