// The records that carry one compliance request and the agent's answer
// between the call interface, the exchange cycle and the two documents.
// Plain values: copyable and assignable member by member.
#ifndef KVE_TALLICOR_TALLICOR_RECORDS_H
#define KVE_TALLICOR_TALLICOR_RECORDS_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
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

// An item as the agent hands it over: owned copies of the six texts, so the
// item outlives whatever it was made from.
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

// An item as a response holds it: the six texts as views into the
// response's text store. Each is followed there by a 0 byte, so data() is
// the C string the call interface hands out. Valid while the response lives
// and nothing is added to it or assigned to it.
struct TallicorResponseItemView {
  std::string_view designator;
  std::string_view result;
  std::string_view resultType;
  std::string_view evaluationTime;
  std::string_view description;
  std::string_view comment;
};

// A fresh response has no items, error 0, percent 0 and state 2, so it reads
// as an error with value 0 until a response document has filled it in.
//
// The texts of all items live in one store, each ending in a 0 byte, and an
// item is where its six texts start there: a response of many items is one
// block of texts and a few large blocks of items, not six strings an item,
// and serving an item only points into them. A text ends at its first 0
// byte, as the C string it becomes would.
class TallicorResponse {
 public:
  // The fields of an item, in field order.
  enum Field { kDesignator, kResult, kResultType, kEvaluationTime, kDescription, kComment };
  static constexpr int kFieldCount = kComment + 1;

 private:
  // Where an item's texts start in the store, in field order.
  using TextStarts = std::array<uint32_t, kFieldCount>;
  // Empty texts take no room in the store.
  static constexpr uint32_t kEmptyText = UINT32_MAX;

 public:
  explicit TallicorResponse(TallicorType type);

  // Type Progress and the fresh values; the items are destroyed.
  void Reset();
  // Copies the six texts (a null pointer gives an empty one) into the store.
  // They may be texts of this very response, such as an item's views: they
  // are found again in the store when it moves to grow.
  void Add(const TallicorResponseItem& item);
  void Add(const char* designator, const char* result, const char* resultType,
           const char* evaluationTime, const char* description, const char* comment);
  // Room for this many bytes of texts, so that a reader who knows about how
  // much is coming fills one block instead of growing and copying it.
  void ReserveTexts(size_t bytes) { texts_.reserve(bytes); }
  // The bytes of texts Add(item) puts in the store, to reserve for many.
  static size_t TextBytes(const TallicorResponseItem& item);
  unsigned int GetComplianceCount() const;
  // The index must be below the count; callers check it.
  TallicorResponseItemView operator[](unsigned int index) const;

  // Builds one item from texts that arrive in pieces, writing them straight
  // into the store: Begin a field, Append its pieces, End it, and Finish
  // the item. Fields never begun are empty; a field begun again starts
  // anew. Only one item may be under construction at a time.
  class ItemBuilder {
   public:
    explicit ItemBuilder(TallicorResponse& response) : response_(response) { Clear(); }
    void Clear() { starts_.fill(kEmptyText); }
    void Begin(Field field);
    void Append(std::string_view piece) { response_.texts_.append(piece); }
    void End();
    void Finish();

   private:
    TallicorResponse& response_;
    TextStarts starts_;
    Field open_ = kDesignator;
  };

  TallicorType type;
  int32_t progressError = 0;
  int32_t progressPercent = 0;
  int32_t progressState = COMPLIANCE_PROGRESS_ERROR;

 private:
  // Room in the store for bytes more; views that lie in the store are moved
  // along with it.
  void MakeRoom(size_t bytes, std::array<std::string_view, kFieldCount>& views);
  // Appends text (up to its first 0 byte) and its 0 byte; where it starts.
  uint32_t Store(std::string_view text);
  // What Store takes of the store for text: an empty text takes nothing.
  static size_t StoredBytes(std::string_view text) { return text.empty() ? 0 : text.size() + 1; }
  // The end of the store as a start; throws std::length_error where a start
  // would not fit.
  uint32_t NextStart() const;
  std::string_view TextAt(uint32_t start) const {
    return start == kEmptyText ? std::string_view("") : std::string_view(texts_.data() + start);
  }

  void PushItem(const TextStarts& starts);

  // Items in blocks allocated whole: the response grows without ever moving
  // an item, so each is written once, into memory touched once.
  static constexpr size_t kBlockItems = 4096;
  std::string texts_;
  std::vector<std::vector<TextStarts>> blocks_;
};

// A Progress response with the given state, error and percent, and no items:
// how the agent answers while it works, when it fails and once it is done.
TallicorResponse ProgressResponse(int32_t state, int32_t error = 0, int32_t percent = 0);

#endif
