#include "ComplianceDocument.h"

#include <regex.h>
#include <strings.h>

#include <algorithm>
#include <set>

#include "XML/XMLTreeParserPL.h"

namespace {

constexpr char kRootName[] = "ComplianceDocument";
constexpr char kItemName[] = "Item";
constexpr char kDescriptionName[] = "Description";
constexpr char kDesignatorAttribute[] = "Designator";
// What the kernel keeps of a process's name.
constexpr size_t kLongestProcessName = 15;
constexpr unsigned int kLargestMode = 07777;

// Why a value is refused; the caller says where.
struct Refusal {
  std::string why;
};

using Values = std::vector<std::string>;

std::string RequireAbsolutePath(const std::string& path) {
  if (path.empty() || path[0] != '/') throw Refusal{"Path must be an absolute path"};
  return path;
}

unsigned int RequireMode(const std::string& text) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("01234567") != std::string::npos) {
    throw Refusal{"Mode must be an octal number such as 0644"};
  }
  const unsigned int mode = static_cast<unsigned int>(std::stoul(text, nullptr, 8));
  if (mode > kLargestMode) throw Refusal{"Mode must be at most 07777"};
  return mode;
}

// How many nodes the compiled form of a pattern may grow to. The system's
// compiler copies a repeated part once per repetition ("x+" becomes "xx*",
// "x{2,5}" five copies), so nested repetitions grow it exponentially: a
// short pattern could take all the memory there is.
constexpr unsigned long kLargestCompiledPattern = 2000;
constexpr size_t kLongestPattern = 1024;

// A reader of extended regular expressions that only weighs them: the size
// of a part is the sum of its pieces, times the copies each repetition of it
// makes. It is told what is malformed by the compiler afterwards, so it only
// has to get well-formed patterns right and end on every other one.
class PatternWeigher {
 public:
  explicit PatternWeigher(const std::string& pattern) : pattern_(pattern) {}

  unsigned long Weigh() {
    unsigned long size = Alternatives();
    // A stray ")" ends Alternatives early; what follows weighs too.
    while (position_ < pattern_.size()) {
      ++position_;
      size = Add(size, Alternatives());
    }
    return size;
  }

 private:
  static unsigned long Add(unsigned long a, unsigned long b) {
    return std::min(a + b, kLargestCompiledPattern + 1);
  }
  static unsigned long Times(unsigned long a, unsigned long b) {
    return b != 0 && a > (kLargestCompiledPattern + 1) / b
               ? kLargestCompiledPattern + 1
               : std::min(a * b, kLargestCompiledPattern + 1);
  }

  bool AtEnd() const { return position_ >= pattern_.size(); }
  char Peek() const { return pattern_[position_]; }

  unsigned long Alternatives() {
    unsigned long size = Sequence();
    while (!AtEnd() && Peek() == '|') {
      ++position_;
      size = Add(size, Sequence());
    }
    return size;
  }

  unsigned long Sequence() {
    unsigned long size = 0;
    while (!AtEnd() && Peek() != '|' && Peek() != ')') size = Add(size, Repeated(Atom()));
    return size;
  }

  unsigned long Atom() {
    const char c = pattern_[position_++];
    if (c == '(') {
      const unsigned long size = Alternatives();
      if (!AtEnd()) ++position_;  // ")"
      return size;
    }
    if (c == '[') {
      SkipBracket();
    } else if (c == '\\' && !AtEnd()) {
      ++position_;
    }
    return 1;
  }

  // Past "]" of a bracket expression whose "[" has been read; "]" first
  // (after an optional "^") is a member, and so is everything inside
  // "[:", "[." and "[=" up to its closing pair.
  void SkipBracket() {
    if (!AtEnd() && Peek() == '^') ++position_;
    if (!AtEnd() && Peek() == ']') ++position_;
    while (!AtEnd() && Peek() != ']') {
      if (Peek() == '[' && position_ + 1 < pattern_.size() &&
          (pattern_[position_ + 1] == ':' || pattern_[position_ + 1] == '.' ||
           pattern_[position_ + 1] == '=')) {
        const std::string closing = std::string(1, pattern_[position_ + 1]) + "]";
        const size_t end = pattern_.find(closing, position_ + 2);
        position_ = end == std::string::npos ? pattern_.size() : end + 2;
      } else {
        ++position_;
      }
    }
    if (!AtEnd()) ++position_;
  }

  unsigned long Repeated(unsigned long size) {
    while (!AtEnd()) {
      const char c = Peek();
      if (c == '*' || c == '?') {
        ++position_;
      } else if (c == '+') {
        ++position_;
        size = Times(size, 2);
      } else if (c == '{' && Bound() != 0) {
        size = Times(size, bound_);
      } else {
        break;
      }
    }
    return size;
  }

  // Reads "{n}", "{n,}" or "{n,m}" from "{" on and keeps the number of
  // copies it makes in bound_; 0, reading nothing, for anything else.
  unsigned long Bound() {
    size_t end = position_ + 1;
    const auto number = [&](unsigned long& value) {
      const size_t start = end;
      value = 0;
      while (end < pattern_.size() && pattern_[end] >= '0' && pattern_[end] <= '9' &&
             end - start < 6) {
        value = value * 10 + static_cast<unsigned long>(pattern_[end++] - '0');
      }
      return end > start;
    };
    unsigned long low = 0, high = 0;
    if (!number(low)) return bound_ = 0;
    bool open = false;
    if (end < pattern_.size() && pattern_[end] == ',') {
      ++end;
      open = !number(high);
    } else {
      high = low;
    }
    if (end >= pattern_.size() || pattern_[end] != '}') return bound_ = 0;
    position_ = end + 1;
    return bound_ = std::max<unsigned long>(1, open ? low + 1 : std::max(low, high));
  }

  const std::string& pattern_;
  size_t position_ = 0;
  unsigned long bound_ = 0;
};

std::string RequireRegularExpression(const std::string& pattern) {
  if (pattern.size() > kLongestPattern) throw Refusal{"Pattern is longer than 1024 bytes"};
  for (size_t i = 0; i + 1 < pattern.size(); ++i) {
    // A back-reference can make matching take exponential time.
    if (pattern[i] == '\\' && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
      throw Refusal{"Pattern must not refer back to a group"};
    }
    if (pattern[i] == '\\') ++i;
  }
  if (PatternWeigher(pattern).Weigh() > kLargestCompiledPattern) {
    throw Refusal{"Pattern repeats too much: its compiled form would be too large"};
  }
  regex_t compiled;
  const int result = regcomp(&compiled, pattern.c_str(), REG_EXTENDED | REG_NOSUB);
  if (result != 0) {
    char message[256];
    regerror(result, &compiled, message, sizeof message);
    throw Refusal{"Pattern is no regular expression: " + std::string(message)};
  }
  regfree(&compiled);
  return pattern;
}

// A path below /proc/sys that cannot climb out of it.
std::string RequireKernelKey(const std::string& key) {
  const Refusal bad{"Key must be a relative path below /proc/sys, such as net/ipv4/ip_forward"};
  if (key.empty() || key[0] == '/') throw bad;
  size_t start = 0;
  for (;;) {
    const size_t end = key.find('/', start);
    const std::string part =
        key.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part.empty() || part == "." || part == "..") throw bad;
    if (end == std::string::npos) return key;
    start = end + 1;
  }
}

std::string RequireProcessName(const std::string& name) {
  if (name.empty() || name.size() > kLongestProcessName || name.find('/') != std::string::npos) {
    throw Refusal{"Name must be a process name of 1 to 15 bytes without \"/\""};
  }
  return name;
}

bool IsPackageNameByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// Debian's rule for package names (and a lower-case architecture after ":"),
// which also keeps the name from ever reading as an option of dpkg-query.
std::string RequirePackageName(const std::string& text) {
  const Refusal bad{"Name must be a Debian package name such as openssh-server"};
  const size_t colon = text.find(':');
  const std::string name = text.substr(0, colon);
  if (name.size() < 2 ||
      !((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9'))) {
    throw bad;
  }
  for (const char c : name) {
    if (!IsPackageNameByte(c)) throw bad;
  }
  if (colon != std::string::npos) {
    const std::string architecture = text.substr(colon + 1);
    if (architecture.empty()) throw bad;
    for (const char c : architecture) {
      if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) throw bad;
    }
  }
  return text;
}

std::string RequireNonEmpty(const std::string& text, const char* attribute) {
  if (text.empty()) throw Refusal{std::string(attribute) + " must not be empty"};
  return text;
}

// A check element: its name, its attributes in the order make takes their
// values, and how the check is made from them.
struct CheckGrammar {
  const char* element;
  std::vector<const char*> attributes;
  ComplianceCheck (*make)(const Values& values);
};

const std::vector<CheckGrammar>& CheckGrammars() {
  static const std::vector<CheckGrammar> grammars = {
      {"FileExists",
       {"Path"},
       [](const Values& v) -> ComplianceCheck {
         return FileExistsCheck{RequireAbsolutePath(v[0])};
       }},
      {"FileAbsent",
       {"Path"},
       [](const Values& v) -> ComplianceCheck {
         return FileAbsentCheck{RequireAbsolutePath(v[0])};
       }},
      {"FileModeAtMost",
       {"Path", "Mode"},
       [](const Values& v) -> ComplianceCheck {
         return FileModeAtMostCheck{RequireAbsolutePath(v[0]), RequireMode(v[1])};
       }},
      {"FileOwner",
       {"Path", "User"},
       [](const Values& v) -> ComplianceCheck {
         return FileOwnerCheck{RequireAbsolutePath(v[0]), RequireNonEmpty(v[1], "User")};
       }},
      {"FileContains",
       {"Path", "Pattern"},
       [](const Values& v) -> ComplianceCheck {
         return FileContainsCheck{RequireAbsolutePath(v[0]), RequireRegularExpression(v[1])};
       }},
      {"KernelValue",
       {"Key", "Value"},
       [](const Values& v) -> ComplianceCheck {
         return KernelValueCheck{RequireKernelKey(v[0]), v[1]};
       }},
      {"ProcessRuns",
       {"Name"},
       [](const Values& v) -> ComplianceCheck {
         return ProcessRunsCheck{RequireProcessName(v[0])};
       }},
      {"PackageInstalled",
       {"Name"},
       [](const Values& v) -> ComplianceCheck {
         return PackageInstalledCheck{RequirePackageName(v[0])};
       }},
  };
  return grammars;
}

const CheckGrammar* FindGrammar(const std::string& element) {
  for (const CheckGrammar& grammar : CheckGrammars()) {
    if (element == grammar.element) return &grammar;
  }
  return nullptr;
}

// Refuses attributes the element does not take; a value holding a zero byte
// (which only a character reference can put there) is refused too, as no
// path or name can carry it.
void RequireOnlyAttributes(const XMLElementPL& element, const std::vector<const char*>& allowed) {
  for (const XMLElementPL::Attribute& attribute : element.attributes) {
    bool known = false;
    for (const char* name : allowed)
      known = known || strcasecmp(attribute.first.c_str(), name) == 0;
    if (!known) {
      throw Refusal{"<" + element.name + "> takes no attribute " + attribute.first};
    }
    if (attribute.second.find('\0') != std::string::npos) {
      throw Refusal{"the attribute " + attribute.first + " holds a zero byte"};
    }
  }
}

ComplianceCheck MakeCheck(const XMLElementPL& element, const CheckGrammar& grammar) {
  RequireOnlyAttributes(element, grammar.attributes);
  Values values;
  for (const char* attribute : grammar.attributes) {
    if (!element.HasAttribute(attribute)) {
      throw Refusal{"<" + element.name + "> needs the attribute " + attribute};
    }
    values.push_back(element.GetAttribute(attribute));
  }
  return grammar.make(values);
}

std::string Trimmed(const std::string& text) {
  const char* blanks = " \t\r\n";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

ComplianceItem MakeItem(const XMLElementPL& element) {
  RequireOnlyAttributes(element, {kDesignatorAttribute});
  ComplianceItem item{element.GetAttribute(kDesignatorAttribute), std::string(), FileExistsCheck{}};
  if (item.designator.empty()) throw Refusal{"the item has no Designator"};
  bool described = false;
  bool checked = false;
  for (const XMLElementPL& child : element.GetElementList()) {
    if (child.name == kDescriptionName) {
      if (described) throw Refusal{"the item has two descriptions"};
      described = true;
      item.description = Trimmed(child.text);
    } else if (const CheckGrammar* grammar = FindGrammar(child.name)) {
      if (checked) throw Refusal{"the item has more than one check"};
      checked = true;
      item.check = MakeCheck(child, *grammar);
    } else {
      throw Refusal{"<" + child.name + "> is no description and no check"};
    }
  }
  if (!described) throw Refusal{"the item has no <Description>"};
  if (!checked) throw Refusal{"the item has no check"};
  return item;
}

std::string ItemPlace(size_t index, const XMLElementPL& element) {
  std::string place = "item " + std::to_string(index + 1);
  const std::string& designator = element.GetAttribute(kDesignatorAttribute);
  if (!designator.empty()) place += " (" + designator + ")";
  return place;
}

const XMLElementPL& RootOf(const std::string& bytes, XMLTreeParserPL& parser) {
  parser.Parse(bytes);
  if (!parser.rootElement) throw ComplianceDocumentError("no root element");
  if (!parser.openElements.empty()) {
    throw ComplianceDocumentError("the document ends inside <" + parser.openElements.back()->name +
                                  ">");
  }
  const XMLElementPL& root = *parser.rootElement;
  if (root.name != kRootName) {
    throw ComplianceDocumentError("the root element is <" + root.name + ">, not <" + kRootName +
                                  ">");
  }
  return root;
}

}  // namespace

ComplianceDocument ParseComplianceDocument(const std::string& bytes) {
  XMLTreeParserPL parser;
  const XMLElementPL& root = RootOf(bytes, parser);
  ComplianceDocument document;
  std::set<std::string> designators;
  size_t index = 0;
  for (const XMLElementPL& element : root.GetElementList()) {
    const std::string place = ItemPlace(index++, element);
    if (element.name != kItemName) {
      throw ComplianceDocumentError(place + ": <" + element.name + "> is no <" + kItemName + ">");
    }
    try {
      document.items.push_back(MakeItem(element));
    } catch (const Refusal& refusal) {
      throw ComplianceDocumentError(place + ": " + refusal.why);
    }
    if (!designators.insert(document.items.back().designator).second) {
      throw ComplianceDocumentError(place + ": the designator appears twice");
    }
  }
  return document;
}
