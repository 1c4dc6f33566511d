/*
 * Turns the watcher's file and folder notices into one Changed signal per burst. Every notice
 * restarts a single-shot timer, so Changed fires only after 150 ms without a notice. Just before
 * it fires, the watch list is rebuilt from what exists at that moment.
 */
#include "AgentFilesWatcher.h"

#include <QFileInfo>
#include <utility>

namespace {

// How long a burst of changes may take before it is told.
constexpr int kSettleMilliseconds = 150;

QString NearestExistingFolder(const QString& file) {
  QFileInfo folder(QFileInfo(file).absolutePath());
  while (!folder.isDir() && !folder.isRoot()) folder = QFileInfo(folder.absolutePath());
  return folder.absoluteFilePath();
}

}  // namespace

AgentFilesWatcher::AgentFilesWatcher(QStringList files, QObject* parent)
    : QObject(parent), files_(std::move(files)) {
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMilliseconds);
  connect(&watcher_, &QFileSystemWatcher::fileChanged, &settle_, qOverload<>(&QTimer::start));
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, &settle_, qOverload<>(&QTimer::start));
  connect(&settle_, &QTimer::timeout, this, [this] {
    Arm();
    emit Changed();
  });
  Arm();
}

void AgentFilesWatcher::Arm() {
  const QStringList watched = watcher_.files() + watcher_.directories();
  if (!watched.isEmpty()) watcher_.removePaths(watched);
  QStringList paths;
  for (const QString& file : files_) {
    // A file that does not exist yet is not watched itself, but its folder is, and that folder's
    // notice tells of the file being made.
    if (QFileInfo(file).isFile()) paths << file;
    paths << NearestExistingFolder(file);
  }
  paths.removeDuplicates();
  watcher_.addPaths(paths);
}
