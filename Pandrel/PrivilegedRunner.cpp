/*
 * Builds the words for a privileged run and runs them through one QProcess that lives as long as
 * the runner. Start chooses pkexec or a direct run from the effective user id, rewires the
 * process's signals to the new callback, and starts it. The destructor blocks until a run that is
 * still going has ended.
 */
#include "PrivilegedRunner.h"

#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <utility>

namespace {

constexpr char kPkexecPath[] = "/usr/bin/pkexec";

QString FileName(const std::string& bytes) {
  // decodeName uses the local file name encoding, which QProcess reverses when it starts the
  // program, so the bytes reach it unchanged.
  return QFile::decodeName(QByteArray::fromStdString(bytes));
}

}  // namespace

std::vector<std::string> PrivilegedCommandLine(const std::string& scriptPath,
                                               const std::string& argument, bool asRoot) {
  if (asRoot) return {scriptPath, argument};
  return {kPkexecPath, scriptPath, argument};
}

PolkitRunner::PolkitRunner() : process_(std::make_unique<QProcess>()) {
  // The child's standard output and error go to the panel's own.
  process_->setProcessChannelMode(QProcess::ForwardedChannels);
  process_->setInputChannelMode(QProcess::ForwardedInputChannel);
}

PolkitRunner::~PolkitRunner() {
  // QProcess kills what still runs when it goes; wait for it instead.
  if (process_->state() != QProcess::NotRunning) process_->waitForFinished(-1);
}

void PolkitRunner::Start(const std::string& scriptPath, const std::string& argument,
                         RunEnded ended) {
  const std::vector<std::string> words =
      PrivilegedCommandLine(scriptPath, argument, geteuid() == 0);
  QStringList arguments;
  // The first word is the program itself, so it is skipped here.
  for (auto word = words.begin() + 1; word != words.end(); ++word) arguments << FileName(*word);
  // Drops the previous run's lambdas so that an earlier callback is never told about this run;
  // this relies on one run at a time.
  process_->disconnect();
  // Exactly one of the two is told for a run: finished when the program
  // ran, errorOccurred with FailedToStart when it never did.
  QObject::connect(process_.get(), &QProcess::finished, process_.get(),
                   [ended](int exitCode, QProcess::ExitStatus status) {
                     ended(status == QProcess::NormalExit && exitCode == 0);
                   });
  QObject::connect(process_.get(), &QProcess::errorOccurred, process_.get(),
                   [ended](QProcess::ProcessError error) {
                     // Other errors, such as Crashed, are followed by finished, which already
                     // reports the failure.
                     if (error == QProcess::FailedToStart) ended(false);
                   });
  process_->start(FileName(words.front()), arguments);
}
