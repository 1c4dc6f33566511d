/*
 * Builds a dictionary by parsing an XML property list, and accepts the result only when its top
 * level is a dictionary. It looks values up by a UTF-16 key and turns every absence into an
 * exception.
 */
#include "Platform/DictionaryGlue.h"

#include "Platform/PropertyList.h"

AutoCFDictionary DictionaryCreateFromXMLData(CFDataRef data, PropertyListMutability) {
  if (data == nullptr) throw DictionaryCreateFromXMLDataFailed();
  AutoRef<PlatformObject> top = ParseXMLPropertyList(data->Bytes());
  if (PlatformCast<PlatformDictionary>(top) == nullptr) throw DictionaryCreateFromXMLDataFailed();
  return AutoCFDictionary(static_cast<CFDictionaryRef>(top.Detach()));
}

namespace {

CFTypeRef FindOrThrow(CFDictionaryRef dictionary, std::u16string_view key) {
  // A null dictionary counts as holding nothing, so it fails the same way as an absent key.
  const CFTypeRef value = dictionary != nullptr ? dictionary->Find(key) : nullptr;
  if (value == nullptr) throw CFDictionaryGetValueIfPresentFailed();
  return value;
}

}  // namespace

CFTypeRef GetDictionaryValue(CFDictionaryRef dictionary, CFStringRef key) {
  if (key == nullptr) throw CFDictionaryGetValueIfPresentFailed();
  return FindOrThrow(dictionary, key->Units());
}

CFTypeRef GetDictionaryValue(CFDictionaryRef dictionary, ConstData utf8Key) {
  // A key that is not valid UTF-8 fails like a missing key, not with an error of its own.
  const std::optional<std::u16string> key = DecodeText(utf8Key, StringEncoding::kUTF8);
  if (!key) throw CFDictionaryGetValueIfPresentFailed();
  return FindOrThrow(dictionary, *key);
}

AutoCFDictionary Duplicate(CFDictionaryRef dictionary) {
  return AutoCFDictionary::Retaining(dictionary);
}
