// The streaming paths pass views along and keep their state inline, so
// carrying a stream through them must never touch the heap. This executable
// replaces the global operator new with a counting one to prove it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "Streams/CaseFilters.h"
#include "Streams/ChecksumReceiver.h"
#include "Streams/DataFilter.h"
#include "Streams/LineFlattener.h"
#include "Streams/LineMaker.h"
#include "Streams/MessageMaker.h"
#include "Streams/StreamTranscoder.h"

namespace {

// Atomic so that allocations from any thread are counted; relaxed order suffices because only the
// total is read.
std::atomic<unsigned long long> allocations{0};

// Follows the operator new protocol: a zero size still gets a block, and on failure the installed
// new handler runs and the allocation is retried, with bad_alloc when no handler is set. Each call
// is counted, including one that later fails.
void* CountedAllocate(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (size == 0) size = 1;
  for (;;) {
    if (void* block = std::malloc(size)) return block;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

// The nothrow forms turn bad_alloc into a null result.
void* CountedAllocateNoThrow(std::size_t size) noexcept {
  try {
    return CountedAllocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// A stream large and varied enough to exercise every state: long lines, empty
// lines, every kind of break, pairs cut across chunk boundaries.
std::string MixedText() {
  std::string text;
  const char* const breaks[] = {"\r\n", "\n\r", "\r", "\n", "\r\r", "\n\n"};
  // i % 37 gives lines of 0 to 36 bytes, so empty lines occur (at i = 0, 37, ...), and i % 6
  // cycles through the six break forms.
  for (int i = 0; i < 3000; ++i) {
    text.append(static_cast<size_t>(i % 37), static_cast<char>('A' + i % 26));
    text += breaks[i % 6];
  }
  return text;
}

// Streams the text once in each of a few chunk sizes, down to single bytes,
// through the receiver that head() returns (bound afresh for each stream).
template <typename Head>
void StreamInChunks(const std::string& text, Head head) {
  // Sizes 1 and 3 cut break pairs and lines across chunk boundaries, while the larger sizes pass
  // long runs in one call.
  for (const size_t size : {1u, 3u, 1000u, 5000u}) {
    // head() is called again for each pass, so binding falls inside the count as well as
    // streaming.
    DataReceiver& receiver = head();
    receiver.Start();
    for (size_t at = 0; at < text.size(); at += size) {
      // The last chunk is the shorter remainder, so no chunk is longer than size and the cast to
      // uint32_t cannot overflow.
      const size_t length = std::min(size, text.size() - at);
      receiver.Receive(ConstData(text.data() + at, static_cast<uint32_t>(length)));
    }
    receiver.ReceiveEnd();
  }
}

// A receiver that only counts, so that the count stays ours.
class CountingReceiver : public DataReceiver {
 public:
  void Start() override {}
  // Keeps only a count; storing the bytes would allocate and spoil the measurement.
  void Receive(ConstData chunk) override { bytes += chunk.Length(); }
  void ReceiveEnd() override {}
  using DataReceiver::Receive;
  unsigned long long bytes = 0;
};

class CountingLineReceiver : public LineReceiver {
 public:
  void Start(unsigned long long) override {}
  void Receive(ConstData bytes) override { textBytes += bytes.Length(); }
  void ReceiveLineBreak(Range<unsigned long long>) override { ++breaks; }
  void ReceiveEnd(unsigned long long) override {}
  unsigned long long textBytes = 0;
  unsigned long long breaks = 0;
};

class CountingMessageReceiver : public MessageReceiver {
 public:
  void Start(unsigned long long) override {}
  // Every field gets the same value receiver, so nothing is created per field.
  DataReceiver& ReceiveField(unsigned long long, ConstData name) override {
    nameBytes += name.Length();
    return values;
  }
  void ReceiveFieldEnd(unsigned long long) override { ++fields; }
  LineReceiver& ReceiveBody(unsigned long long) override { return body; }
  void ReceiveEnd(unsigned long long) override {}
  CountingReceiver values;
  CountingLineReceiver body;
  unsigned long long nameBytes = 0;
  unsigned long long fields = 0;
};

// Guards the other tests: a zero count proves nothing unless the counter really sees allocations.
TEST(NoAllocationTest, CounterSeesAllocations) {
  const unsigned long long before = allocations.load();
  std::string* text = new std::string(100, 'x');
  const unsigned long long counted = allocations.load() - before;
  delete text;
  EXPECT_GE(counted, 1u);
}

TEST(NoAllocationTest, LineFraming) {
  const std::string text = MixedText();
  CountingLineReceiver lines;
  LineMaker maker(lines);
  // The baseline is taken after the text and receivers are built, so only the streaming is
  // measured.
  const unsigned long long before = allocations.load();
  StreamInChunks(text, [&]() -> DataReceiver& { return maker; });
  EXPECT_EQ(allocations.load() - before, 0u);
  // Seeing breaks shows that the stream really went through the maker.
  EXPECT_GT(lines.breaks, 0u);
}

TEST(NoAllocationTest, LineFlattening) {
  const std::string text = MixedText();
  CountingReceiver bytes;
  LineFlattener flattener;
  LineMaker maker;
  const unsigned long long before = allocations.load();
  StreamInChunks(text,
                 [&]() -> DataReceiver& { return maker(flattener(LineFlattener::crlf, bytes)); });
  EXPECT_EQ(allocations.load() - before, 0u);
  EXPECT_GT(bytes.bytes, 0u);
}

TEST(NoAllocationTest, MessageFraming) {
  std::string text;
  for (int i = 0; i < 200; ++i) {
    // These names are short and have colons, so each of the 200 fields is delivered.
    text += "X-Field-" + std::to_string(i) + ":  value " + std::to_string(i) + "\r\n";
    if (i % 3 == 0) text += "\t folded part\r\n";
    // Every seventh field adds a line with a 60-byte name and a line without a colon; both are
    // dropped and end no field.
    if (i % 7 == 0) text += std::string(60, 'L') + ": dropped\r\nno colon here\r\n";
  }
  text += "\r\n" + MixedText();
  CountingMessageReceiver message;
  MessageMaker messageMaker(message);
  LineMaker lineMaker(messageMaker);
  const unsigned long long before = allocations.load();
  StreamInChunks(text, [&]() -> DataReceiver& { return lineMaker; });
  EXPECT_EQ(allocations.load() - before, 0u);
  // 200 delivered fields per pass over 4 chunk sizes give 800 field ends.
  EXPECT_EQ(message.fields, 4 * 200u);
  EXPECT_GT(message.body.breaks, 0u);
}

TEST(NoAllocationTest, Filtering) {
  const std::string text = MixedText();
  CountingReceiver bytes;
  DataFilterer filterer;
  DataFilter& lower = Ascii::LowerCase();  // built on first use, outside the count
  const unsigned long long before = allocations.load();
  StreamInChunks(text, [&]() -> DataReceiver& { return filterer(bytes, lower); });
  EXPECT_EQ(allocations.load() - before, 0u);
  // The count adds up over the 4 passes, each carrying every byte of the text through the filter.
  EXPECT_EQ(bytes.bytes, 4 * text.size());
}

TEST(NoAllocationTest, Checksum) {
  const std::string text = MixedText();
  // The checksum is built after the baseline, so its construction is counted too.
  const unsigned long long before = allocations.load();
  ChecksumReceiver checksum;
  StreamInChunks(text, [&]() -> DataReceiver& { return checksum; });
  EXPECT_EQ(allocations.load() - before, 0u);
  EXPECT_NE(checksum.Value(), 0u);
}

class CountingTextReceiver : public UTextReceiver<UTF32> {
 public:
  void Receive(ConstArrayOf<char32_t> run) override { codePoints += run.Length(); }
  unsigned long long codePoints = 0;
};

TEST(NoAllocationTest, Transcoding) {
  // ASCII, Latin-1, CJK and a surrogate pair, cut anywhere by the strides.
  std::u16string text;
  // Each repeat is 7 UTF-16 units but 6 code points, since the surrogate pair is one; 2000 repeats
  // over 4 passes give 4 * 2000 * 6.
  for (int i = 0; i < 2000; ++i) text += u"ab\u00E9\u4E2D\xD83D\xDE00 ";
  CountingTextReceiver sink;
  StreamTranscoder<UTF32, UTF8> toUTF32(sink);
  // toUTF8 feeds toUTF32's receiver, so the text goes from UTF-16 to UTF-8 to UTF-32 before it
  // reaches the sink.
  StreamTranscoder<UTF8, UTF16> toUTF8(toUTF32.Receiver());
  const unsigned long long before = allocations.load();
  for (const size_t size : {1u, 3u, 1000u, 5000u}) {
    toUTF8.Start(UTF16());
    for (size_t at = 0; at < text.size(); at += size) {
      const char16_t* start = text.data() + at;
      // Strides of 1 and 3 split the surrogate pair, and the UTF-8 sequences made from it, across
      // calls.
      toUTF8.Receive({start, start + std::min(size, text.size() - at)});
    }
    toUTF8.ReceiveEnd();
  }
  EXPECT_EQ(allocations.load() - before, 0u);
  EXPECT_EQ(sink.codePoints, 4 * 2000u * 6);
}

}  // namespace

// Replacing the global allocation functions sends every allocation in the executable through the
// counter, the standard library's included.
void* operator new(std::size_t size) { return CountedAllocate(size); }
void* operator new[](std::size_t size) { return CountedAllocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return CountedAllocateNoThrow(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return CountedAllocateNoThrow(size);
}
// Blocks come from malloc, so each delete form, the sized and nothrow ones included, releases with
// free.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
