// XML property lists read into the platform layer's objects.
//
// The document is parsed by libplist. Its reader of release 2.2 builds any
// depth of nesting, but frees the tree (also the partial tree of a document
// it rejects) by recursion, so a few million nested containers exhaust the
// stack. A document therefore reaches it only after a scan of our own has
// shown that it nests no deeper than kMaxPropertyListNesting and that its
// markup reads the same whichever way a reader treats quotes. Binary property
// lists are not accepted: that reader recurses while parsing and expands
// shared references without bound.
#ifndef KVE_PLATFORM_PROPERTY_LIST_H
#define KVE_PLATFORM_PROPERTY_LIST_H

#include <cstdint>

#include "Platform/PlatformObject.h"
#include "Text/ConstData.h"

constexpr uint32_t kMaxPropertyListNesting = 512;

// The top-level object of an XML property list; null when the bytes are not
// one, nest too deep, or hold text that is not UTF-8 or a value of a kind the
// layer has no object for.
AutoRef<PlatformObject> ParseXMLPropertyList(ConstData bytes);

// Whether bytes pass the scan described above: no 0 byte, markup that means
// the same to every reading of quotes, and no more than limit array and dict
// elements open at any point.
bool IsTameXMLPropertyList(ConstData bytes, uint32_t limit);

#endif
