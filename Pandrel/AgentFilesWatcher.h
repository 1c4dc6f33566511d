// Tells when files the window shows something of may have changed: each one
// is watched, and so is the folder it lies in, or the nearest folder above
// it that exists, so that a file made, removed or replaced is noticed too.
// A burst of changes (a file written under a temporary name, then moved
// into place) is told once, after it has settled.
#ifndef KVE_PANDREL_AGENT_FILES_WATCHER_H
#define KVE_PANDREL_AGENT_FILES_WATCHER_H

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>

class AgentFilesWatcher : public QObject {
  Q_OBJECT

 public:
  AgentFilesWatcher(QStringList files, QObject* parent);

 signals:
  void Changed();

 private:
  // Watches what exists now: a replaced file is a new one to watch, a
  // folder made since is nearer to the file than the one watched before.
  void Arm();

  const QStringList files_;
  QFileSystemWatcher watcher_;
  QTimer settle_;
};

#endif
