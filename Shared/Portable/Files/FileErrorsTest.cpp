/*
 * Checks the FileIOError message for each mix of code and paths. It also checks that copies and
 * assigned objects render the same text from storage of their own. The last test checks that each
 * error class is caught by the handlers of its bases.
 */
#include "Files/FileErrors.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct MessageCase {
  const char* label;
  FileIOError error;
  const char* expected;
};

TEST(FileIOErrorTest, MessagesNameTheEncodedTypePathsAndCode) {
  // Code 0 adds nothing. An empty first path drops only its own part, so a second path alone still
  // prints with " and".
  const MessageCase cases[] = {
      {"no code, no path", FileIOError(), "File error \"11FileIOError\""},
      {"code 0 given", FileIOError(0), "File error \"11FileIOError\""},
      {"path and errno", FileIOError("/a/b", 13),
       "File error \"11FileIOError\" on \"/a/b\": Unknown error: 13"},
      {"negative code read as unsigned", FileIOError(-43),
       "File error \"11FileIOError\": Unknown error: 4294967253"},
      {"two paths", FileIOError("/a", "/b", 0),
       "File error \"11FileIOError\" on \"/a\" and \"/b\""},
      {"second path only", FileIOError("", "/b", 2),
       "File error \"11FileIOError\" and \"/b\": Unknown error: 2"},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.error.MakeErrorMessage(), c.expected);
  }
  // A derived class names itself, in the platform namespace too.
  try {
    throw FileNotFoundError();
  } catch (const std::exception& error) {
    // typeid gives the dynamic type, so the derived class names itself even though FileIOError
    // builds the message. A namespaced class gets the nested encoding seen below.
    EXPECT_STREQ(error.what(), "File error \"17FileNotFoundError\"");
  }
  try {
    throw MacintoshPlatform::FullPathFailed();
  } catch (const FileIOError& error) {
    EXPECT_STREQ(error.what(), "File error \"N17MacintoshPlatform14FullPathFailedE\"");
  }
}

TEST(FileIOErrorTest, CopiesRenderTheSameTextFromTheirOwnStorage) {
  const FileIOError original("/tmp/x", "/tmp/y", 5);
  const std::string text = original.what();
  const FileIOError copy(original);
  EXPECT_EQ(copy.what(), text);
  // This compares pointers, not text: each object renders into its own State.
  EXPECT_NE(copy.what(), original.what());
  EXPECT_EQ(copy.GetCode(), 5);

  FileIOError assigned("/elsewhere", 9);
  assigned.what();
  // The target had rendered its own message earlier. Its next what() builds from the code and
  // paths it took over.
  assigned = original;
  EXPECT_EQ(assigned.what(), text);
  EXPECT_EQ(assigned.FirstPath(), "/tmp/x");
  EXPECT_EQ(assigned.SecondPath(), "/tmp/y");

  // The text an earlier what() returned stays valid until the next one.
  const char* earlier = original.what();
  const FileIOError other(original);
  EXPECT_STREQ(earlier, text.c_str());
  EXPECT_STREQ(other.what(), text.c_str());
}

TEST(FileErrorClassesTest, HandlersCatchEveryClassBelowThem) {
  EXPECT_THROW(throw DirectoryNotEmpty(), FileIOError);
  EXPECT_THROW(throw EmptyFileLocationError(), DebuggableException);
  EXPECT_THROW(throw MacintoshPlatform::InvalidParentURL(), std::exception);
  EXPECT_THROW(throw HardwareVolumeLockError(-44), VolumeLockError);
  EXPECT_THROW(throw SoftwareVolumeLockError(-46), FileAccessError);
  EXPECT_THROW(throw NotAFileError(), OSError);
  EXPECT_THROW(throw IllegalFileNameLength(), std::exception);

  // The FileError family is no FileIOError, and tells its code as any
  // failure of the library tells what it is.
  bool caughtAsFileError = false;
  // The inner handler for FileIOError must not catch a VolumeLockError. The outer one for
  // DebuggableException does, and its what() gives "error" and the code.
  try {
    try {
      throw VolumeLockError(-46);
    } catch (const FileIOError&) {
      ADD_FAILURE() << "caught as FileIOError";
    }
  } catch (const DebuggableException& error) {
    caughtAsFileError = dynamic_cast<const FileError*>(&error) != nullptr;
    EXPECT_STREQ(error.what(), "error -46");
  }
  EXPECT_TRUE(caughtAsFileError);
  EXPECT_EQ(NotAFileError().GetCode(), -1302);
}

}  // namespace
