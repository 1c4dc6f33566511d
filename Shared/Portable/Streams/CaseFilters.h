// The ASCII case filters: data filters that map every byte through the
// lower-case or upper-case table, for folding case on the way through a
// receiver chain.
#ifndef KVE_STREAMS_CASE_FILTERS_H
#define KVE_STREAMS_CASE_FILTERS_H

#include "Streams/DataFilter.h"

namespace Ascii {

class CaseLoweringFilter : public DataFilter {
 public:
  void operator()(ConstBuffer& in, Buffer& out) override;
  using DataFilter::operator();
};

class CaseRaisingFilter : public DataFilter {
 public:
  void operator()(ConstBuffer& in, Buffer& out) override;
  using DataFilter::operator();
};

// Shared instances, created on first use.
DataFilter& LowerCase();
DataFilter& RaiseCase();

}  // namespace Ascii

#endif
