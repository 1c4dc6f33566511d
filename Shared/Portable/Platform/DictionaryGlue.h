// Dictionaries from property-list documents, and their values.
#ifndef KVE_PLATFORM_DICTIONARY_GLUE_H
#define KVE_PLATFORM_DICTIONARY_GLUE_H

#include <cstdint>

#include "Platform/PlatformString.h"
#include "Platform/PlatformValues.h"
#include "Text/ConstData.h"
#include "Text/DebuggableException.h"

// The document is no XML property list whose top level is a dictionary.
class DictionaryCreateFromXMLDataFailed : public DebuggableException {};
// The dictionary holds no value under the key.
class CFDictionaryGetValueIfPresentFailed : public DebuggableException {};

// What a caller may change in the objects read. Objects of this layer never
// change, so every option reads the same objects.
enum class PropertyListMutability : uint8_t {
  kImmutable,
  kMutableContainers,
  kMutableContainersAndLeaves,
};

// Reads an XML property list (see Platform/PropertyList.h for what is
// refused); throws DictionaryCreateFromXMLDataFailed for a null block, a
// document that does not read, and one whose top level is not a dictionary.
AutoCFDictionary DictionaryCreateFromXMLData(
    CFDataRef data, PropertyListMutability mutability = PropertyListMutability::kImmutable);

// The value under key, borrowed: it stays valid while the dictionary does and
// gets no reference of its own. Throws CFDictionaryGetValueIfPresentFailed
// when there is none (and for a null dictionary or key).
CFTypeRef GetDictionaryValue(CFDictionaryRef dictionary, CFStringRef key);
// The same with the key given as UTF-8 text.
CFTypeRef GetDictionaryValue(CFDictionaryRef dictionary, ConstData utf8Key);

// Another reference to dictionary (none for null).
AutoCFDictionary Duplicate(CFDictionaryRef dictionary);

#endif
