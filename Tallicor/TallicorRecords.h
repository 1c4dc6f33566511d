// The records that carry one compliance request and the agent's answer
// between the call interface, the exchange cycle and the two documents.
// Plain values: copyable and assignable member by member.
#ifndef KVE_TALLICOR_TALLICOR_RECORDS_H
#define KVE_TALLICOR_TALLICOR_RECORDS_H

#include <cstdint>
#include <string>
#include <vector>

#include "tallicor/compliance.h"

enum TallicorType { Open = 0, Close = 1, Progress = 2 };

// The fixed texts of the three types, used by both documents.
extern const char* const xDatTallicorTypeOpen;      // "Open"
extern const char* const xDatTallicorTypeClose;     // "Close"
extern const char* const xDatTallicorTypeProgress;  // "Progress"

struct TallicorRequest {
  TallicorRequest(const TallicorType& type, const char* url, const char* doc, unsigned int flags);

  TallicorType type;
  std::string url;       // site gather URL (Open only)
  std::string document;  // document name, or an action id hint with flag 8 (Open only)
  uint32_t flags;        // passed through to the agent (Open only)
};

TallicorRequest CreateComplianceRequestOpen(const char* url, const char* doc, unsigned int flags);
TallicorRequest CreateComplianceRequestClose();
TallicorRequest CreateComplianceRequestProgress();

struct TallicorResponseItem {
  // The six texts in field order; a null pointer gives an empty string.
  TallicorResponseItem(const char* designator, const char* result, const char* resultType,
                       const char* evaluationTime, const char* description, const char* comment);

  std::string designator;
  std::string result;
  std::string resultType;
  std::string evaluationTime;
  std::string description;
  std::string comment;
};

// A fresh response has no items, error 0, percent 0 and state 2, so it reads
// as an error with value 0 until a response document has filled it in.
class TallicorResponse {
 public:
  explicit TallicorResponse(TallicorType type);

  // Type Progress and the fresh values; the items are destroyed.
  void Reset();
  void Add(const TallicorResponseItem& item);
  void Add(const char* designator, const char* result, const char* resultType,
           const char* evaluationTime, const char* description, const char* comment);
  unsigned int GetComplianceCount() const { return static_cast<unsigned int>(items.size()); }
  // The index must be below the count; callers check it.
  const TallicorResponseItem& operator[](unsigned int index) const { return items[index]; }

  TallicorType type;
  std::vector<TallicorResponseItem> items;
  int32_t progressError = 0;
  int32_t progressPercent = 0;
  int32_t progressState = COMPLIANCE_PROGRESS_ERROR;
};

#endif
