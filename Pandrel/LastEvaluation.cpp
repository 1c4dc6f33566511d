/*
 * Reads the scheduled evaluation's JSON report from a folder and sums it up as a LastEvaluation.
 * ReadLastEvaluation builds the path, opens it through ReportReadingPath, and reads at most
 * kMaximumReportSize bytes in chunks into a string. ParseEvaluationReport then judges those bytes,
 * using Count and UTCTime as strict checks on the fields. A missing JSON file gives kNone with
 * nothing else looked at; every other failure gives kUnreadable. Whether the HTML report is
 * present is checked afterwards, on its own, with lstat.
 */
#include "LastEvaluation.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <cerrno>

#include "Files/FileErrors.h"
#include "Files/FileLocation.h"
#include "Files/FilePaths.h"
#include "Files/ReadFile.h"
#include "Platform/Interrupts.h"
#include "Streams/DataReceiver.h"

namespace {

constexpr char kJSONReportName[] = "latest.json";
constexpr char kHTMLReportName[] = "latest.html";
constexpr char kReportFormat[] = "tallicor-report";
constexpr int kReportFormatVersion = 1;
constexpr char kPassResult[] = "Pass";
// Size of the stack buffer that ReadFileWithin fills one chunk at a time.
constexpr size_t kChunkSize = 4096;

// No report there at all, as opposed to one that cannot be read.
class NoReport {};

// Opened without following a link at the last component, without waiting
// on a pipe, and kept only when it is a regular file.
class ReportReadingPath : public FileReadingPath {
 public:
  // O_NONBLOCK keeps a FIFO at the path from blocking open. With O_NOFOLLOW, a link at the last
  // component makes open fail with an errno other than ENOENT, so it counts as unreadable, not as
  // absent.
  explicit ReportReadingPath(const FileLocation& location) {
    const std::string& path = location.POSIXPath();
    MacintoshPlatform::FileDescriptor file(RetryOnInterrupt([&] {
      return ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }));
    if (!file.IsOpen()) {
      // Only a missing file means "no report"; every other open failure means a report that cannot
      // be read.
      if (errno == ENOENT) throw NoReport();
      throw NotAFileError();
    }
    struct stat status;
    // fstat checks the descriptor that is already open, so the type test applies to the very file
    // that will be read, even if the path is changed afterwards.
    if (::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) throw NotAFileError();
    Adopt(std::move(file));
  }
};

// A whole number of at least 0 from a JSON value; -1 for anything else.
int64_t Count(const QJsonValue& value) {
  // QJsonValue keeps every JSON number as a double; strings, booleans, null and missing keys all
  // give -1.
  if (!value.isDouble()) return -1;
  const double number = value.toDouble();
  const auto whole = static_cast<int64_t>(number);
  // For example, 3.5 casts to 3 and 3.0 != 3.5, so it gives -1. The bound 9e15 is below 2^53, so
  // every accepted value is a whole number a double holds exactly and the cast stays in range.
  if (number < 0 || number > 9e15 || static_cast<double>(whole) != number) return -1;
  return whole;
}

QDateTime UTCTime(const QString& text) {
  // Only second precision with a literal Z is accepted; offsets and fractional seconds give an
  // invalid QDateTime.
  static const QRegularExpression form(
      QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z$"));
  if (!form.match(text).hasMatch()) return {};
  // Text that has the right form but is no real date, such as month 13, still gives an invalid
  // QDateTime; the caller checks isValid.
  return QDateTime::fromString(text, Qt::ISODate).toUTC();
}

std::string InFolder(const std::string& folder, const char* name) { return folder + "/" + name; }

}  // namespace

LastEvaluation ParseEvaluationReport(const QByteArray& json) {
  LastEvaluation unreadable;
  unreadable.kind = LastEvaluation::Kind::kUnreadable;
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  // Malformed JSON, or a top level that is an array or a scalar, is unreadable.
  if (error.error != QJsonParseError::NoError || !document.isObject()) return unreadable;
  const QJsonObject report = document.object();
  if (report.value("format").toString() != QLatin1String(kReportFormat) ||
      Count(report.value("version")) != kReportFormatVersion) {
    return unreadable;
  }
  // A missing or non-object summary becomes an empty object, so both counts below come out as -1.
  const QJsonObject summary = report.value("summary").toObject();
  const int64_t total = Count(summary.value("total"));
  const int64_t passed = Count(summary.value("counts").toObject().value(kPassResult));
  const QDateTime finished =
      UTCTime(report.value("request").toObject().value("finished").toString());
  // For example, total 10 and passed 7 give notPassed 3. Passed 11 against total 10, or any -1, is
  // unreadable.
  if (total < 0 || passed < 0 || passed > total || !finished.isValid()) return unreadable;

  LastEvaluation read;
  read.kind = LastEvaluation::Kind::kRead;
  read.total = total;
  read.notPassed = total - passed;
  read.finished = finished;
  return read;
}

LastEvaluation ReadLastEvaluation(const std::string& folder) {
  LastEvaluation evaluation;
  try {
    const FileLocation location = MakeFileLocation(ReportJSONPath(folder).c_str());
    const ReportReadingPath path(location);
    std::string bytes;
    StringReceiver receiver;
    unsigned char buffer[kChunkSize];
    // Any exception from building the location, opening, reading or the size bound falls into
    // catch (...) below and marks the report unreadable.
    ReadFileWithin(path, location, kMaximumReportSize, Data(buffer, kChunkSize), receiver(bytes));
    evaluation = ParseEvaluationReport(QByteArray::fromStdString(bytes));
  } catch (const NoReport&) {
    // Returns kind kNone with htmlReport false, skipping the HTML check.
    return evaluation;
  } catch (...) {
    evaluation.kind = LastEvaluation::Kind::kUnreadable;
  }
  struct stat status;
  // lstat does not follow links, so a latest.html that is a symlink counts as absent.
  evaluation.htmlReport =
      ::lstat(HTMLReportPath(folder).c_str(), &status) == 0 && S_ISREG(status.st_mode);
  return evaluation;
}

std::string HTMLReportPath(const std::string& folder) { return InFolder(folder, kHTMLReportName); }

std::string ReportJSONPath(const std::string& folder) { return InFolder(folder, kJSONReportName); }
