/*
 * Converts between paths and file URL text. CanonicalPath checks the path, then rebuilds it
 * component by component through AppendComponents, below base when it is relative. FileURLText
 * percent-escapes the canonical path. ParseFileURLText undoes that: it checks the scheme and host,
 * percent-decodes, and runs the result through CanonicalPath, so escapes cannot bring in a 0 byte,
 * bad UTF-8 or an unresolved "..".
 */
#include "Platform/PlatformURL.h"

#include "Platform/PlatformString.h"

namespace {

bool IsValidUTF8(std::string_view text) {
  return DecodeText(ConstData(text.data(), static_cast<uint32_t>(text.size())),
                    StringEncoding::kUTF8)
      .has_value();
}

// Appends the components of path to canonical, resolving "." and "..".
void AppendComponents(std::string& canonical, std::string_view path) {
  size_t at = 0;
  // The <= also handles the text after the last "/". For example, "/a/b/../c" gives "", "a", "b",
  // ".." and "c", which build "/a", then "/a/b", back to "/a", then "/a/c".
  while (at <= path.size()) {
    size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view component = path.substr(at, end - at);
    if (component == "..") {
      // Above the root is the root: its "" stays "".
      const size_t slash = canonical.rfind('/');
      if (slash != std::string::npos) canonical.erase(slash);
    } else if (!component.empty() && component != ".") {
      canonical += '/';
      canonical += component;
    }
    at = end + 1;
  }
}

// Unreserved and path characters stand for themselves in a URL's path.
bool IsPlainInURLPath(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // '/' is kept so that separators stay visible. '%', '?' and '#' are escaped, which keeps the
  // parser from taking them for escapes, a query or a fragment.
  return std::string_view("-._~!$&'()*+,;=:@/").find(static_cast<char>(c)) !=
         std::string_view::npos;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    const char c = text[i];
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
    if (lower != prefix[i]) return false;
  }
  return true;
}

std::optional<std::string> PercentDecoded(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      decoded += text[i];
      continue;
    }
    // Both hex digits must be present: for "/a%2" at i 2, 2 + 2 >= 4 refuses it.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    // An escaped "/" becomes a real separator once CanonicalPath reads the decoded text.
    decoded += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return decoded;
}

}  // namespace

std::optional<std::string> CanonicalPath(std::string_view path, const std::string* base) {
  if (path.empty() || path.find('\0') != std::string_view::npos || !IsValidUTF8(path)) {
    return std::nullopt;
  }
  std::string canonical;
  if (path.front() != '/') {
    if (base == nullptr) return std::nullopt;
    AppendComponents(canonical, *base);
  }
  AppendComponents(canonical, path);
  // Only the root leaves canonical empty.
  if (canonical.empty()) canonical = "/";
  return canonical;
}

std::string FileURLText(const PlatformURL& url) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string text = "file://";
  for (const char c : url.Path()) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsPlainInURLPath(byte)) {
      text += c;
    } else {
      text += '%';
      text += kHex[byte >> 4];
      text += kHex[byte & 0xF];
    }
  }
  // The root's path is already "/", so it gets no second one.
  if (url.IsDirectory() && !url.IsRoot()) text += '/';
  return text;
}

std::optional<ParsedFileURL> ParseFileURLText(std::string_view text) {
  if (!StartsWithIgnoringCase(text, "file://")) return std::nullopt;
  std::string_view rest = text.substr(7);
  // The host must be empty or localhost; any other host leaves rest not starting with "/", which
  // is refused below.
  if (StartsWithIgnoringCase(rest, "localhost")) rest.remove_prefix(9);
  // Query and fragment are looked for before decoding, so escaped %3F and %23 stay path
  // characters.
  if (rest.empty() || rest.front() != '/' || rest.find_first_of("?#") != std::string_view::npos) {
    return std::nullopt;
  }
  const std::optional<std::string> decoded = PercentDecoded(rest);
  if (!decoded) return std::nullopt;
  std::optional<std::string> path = CanonicalPath(*decoded, nullptr);
  if (!path) return std::nullopt;
  // The directory flag comes from the raw text, so a trailing escaped "%2F" does not make a
  // directory URL.
  return ParsedFileURL{std::move(*path), rest.back() == '/'};
}
