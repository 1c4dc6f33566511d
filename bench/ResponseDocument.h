// The response-shaped document the XML and response benchmarks read: 200,000
// ResponseItem elements of six children each, CR LF line ends, tab
// indentation, some &amp;, &lt; and &#xe9;, as the agent writes it.
#ifndef KVE_BENCH_RESPONSE_DOCUMENT_H
#define KVE_BENCH_RESPONSE_DOCUMENT_H

#include <cstddef>
#include <string>

namespace bench {

constexpr size_t kItems = 200000;
// Elements of the root: the type, three progress values and the items.
constexpr size_t kRootChildren = 4 + kItems;
constexpr size_t kElements = 1 + 4 + kItems * 7;

inline void Leaf(std::string& document, const char* name, const std::string& text) {
  document += "\t\t<";
  document += name;
  document += '>';
  document += text;
  document += "</";
  document += name;
  document += ">\r\n";
}

// The document with its first items items (the progress values as the
// full one has them).
inline std::string ResponseDocumentOf(size_t items) {
  static const char* const kResults[] = {"True", "False", "N/A"};
  static const char* const kDescriptions[] = {"Firewall &amp; VPN", "Lock &lt; 5 min",
                                              "Caf&#xe9; Wi-Fi", "Updates on"};
  static const char* const kComments[] = {"", "fixed &amp; checked", "r&#xe9;sum&#xe9;", "ok"};
  std::string d;
  d.reserve(items * 280 + 1024);
  d += "<?xml version=\"1.0\"?>\r\n<KVETallicorResponse Version=\"1.0\">\r\n";
  d += "\t<ResponseType>Progress</ResponseType>\r\n";
  d += "\t<ResponseProgressState>1</ResponseProgressState>\r\n";
  d += "\t<ResponseProgressError>0</ResponseProgressError>\r\n";
  d += "\t<ResponseProgressPercent>100</ResponseProgressPercent>\r\n";
  for (size_t i = 0; i < items; ++i) {
    d += "\t<ResponseItem>\r\n";
    Leaf(d, "Designator", "CIS-" + std::to_string(100000 + i));
    Leaf(d, "Result", kResults[i % 3]);
    Leaf(d, "ResultType", "Boolean");
    Leaf(d, "EvaluationTime", "2024-05-01 12:" + std::to_string(10 + i % 50) + ":07");
    Leaf(d, "Description", kDescriptions[i % 4]);
    Leaf(d, "Comment", kComments[(i / 3) % 4]);
    d += "\t</ResponseItem>\r\n";
  }
  d += "</KVETallicorResponse>";
  return d;
}

inline const std::string& ResponseDocument() {
  static const std::string document = ResponseDocumentOf(kItems);
  return document;
}

}  // namespace bench

#endif
