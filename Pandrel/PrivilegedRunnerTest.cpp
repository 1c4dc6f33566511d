#include "PrivilegedRunner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PanelTesting.h"
#include "testing/TemporaryDirectory.h"

namespace fs = std::filesystem;

namespace {

TEST(PrivilegedRunnerTest, AsksPkexecForRightsUnlessAlreadyRoot) {
  const std::string path = "/opt/Velmar Tools/it's $(here)/Pandrel.sh";
  EXPECT_EQ(PrivilegedCommandLine(path, "-stop", false),
            (std::vector<std::string>{"/usr/bin/pkexec", path, "-stop"}));
  EXPECT_EQ(PrivilegedCommandLine(path, "-stop", true), (std::vector<std::string>{path, "-stop"}));
}

// A script that notes the words it got beside itself and exits as told.
class NotingScript {
 public:
  explicit NotingScript(const fs::path& directory)
      : path_(directory / "Pandrel.sh"), notes_(directory / "words") {
    fs::create_directories(directory);
    std::ofstream(path_) << "#!/bin/sh\n"
                            "printf '%s\\n' \"$#\" \"$@\" > \"$(dirname \"$0\")/words\"\n"
                            "case \"$1\" in\n"
                            "  exit-*) exit \"${1#exit-}\" ;;\n"
                            "  killed) kill -KILL $$ ;;\n"
                            "esac\n"
                            "exit 0\n";
    fs::permissions(path_, fs::perms::owner_all);
  }

  std::string Path() const { return path_.string(); }

  // What the last run got, one word a line after the count; "" when none ran.
  std::string Noted() const {
    std::ostringstream text;
    text << std::ifstream(notes_).rdbuf();
    return text.str();
  }

  void Forget() const { fs::remove(notes_); }

 private:
  fs::path path_;
  fs::path notes_;
};

TEST(PrivilegedRunnerTest, RunsTheScriptItselfAsRootAndTellsSuccessByExitStatus) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: otherwise pkexec would ask for a password";

  const TemporaryDirectory scratchDirectory;
  const fs::path scratch = scratchDirectory.Path();
  // Blanks, quotes and shell syntax in the path must all reach the script.
  const NotingScript script(scratch / "Velmar Tools" / "it's $(touch pwned); \"x\" *");

  struct Case {
    const char* argument;
    bool succeeds;
  };
  const Case cases[] = {
      {"-stop", true},     {"-restart", true},
      {"exit-1", false},   {"exit-126", false},  // what pkexec returns when the dialog is dismissed
      {"exit-127", false},                       // what pkexec returns when not authorised
      {"killed", false},
  };
  PolkitRunner runner;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    script.Forget();
    EXPECT_EQ(RunToEnd(runner, script.Path(), c.argument), c.succeeds);
    EXPECT_EQ(script.Noted(), std::string("1\n") + c.argument + "\n");
  }
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(RunToEnd(runner, (scratch / "missing.sh").string(), "-stop"));
}

}  // namespace
