// The lines of a text held whole in memory, framed as LineMaker frames a
// stream.
#ifndef KVE_STREAMS_TEXT_LINES_H
#define KVE_STREAMS_TEXT_LINES_H

#include <cstddef>
#include <functional>
#include <string>

#include "Text/ConstData.h"

// Calls visit with each line of text and its number (from 1) until visit
// returns false. Line breaks are LF, CR LF or a lone CR; a last line without
// a break counts, an empty text has no lines.
void ForEachLine(ConstData text,
                 const std::function<bool(size_t number, const std::string& line)>& visit);

#endif
