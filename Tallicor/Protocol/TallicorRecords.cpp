/*
 * Builds the records exchanged with the agent. A response keeps every non-empty item text in one
 * store, each followed by a 0 byte. Each item is six 32-bit offsets, kept in blocks of 4096, and
 * an empty text is a marker offset that takes no bytes. Add makes room for a whole item before
 * copying, and moves along any text that lies in the store itself. ItemBuilder appends pieces at
 * the store's end and keeps only offsets, which growth of the store cannot spoil.
 */
#include "TallicorRecords.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

const char* const xDatTallicorTypeOpen = "Open";
const char* const xDatTallicorTypeClose = "Close";
const char* const xDatTallicorTypeProgress = "Progress";

namespace {

std::string TextOrEmpty(const char* text) { return text ? std::string(text) : std::string(); }

}  // namespace

TallicorRequest::TallicorRequest(const TallicorType& type, const char* url, const char* doc,
                                 unsigned int flags)
    : type(type), url(TextOrEmpty(url)), document(TextOrEmpty(doc)), flags(flags) {}

TallicorRequest CreateComplianceRequestOpen(const char* url, const char* doc, unsigned int flags) {
  return TallicorRequest(Open, url, doc, flags);
}

TallicorRequest CreateComplianceRequestClose() {
  return TallicorRequest(Close, nullptr, nullptr, 0);
}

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

void TallicorResponse::Reset() { *this = TallicorResponse(Progress); }

TallicorResponse ProgressResponse(int32_t state, int32_t error, int32_t percent) {
  TallicorResponse response(Progress);
  response.progressState = state;
  response.progressError = error;
  response.progressPercent = percent;
  return response;
}

// Passes c_str, so a text with an embedded 0 byte is cut there: a result of "p", 0, "q" is stored
// as "p", taking 2 bytes.
void TallicorResponse::Add(const TallicorResponseItem& item) {
  Add(item.designator.c_str(), item.result.c_str(), item.resultType.c_str(),
      item.evaluationTime.c_str(), item.description.c_str(), item.comment.c_str());
}

size_t TallicorResponse::TextBytes(const TallicorResponseItem& item) {
  // As Add reads them: each text up to its first 0 byte.
  size_t bytes = 0;
  for (const std::string* text : {&item.designator, &item.result, &item.resultType,
                                  &item.evaluationTime, &item.description, &item.comment}) {
    bytes += StoredBytes(text->c_str());
  }
  return bytes;
}

void TallicorResponse::Add(const char* designator, const char* result, const char* resultType,
                           const char* evaluationTime, const char* description,
                           const char* comment) {
  const char* const texts[kFieldCount] = {designator,     result,      resultType,
                                          evaluationTime, description, comment};
  std::array<std::string_view, kFieldCount> views;
  size_t needed = 0;
  for (int i = 0; i < kFieldCount; ++i) {
    views[i] = texts[i] != nullptr ? std::string_view(texts[i]) : std::string_view();
    needed += StoredBytes(views[i]);
  }
  // Room for the whole item is made before the first Store, so appending the six texts never moves
  // the store and the views stay valid throughout.
  MakeRoom(needed, views);
  TextStarts starts;
  for (int i = 0; i < kFieldCount; ++i) starts[i] = Store(views[i]);
  PushItem(starts);
}

void TallicorResponse::MakeRoom(size_t bytes, std::array<std::string_view, kFieldCount>& views) {
  if (texts_.capacity() - texts_.size() >= bytes) return;
  const char* const begin = texts_.data();
  const char* const end = begin + texts_.size();
  const std::less<const char*> before;
  std::array<size_t, kFieldCount> offsets;
  for (int i = 0; i < kFieldCount; ++i) {
    const char* const at = views[i].data();
    // std::less gives a total order even for pointers into different arrays, where plain < does
    // not; empty views are skipped because they take no room and may point anywhere.
    const bool inStore = !views[i].empty() && !before(at, begin) && before(at, end);
    offsets[i] = inStore ? static_cast<size_t>(at - begin) : std::string::npos;
  }
  // Doubling, so that items added one by one copy the store only a few times.
  texts_.reserve(std::max(texts_.size() + bytes, 2 * texts_.capacity()));
  // Example: with size 100, capacity 100 and 30 bytes needed, the reserve above asks for max(130,
  // 200) = 200; a view that sat at offset 40 is rebuilt at the new data() + 40 with its old
  // length.
  for (int i = 0; i < kFieldCount; ++i) {
    if (offsets[i] != std::string::npos) {
      views[i] = std::string_view(texts_.data() + offsets[i], views[i].size());
    }
  }
}

unsigned int TallicorResponse::GetComplianceCount() const {
  if (blocks_.empty()) return 0;
  // All blocks but the last are full: 2 blocks with 5 items in the last give 1 * 4096 + 5 = 4101.
  return static_cast<unsigned int>((blocks_.size() - 1) * kBlockItems + blocks_.back().size());
}

TallicorResponseItemView TallicorResponse::operator[](unsigned int index) const {
  // Index 4100 reads block 1, slot 4.
  const TextStarts& starts = blocks_[index / kBlockItems][index % kBlockItems];
  return {TextAt(starts[kDesignator]),  TextAt(starts[kResult]),
          TextAt(starts[kResultType]),  TextAt(starts[kEvaluationTime]),
          TextAt(starts[kDescription]), TextAt(starts[kComment])};
}

void TallicorResponse::PushItem(const TextStarts& starts) {
  // A new block reserves all 4096 slots when it is made, so push_back never reallocates it and
  // earlier items stay where they are.
  if (blocks_.empty() || blocks_.back().size() == kBlockItems) {
    blocks_.emplace_back();
    blocks_.back().reserve(kBlockItems);
  }
  blocks_.back().push_back(starts);
}

uint32_t TallicorResponse::Store(std::string_view text) {
  if (text.empty()) return kEmptyText;
  const uint32_t start = NextStart();
  texts_.append(text);
  texts_.push_back('\0');
  return start;
}

uint32_t TallicorResponse::NextStart() const {
  // A start equal to the marker would read as an empty text, so once the store is that long no
  // further start is given.
  if (texts_.size() >= kEmptyText) throw std::length_error("response texts beyond 4 GiB");
  return static_cast<uint32_t>(texts_.size());
}

void TallicorResponse::ItemBuilder::Begin(Field field) {
  open_ = field;
  // The field starts at the current end of the store. A field begun again gets a new start, and
  // its earlier bytes stay unused in the store.
  starts_[field] = response_.NextStart();
}

void TallicorResponse::ItemBuilder::End() {
  std::string& texts = response_.texts_;
  // Nothing was appended since Begin, so the field is marked empty instead of storing a lone 0
  // byte.
  if (texts.size() == starts_[open_]) {
    starts_[open_] = kEmptyText;
  } else {
    texts.push_back('\0');
  }
}

void TallicorResponse::ItemBuilder::Finish() {
  // Clear after pushing, so the next item starts with every field empty even if it begins none.
  response_.PushItem(starts_);
  Clear();
}
