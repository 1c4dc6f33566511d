// For fuzz targets that read their input from a file in the build's sandbox
// agent directories, as the tool and the agent read their documents.
#ifndef KVE_FUZZ_SANDBOX_FILE_H
#define KVE_FUZZ_SANDBOX_FILE_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// Makes directory afresh (once: whatever a test left there, a link, a file
// or a directory of another mode, is gone) and puts exactly the given bytes
// into the file name there; any failure ends the run, as it says nothing
// about the code under test.
inline void PutSandboxFile(const char* directory, const char* name, const uint8_t* data,
                           size_t size) {
  static const std::filesystem::path made = [&] {
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    return std::filesystem::path(directory);
  }();
  if (made != directory) std::abort();  // one directory per target
  std::ofstream file(made / name, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!file.flush()) std::abort();
}

#endif
