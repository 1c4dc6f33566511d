#include "Files/CurrentException.h"

#include <exception>

#include "Files/FileErrors.h"
#include "Platform/DataGlue.h"
#include "Platform/DictionaryGlue.h"
#include "Platform/OSError.h"
#include "Platform/StringGlue.h"
#include "Platform/URLGlue.h"

namespace {

std::string ErrorCodeText(int32_t code) { return "error " + std::to_string(code); }

}  // namespace

// A marker class carries nothing but its class, so its name is all there is
// to tell.
#define KVE_DESCRIBE_MARKER(Name) \
  catch (const Name&) {           \
    return #Name;                 \
  }

std::string DescribeCurrentException() {
  // A bare rethrow with nothing being handled would end the process.
  if (!std::current_exception()) return "no exception";
  try {
    throw;
  } catch (const std::exception& error) {
    return error.what();
  } catch (const OSError& error) {
    return ErrorCodeText(error.GetCode());
  } catch (const CFURLErrorCode& error) {
    return ErrorCodeText(error.GetCode());
  }
  KVE_DESCRIBE_MARKER(CFDataCreateError)
  KVE_DESCRIBE_MARKER(CFStringCreateError)
  KVE_DESCRIBE_MARKER(DictionaryCreateFromXMLDataFailed)
  KVE_DESCRIBE_MARKER(CFDictionaryGetValueIfPresentFailed)
  KVE_DESCRIBE_MARKER(CFURLCopyLastPathComponentFailed)
  KVE_DESCRIBE_MARKER(CFURLCopyFileSystemPathFailed)
  KVE_DESCRIBE_MARKER(CFURLGetFSRefFailed)
  KVE_DESCRIBE_MARKER(CFURLCreateWithStringFailed)
  KVE_DESCRIBE_MARKER(CFURLCreateFromFSRefFailed)
  KVE_DESCRIBE_MARKER(CFURLCreateCopyAppendingPathComponentFailed)
  KVE_DESCRIBE_MARKER(CFURLCreateCopyDeletingLastPathComponentFailed)
  KVE_DESCRIBE_MARKER(CFURLCreateWithFileSystemPathFailed)
  KVE_DESCRIBE_MARKER(CFURLCreateWithFileSystemPathRelativeToBaseFailed)
  KVE_DESCRIBE_MARKER(FSIteratorCreateError)
  KVE_DESCRIBE_MARKER(MacintoshPlatform::FileLoopFailed)
  KVE_DESCRIBE_MARKER(MacintoshPlatform::HardwareVolumeLockedError)
  KVE_DESCRIBE_MARKER(MacintoshPlatform::SoftwareVolumeLockedError)
  catch (...) {
    return "an exception of an unknown type";
  }
}

#undef KVE_DESCRIBE_MARKER
