// The polkit action as installed names exactly the path the installed panel
// passes to pkexec. pkexec compares the two as plain strings and takes any
// path that matches no action for polkit's generic one: a mismatch is no
// error anywhere, the panel's buttons just never get their rights.
//
// Each case installs the panel from this build with cmake --install, as a
// user or a packager would, into a scratch folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QXmlStreamReader>
#include <filesystem>
#include <string>
#include <vector>

#include "PandrelApplication.h"
#include "testing/ProgramRun.h"
#include "testing/ScopedEnvironmentVariable.h"
#include "testing/TemporaryDirectory.h"

namespace fs = std::filesystem;

namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;

constexpr char kActionID[] = "com.velmar.pandrel.control-agent";
constexpr char kActionFile[] = "share/polkit-1/actions/com.velmar.pandrel.policy";
constexpr int kPolkitCannotRun = 77;  // scripts/with-polkit's status for that

// Installs the panel's component below prefix, staged below destination
// when that is not empty (DESTDIR, as the packages are made).
ProgramOutput InstallPanel(const std::string& prefix, const std::string& destination) {
  const ScopedEnvironmentVariable staging("DESTDIR",
                                          destination.empty() ? nullptr : destination.c_str());
  return RunProgram(
      {CMAKE_COMMAND, "--install", BUILD_DIRECTORY, "--component", "pandrel", "--prefix", prefix});
}

// The action file's exec.path annotation; "" when it has none.
std::string ExecPath(const std::string& actionFile) {
  QFile file(QString::fromStdString(actionFile));
  if (!file.open(QIODevice::ReadOnly)) return "";
  QXmlStreamReader xml(&file);
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"annotate" &&
        xml.attributes().value("key") == u"org.freedesktop.policykit.exec.path") {
      return xml.readElementText().toStdString();
    }
  }
  return "";
}

TEST(ShippedActionTest, NamesTheScriptTheInstalledPanelRuns) {
  const TemporaryDirectory scratch;
  fs::create_directories(scratch / "real");
  fs::create_directory_symlink("real", scratch / "linked");
  struct Case {
    const char* name;
    std::string destination;  // DESTDIR
    std::string prefix;
  };
  const Case cases[] = {
      {"the packages' layout", scratch / "package", "/usr"},
      {"a prefix with a space and XML's special characters", "", scratch / "opt/Velmar & <Co>"},
      {"a prefix reached through a symbolic link", "", scratch / "linked"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramOutput install = InstallPanel(c.prefix, c.destination);
    ASSERT_EQ(install.exitStatus, 0) << install.out << install.err;
    const fs::path panel = c.destination + c.prefix + "/bin/Pandrel";
    ASSERT_TRUE(fs::is_regular_file(panel)) << panel;

    // The panel's directory as the system gives it to the running panel,
    // every link resolved; a staged one lies at its prefix once installed.
    const fs::path panelDirectory =
        c.destination.empty() ? fs::canonical(panel).parent_path() : fs::path(c.prefix) / "bin";
    const std::string script =
        ControlScriptPathFor(QString::fromStdString(panelDirectory.string())).toStdString();
    EXPECT_EQ(ExecPath(c.destination + c.prefix + "/" + kActionFile), script);
    EXPECT_EQ(access((c.destination + script).c_str(), X_OK), 0) << "no script at " << script;
  }
  EXPECT_EQ(ControlScriptPathFor("/usr/bin"), "/usr/libexec/pandrel/Pandrel.sh");
}

TEST(ShippedActionTest, PolkitReadsItAsAskingAnAdministratorEachTime) {
  const TemporaryDirectory scratch;
  const ProgramOutput install = InstallPanel("/usr", scratch.Path());
  ASSERT_EQ(install.exitStatus, 0) << install.out << install.err;

  const ProgramOutput shown =
      RunProgram({WITH_POLKIT_PATH, "--action", scratch.Path() + "/usr/" + kActionFile, "--",
                  "pkaction", "--verbose", "--action-id", kActionID});
  if (shown.exitStatus == kPolkitCannotRun) GTEST_SKIP() << shown.err;
  ASSERT_EQ(shown.exitStatus, 0) << shown.out << shown.err;
  EXPECT_THAT(shown.out, HasSubstr(std::string(kActionID) + ":\n"));
  EXPECT_THAT(shown.out, ContainsRegex("message: +Authentication is required to stop, start or "
                                       "restart the KVE agent\n"));
  for (const char* kind : {"any", "inactive", "active"}) {
    EXPECT_THAT(shown.out, ContainsRegex(std::string("implicit ") + kind + ": +auth_admin\n"));
  }
  EXPECT_THAT(shown.out, HasSubstr("org.freedesktop.policykit.exec.path -> "
                                   "/usr/libexec/pandrel/Pandrel.sh\n"));
}

}  // namespace
