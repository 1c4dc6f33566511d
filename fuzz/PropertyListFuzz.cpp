// Feeds arbitrary bytes to the property-list reader. It may refuse them only
// with DictionaryCreateFromXMLDataFailed; what it accepts must be a dictionary
// whose every value can be looked up again under its key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Platform/DataGlue.h"
#include "Platform/DictionaryGlue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  const AutoCFData bytes = MakeCFData(ConstData(data, static_cast<uint32_t>(size)));
  try {
    const AutoCFDictionary dictionary = DictionaryCreateFromXMLData(bytes);
    for (const auto& [key, value] : dictionary->AllEntries()) {
      if (dictionary->Find(key) != value.Get()) std::abort();
    }
  } catch (const DictionaryCreateFromXMLDataFailed&) {
  }
  return 0;
}
