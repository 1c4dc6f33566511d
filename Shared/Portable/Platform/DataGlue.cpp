#include "Platform/DataGlue.h"

#include <algorithm>

Data ExtractCFData(CFDataRef data) {
  if (data == nullptr) return Data();
  const ConstData bytes = data->Bytes();
  // The caller's contract is an array of its own to delete[].
  unsigned char* copy = new unsigned char[bytes.Length()];
  std::copy(bytes.Start(), bytes.End(), copy);
  return Data(copy, bytes.Length());
}

AutoCFData MakeCFData(ConstData bytes) { return MakePlatformObject<PlatformData>(bytes); }

AutoCFData Duplicate(CFDataRef data) { return AutoCFData::Retaining(data); }
