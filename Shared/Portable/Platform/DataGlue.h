// Data blocks to and from byte ranges.
#ifndef KVE_PLATFORM_DATA_GLUE_H
#define KVE_PLATFORM_DATA_GLUE_H

#include "Platform/PlatformValues.h"
#include "Text/ConstData.h"
#include "Text/DebuggableException.h"

class CFDataCreateError : public DebuggableException {};

// A copy of the block's bytes in a new array that the caller frees with
// delete[] on Start(); the empty, unallocated range for a null block.
Data ExtractCFData(CFDataRef data);

// A new block holding a copy of bytes.
AutoCFData MakeCFData(ConstData bytes);

// Another reference to data (none for null).
AutoCFData Duplicate(CFDataRef data);

#endif
