// The panel's tests need an application object before any widget exists.
#include <QApplication>
#include <QByteArray>
#include <gtest/gtest.h>

namespace {

QtMessageHandler gDefaultMessageHandler = nullptr;

// The offscreen platform warns each time a window is shown that it cannot
// pass size hints on; that says nothing about the panel.
void DropOffscreenChatter(QtMsgType type, const QMessageLogContext& context,
                          const QString& message) {
  if (message == QLatin1String("This plugin does not support propagateSizeHints()")) return;
  gDefaultMessageHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The application has threads of its own: death tests start afresh.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // No display needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  gDefaultMessageHandler = qInstallMessageHandler(DropOffscreenChatter);
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
