// The peer for the XML benchmarks: expat's event parse with handlers that
// only count, fed in the chunks the caller cuts.
#ifndef KVE_BENCH_EXPAT_PEER_H
#define KVE_BENCH_EXPAT_PEER_H

#include <expat.h>

#include <cstddef>

namespace bench {

class ExpatCounter {
 public:
  // memory may be null for expat's own allocator.
  explicit ExpatCounter(const XML_Memory_Handling_Suite* memory)
      : parser_(XML_ParserCreate_MM(nullptr, memory, nullptr)) {
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(
        parser_,
        [](void* data, const XML_Char*, const XML_Char**) {
          ++static_cast<ExpatCounter*>(data)->elements;
        },
        [](void*, const XML_Char*) {});
    XML_SetCharacterDataHandler(parser_, [](void* data, const XML_Char*, int length) {
      static_cast<ExpatCounter*>(data)->textBytes += static_cast<size_t>(length);
    });
  }
  ~ExpatCounter() { XML_ParserFree(parser_); }
  ExpatCounter(const ExpatCounter&) = delete;
  ExpatCounter& operator=(const ExpatCounter&) = delete;

  bool Parse(const char* bytes, size_t length, bool last) {
    return XML_Parse(parser_, bytes, static_cast<int>(length), last ? 1 : 0) == XML_STATUS_OK;
  }

  size_t elements = 0;
  size_t textBytes = 0;

 private:
  XML_Parser parser_;
};

}  // namespace bench

#endif
