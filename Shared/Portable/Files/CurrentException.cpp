#include "Files/CurrentException.h"

#include <cxxabi.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <typeinfo>

#include "Text/DebuggableException.h"

namespace {

// A class known by its name alone tells it as written in the source
// ("MacintoshPlatform::FileLoopFailed"), not in the platform's encoded form.
std::string ClassName(const std::type_info& type) {
  int status = 0;
  const std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name != nullptr ? std::string(name.get()) : std::string(type.name());
}

}  // namespace

std::string DescribeCurrentException() {
  // A bare rethrow with nothing being handled would end the process.
  if (!std::current_exception()) return "no exception";
  try {
    throw;
  } catch (const DebuggableException& error) {
    // The root's own what() is the encoded class name; every class with
    // more to say overrides it.
    const char* what = error.what();
    if (std::strcmp(what, typeid(error).name()) == 0) return ClassName(typeid(error));
    return what;
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "an exception of an unknown type";
  }
}
