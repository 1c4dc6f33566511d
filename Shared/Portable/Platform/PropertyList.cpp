#include "Platform/PropertyList.h"

#include <plist/plist.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/PlatformString.h"
#include "Platform/PlatformValues.h"

namespace {

// Reads the markup of a document just far enough to bound its nesting. Every
// construct whose end a reader finds by searching (comments, sections,
// processing instructions, declarations, tags) is skipped whole, so a
// container tag inside one is never taken for a close. Where quotes could
// move such an end (a reader that skips quoted text finds a later one), the
// document is refused: it then reads differently to different readers.
class NestingScanner {
 public:
  NestingScanner(ConstData bytes, uint32_t limit)
      : text_(bytes.Chars(), bytes.Length()), limit_(limit) {}

  bool IsTame() {
    if (text_.find('\0') != std::string_view::npos) return false;
    size_t at = 0;
    while ((at = text_.find('<', at)) != std::string_view::npos) {
      const size_t next = SkipMarkupAt(at);
      if (next == std::string_view::npos) return false;
      at = next;
    }
    return true;
  }

 private:
  static constexpr size_t kRefused = std::string_view::npos;

  // The position after the construct that starts at `at`, or kRefused.
  size_t SkipMarkupAt(size_t at) {
    if (text_.compare(at, 4, "<!--") == 0) return After(text_.find("-->", at + 4), 3);
    if (text_.compare(at, 9, "<![CDATA[") == 0) return After(text_.find("]]>", at + 9), 3);
    if (text_.compare(at, 2, "<?") == 0) {
      const size_t end = text_.find("?>", at + 1);
      if (end == kRefused || !QuotesClose(text_.substr(at, end - at))) return kRefused;
      return end + 2;
    }
    const size_t end = text_.find('>', at + 1);
    if (end == kRefused) return kRefused;
    const std::string_view tag = text_.substr(at, end - at);  // '<' up to the '>'
    if (tag.find('<', 1) != std::string_view::npos || !QuotesClose(tag)) return kRefused;
    if (tag.size() > 1 && tag[1] == '!') {
      // A declaration; one with an internal subset ends at "]>", not here.
      return tag.find('[') == std::string_view::npos ? end + 1 : kRefused;
    }
    return Count(tag) ? end + 1 : kRefused;
  }

  // Opens or closes a container; false once the nesting is out of bounds.
  bool Count(std::string_view tag) {
    const bool closing = tag.size() > 1 && tag[1] == '/';
    const std::string_view rest = tag.substr(closing ? 2 : 1);
    const std::string_view name = rest.substr(0, rest.find_first_of(" \t\r\n/"));
    if (name != "array" && name != "dict") return true;
    if (closing) {
      if (depth_ == 0) return false;
      --depth_;
      return true;
    }
    if (tag.back() == '/') return true;  // an empty container nests nothing
    return ++depth_ <= limit_;
  }

  // Whether every quote in text closes again within it, read with double
  // quotes only, with single quotes only, and with whichever opens first.
  static bool QuotesClose(std::string_view text) {
    size_t doubles = 0, singles = 0;
    char open = 0;
    for (const char c : text) {
      if (c != '"' && c != '\'') continue;
      (c == '"' ? doubles : singles) += 1;
      if (open == 0) {
        open = c;
      } else if (open == c) {
        open = 0;
      }
    }
    return doubles % 2 == 0 && singles % 2 == 0 && open == 0;
  }

  static size_t After(size_t found, size_t length) {
    return found == kRefused ? kRefused : found + length;
  }

  const std::string_view text_;
  const uint32_t limit_;
  uint32_t depth_ = 0;
};

struct PlistFree {
  void operator()(plist_t node) const { plist_free(node); }
};
using PlistHolder = std::unique_ptr<void, PlistFree>;

struct CFree {
  void operator()(void* block) const { std::free(block); }
};

AutoRef<PlatformObject> Convert(plist_t node, uint32_t depth);

AutoRef<PlatformObject> ConvertString(const char* bytes, uint64_t length) {
  if (bytes == nullptr || length > UINT32_MAX) return {};
  std::optional<std::u16string> units =
      DecodeText(ConstData(bytes, static_cast<uint32_t>(length)), StringEncoding::kUTF8);
  if (!units) return {};
  return MakePlatformObject<PlatformString>(std::move(*units));
}

AutoRef<PlatformObject> ConvertArray(plist_t node, uint32_t depth) {
  std::vector<AutoRef<PlatformObject>> items;
  const uint32_t count = plist_array_get_size(node);
  items.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    AutoRef<PlatformObject> item = Convert(plist_array_get_item(node, i), depth + 1);
    if (!item) return {};
    items.push_back(std::move(item));
  }
  return MakePlatformObject<PlatformArray>(std::move(items));
}

AutoRef<PlatformObject> ConvertDictionary(plist_t node, uint32_t depth) {
  PlatformDictionary::Entries entries;
  plist_dict_iter iterator = nullptr;
  plist_dict_new_iter(node, &iterator);
  const std::unique_ptr<void, CFree> iteratorHolder(iterator);
  const uint32_t count = plist_dict_get_size(node);
  for (uint32_t i = 0; i < count; ++i) {
    char* key = nullptr;
    plist_t value = nullptr;
    plist_dict_next_item(node, iterator, &key, &value);
    const std::unique_ptr<char, CFree> keyHolder(key);
    if (key == nullptr || value == nullptr) return {};
    std::optional<std::u16string> keyUnits = DecodeText(ConstData(key), StringEncoding::kUTF8);
    AutoRef<PlatformObject> converted = Convert(value, depth + 1);
    if (!keyUnits || !converted) return {};
    // A repeated key keeps its last value.
    entries[std::move(*keyUnits)] = std::move(converted);
  }
  return MakePlatformObject<PlatformDictionary>(std::move(entries));
}

AutoRef<PlatformObject> Convert(plist_t node, uint32_t depth) {
  // The scan already bounds the depth; this guard keeps the recursion bounded
  // should the two ever disagree.
  if (node == nullptr || depth > kMaxPropertyListNesting) return {};
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      uint8_t value = 0;
      plist_get_bool_val(node, &value);
      return MakePlatformObject<PlatformBoolean>(value != 0);
    }
    case PLIST_UINT: {
      // Negative integers arrive in two's complement.
      uint64_t value = 0;
      plist_get_uint_val(node, &value);
      return MakePlatformObject<PlatformNumber>(static_cast<int64_t>(value));
    }
    case PLIST_REAL: {
      double value = 0;
      plist_get_real_val(node, &value);
      return MakePlatformObject<PlatformNumber>(value);
    }
    case PLIST_STRING: {
      uint64_t length = 0;
      const char* bytes = plist_get_string_ptr(node, &length);
      return ConvertString(bytes, length);
    }
    case PLIST_DATA: {
      uint64_t length = 0;
      const char* bytes = plist_get_data_ptr(node, &length);
      if (length > UINT32_MAX || (bytes == nullptr && length != 0)) return {};
      return MakePlatformObject<PlatformData>(ConstData(bytes, static_cast<uint32_t>(length)));
    }
    case PLIST_DATE: {
      int32_t seconds = 0, microseconds = 0;
      plist_get_date_val(node, &seconds, &microseconds);
      return MakePlatformObject<PlatformDate>(seconds + microseconds / 1e6);
    }
    case PLIST_ARRAY:
      return ConvertArray(node, depth);
    case PLIST_DICT:
      return ConvertDictionary(node, depth);
    default:
      return {};  // keys outside dictionaries, UIDs: nothing an XML list holds
  }
}

}  // namespace

bool IsTameXMLPropertyList(ConstData bytes, uint32_t limit) {
  return NestingScanner(bytes, limit).IsTame();
}

AutoRef<PlatformObject> ParseXMLPropertyList(ConstData bytes) {
  if (bytes.IsEmpty() || !IsTameXMLPropertyList(bytes, kMaxPropertyListNesting)) return {};
  // The reader gets a copy followed by 0 bytes, so that a search that ran
  // past the given length would stop at them rather than read on.
  std::vector<char> padded(bytes.Start(), bytes.End());
  padded.resize(padded.size() + 16, '\0');
  plist_t root = nullptr;
  plist_from_xml(padded.data(), bytes.Length(), &root);
  const PlistHolder holder(root);
  return Convert(root, 0);
}
