/*
 * Each case filter hands its cursors to the matching Ascii case routine; LowerCase and RaiseCase
 * each return one function-local static instance.
 */
#include "Streams/CaseFilters.h"

#include "Text/Ascii.h"

namespace Ascii {

void CaseLoweringFilter::operator()(ConstBuffer& in, Buffer& out) { LowerCase(in, out); }

void CaseRaisingFilter::operator()(ConstBuffer& in, Buffer& out) { RaiseCase(in, out); }

DataFilter& LowerCase() {
  static CaseLoweringFilter filter;
  return filter;
}

DataFilter& RaiseCase() {
  static CaseRaisingFilter filter;
  return filter;
}

}  // namespace Ascii
