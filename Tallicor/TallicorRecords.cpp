/*
 * Builds the request and response records from C strings, turning each null pointer into an empty
 * text so the records hold owned copies of the texts. The three request makers fix the type, and
 * Close and Progress carry no url, document or flags. A response collects its items in the order
 * they are added. Reset brings any response back to the fresh Progress state by assigning a newly
 * built one.
 */
#include "TallicorRecords.h"

const char* const xDatTallicorTypeOpen = "Open";
const char* const xDatTallicorTypeClose = "Close";
const char* const xDatTallicorTypeProgress = "Progress";

namespace {

// A null pointer gives the empty string; otherwise the text is copied up to its first 0 byte.
std::string TextOrEmpty(const char* text) { return text ? std::string(text) : std::string(); }

}  // namespace

TallicorRequest::TallicorRequest(const TallicorType& type, const char* url, const char* doc,
                                 unsigned int flags)
    : type(type), url(TextOrEmpty(url)), document(TextOrEmpty(doc)), flags(flags) {}

TallicorRequest CreateComplianceRequestOpen(const char* url, const char* doc, unsigned int flags) {
  return TallicorRequest(Open, url, doc, flags);
}

TallicorRequest CreateComplianceRequestClose() { return TallicorRequest(Close, nullptr, nullptr, 0); }

TallicorRequest CreateComplianceRequestProgress() {
  return TallicorRequest(Progress, nullptr, nullptr, 0);
}

TallicorResponseItem::TallicorResponseItem(const char* designator, const char* result,
                                           const char* resultType, const char* evaluationTime,
                                           const char* description, const char* comment)
    : designator(TextOrEmpty(designator)),
      result(TextOrEmpty(result)),
      resultType(TextOrEmpty(resultType)),
      evaluationTime(TextOrEmpty(evaluationTime)),
      description(TextOrEmpty(description)),
      comment(TextOrEmpty(comment)) {}

TallicorResponse::TallicorResponse(TallicorType type) : type(type) {}

// Assigning a newly built response resets the items and the three progress values together, so
// none is left over from an earlier answer.
void TallicorResponse::Reset() { *this = TallicorResponse(Progress); }

void TallicorResponse::Add(const TallicorResponseItem& item) { items.push_back(item); }

void TallicorResponse::Add(const char* designator, const char* result, const char* resultType,
                           const char* evaluationTime, const char* description,
                           const char* comment) {
  // Builds the item in place from the six pointers; the item constructor turns each null into an
  // empty text.
  items.emplace_back(designator, result, resultType, evaluationTime, description, comment);
}
