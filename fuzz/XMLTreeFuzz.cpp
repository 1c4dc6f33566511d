// The tree parser on arbitrary bytes. The first byte chooses how the rest is
// cut into chunks. Whatever the cuts, the parser must report the same events
// as for the whole input at once; and a tree parser that read another
// document first and so recycles its elements must build the same tree as a
// fresh one. The parser throws nothing of its own, so nothing is caught.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "XML/SimpleXMLParserPL.h"
#include "XML/XMLTreeParserPL.h"

namespace {

// Every event as one record in one string; lengths keep records apart.
class EventLog : public XMLHandler {
 public:
  void StartElement(const std::string& name, const AttributePointers& attributes) override {
    Record('<', name, attributes);
  }
  void EndElement(const std::string& name) override { Record('/', name, {}); }
  void Characters(const std::string& text) override { Record('t', text, {}); }
  void DoProcessingInstructionElement(const std::string& name,
                                      const AttributePointers& attributes) override {
    Record('?', name, attributes);
  }

  std::string log;

 private:
  void Field(const std::string& text) {
    log += std::to_string(text.size());
    log += ':';
    log += text;
  }
  void Record(char kind, const std::string& text, const AttributePointers& attributes) {
    log += kind;
    Field(text);
    for (const Attribute* attribute : attributes) {
      Field(attribute->first);
      Field(attribute->second);
    }
    log += '\n';
  }
};

// Chunk sizes from 1 up to a bound the pattern chooses, varying along the input.
std::vector<std::pair<size_t, size_t>> Chunks(size_t length, unsigned pattern) {
  std::vector<std::pair<size_t, size_t>> chunks;
  const size_t largest = 1 + (pattern & 0x3f);
  uint32_t state = 0x9e3779b9u ^ pattern;
  for (size_t at = 0; at < length;) {
    state = state * 1664525u + 1013904223u;
    size_t size = pattern & 0x40 ? 1 : 1 + (state >> 8) % largest;
    if (size > length - at) size = length - at;
    chunks.emplace_back(at, size);
    at += size;
  }
  return chunks;
}

std::string EventsOf(const char* bytes, size_t length,
                     const std::vector<std::pair<size_t, size_t>>& chunks) {
  EventLog log;
  SimpleXMLParserPL parser(log);
  for (const auto& chunk : chunks) {
    parser.Parse(bytes + chunk.first, static_cast<unsigned>(chunk.second));
  }
  if (chunks.empty()) parser.Parse(bytes, static_cast<unsigned>(length));
  return log.log;
}

// Walks both trees side by side without recursion: input decides the depth.
bool SameTree(const XMLElementPL& a, const XMLElementPL& b) {
  std::vector<std::pair<const XMLElementPL*, const XMLElementPL*>> pending{{&a, &b}};
  while (!pending.empty()) {
    const XMLElementPL& x = *pending.back().first;
    const XMLElementPL& y = *pending.back().second;
    pending.pop_back();
    if (x.name != y.name || x.text != y.text || x.attributes != y.attributes) return false;
    const XMLElementPL::Children& xs = x.GetElementList();
    const XMLElementPL::Children& ys = y.GetElementList();
    if (xs.size() != ys.size()) return false;
    for (auto i = xs.begin(), j = ys.begin(); i != xs.end(); ++i, ++j)
      pending.emplace_back(&*i, &*j);
  }
  return true;
}

// Ends in text, so that it leaves the byte machine as a fresh one starts.
constexpr char kEarlierDocument[] =
    "<?xml version=\"1.0\"?><r v=\"1\">t<a x='1' y='2'><b>1</b><c/>u</a><d>2<e><f/></e></d>"
    "<g/><h/></r>";

void ExpectRecyclingChangesNothing(const char* bytes, size_t length) {
  XMLTreeParserPL fresh;
  fresh.Parse(bytes, static_cast<unsigned>(length));
  if (fresh.rootElement == nullptr) return;  // the earlier root would stay
  XMLTreeParserPL recycling;
  recycling.Parse(std::string(kEarlierDocument));
  recycling.Parse(bytes, static_cast<unsigned>(length));
  if (!SameTree(*fresh.rootElement, *recycling.rootElement)) std::abort();
  if (fresh.openElements.size() != recycling.openElements.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1u << 20) return 0;
  const unsigned pattern = data[0];
  const char* const bytes = reinterpret_cast<const char*>(data + 1);
  const size_t length = size - 1;
  if (EventsOf(bytes, length, {}) != EventsOf(bytes, length, Chunks(length, pattern))) {
    std::abort();
  }
  ExpectRecyclingChangesNothing(bytes, length);
  return 0;
}
