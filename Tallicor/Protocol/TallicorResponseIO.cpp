#include "TallicorResponseIO.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "Files/FileLocation.h"
#include "Files/FileOperations.h"
#include "Platform/SystemPaths.h"
#include "TallicorDocuments.h"

const char* const xTagTallicorResponseDocRoot = "KVETallicorResponse";
const char* const xTagTallicorResponseDocVersion = "Version";
const char* const xDatTallicorResponseDocVersion = "1.0";
const char* const xTagTallicorResponseType = "ResponseType";
const char* const xTagTallicorResponseProgressState = "ResponseProgressState";
const char* const xTagTallicorResponseProgressError = "ResponseProgressError";
const char* const xTagTallicorResponseProgressPercent = "ResponseProgressPercent";
const char* const xTagTallicorResponseItem = "ResponseItem";
const char* const xTagResponseDesignator = "Designator";
const char* const xTagResponseResult = "Result";
const char* const xTagResponseResultType = "ResultType";
const char* const xTagResponseEvaluationTime = "EvaluationTime";
const char* const xTagResponseDescription = "Description";
const char* const xTagResponseComment = "Comment";

namespace {

constexpr char kTemporaryName[] = "responseTemp.xml";
constexpr char kResponseName[] = "response.xml";

// The agent provides the directory; nothing here makes it.
FileLocation ResponseDir() { return MakeFileLocation(kAgentResponseDirectoryPath); }

FileLocation ResponseFile() { return FileLocation(ResponseDir(), kResponseName); }

ConstData TextData(std::string_view text) {
  return ConstData(text.data(), static_cast<uint32_t>(text.size()));
}

void WriteItem(XMLWriterPL& writer, const TallicorResponseItemView& item) {
  writer.BeginElement(xTagTallicorResponseItem, XMLWriterPL::emptyAttributeList);
  WriteTextElement(writer, xTagResponseDesignator, TextData(item.designator));
  WriteTextElement(writer, xTagResponseResult, TextData(item.result));
  WriteTextElement(writer, xTagResponseResultType, TextData(item.resultType));
  WriteTextElement(writer, xTagResponseEvaluationTime, TextData(item.evaluationTime));
  WriteTextElement(writer, xTagResponseDescription, TextData(item.description));
  WriteTextElement(writer, xTagResponseComment, TextData(item.comment));
  writer.EndElement();
}

void WriteResponseChildren(XMLWriterPL& writer, const TallicorResponse& response) {
  const char* const typeText = TallicorTypeText(response.type);
  WriteTextElement(writer, xTagTallicorResponseType,
                   ConstData(typeText != nullptr ? typeText : ""));
  if (response.type == Progress) {
    WriteTextElement(writer, xTagTallicorResponseProgressState,
                     FormatToStringPL(static_cast<int>(response.progressState)));
    WriteTextElement(writer, xTagTallicorResponseProgressError,
                     FormatToStringPL(static_cast<int>(response.progressError)));
    WriteTextElement(writer, xTagTallicorResponseProgressPercent,
                     FormatToStringPL(static_cast<int>(response.progressPercent)));
  }
  for (unsigned int i = 0; i < response.GetComplianceCount(); ++i) WriteItem(writer, response[i]);
}

// Reads the response straight from the parser's events into the records,
// building no element tree: the tool holds only the records, however long
// the document. It gives exactly what reading the tree of the document would
// give. Elements are counted by depth (1 is the root), an end tag closes the
// innermost one whatever its name, text counts only for the element that is
// innermost while it arrives, and a second top-level element starts the
// response over, as it would replace the tree's root.
class ResponseEvents : public SimpleXMLParserPL {
 public:
  void StartElement(const std::string& name, const AttributePointers&) override {
    if (depth_ == 0) {
      StartRoot(name);
    } else if (depth_ == 1) {
      StartRootChild(name);
    } else if (depth_ == 2 && child_ == Child::Item) {
      StartField(name);
    }
    ++depth_;
  }

  void EndElement(const std::string&) override {
    if (depth_ == 0) return;  // nothing open: ignored
    --depth_;
    if (depth_ == 2 && fieldOpen_) {
      item_.End();
      fieldOpen_ = false;
    } else if (depth_ == 1) {
      EndRootChild();
    }
  }

  void Characters(const std::string& text) override {
    if (depth_ == 2 && child_ != Child::Item && child_ != Child::Ignored) {
      childText_ += text;
    } else if (depth_ == 3 && fieldOpen_) {
      item_.Append(text);
    }
  }

  // The response gets room for as many text bytes as the document has: its
  // texts come out of the document and never grow in decoding, so the store
  // is filled in one block, touched once and never copied.
  void ExpectDocumentLength(uint64_t length) { textRoom_ = static_cast<size_t>(length); }

  // The response, or the failure the document calls for.
  TallicorResponse TakeResponse() {
    if (depth_ != 0 || !rootSeen_) throw TallicorResponseReadFailure();
    if (!rootIsResponse_) throw TallicorResponseBadDocumentType();
    if (!typeSeen_) throw TallicorResponseTypeFailure();
    return std::move(response_);
  }

 private:
  // What the root's current child is, by its name.
  enum class Child { Ignored, Type, State, Error, Percent, Item };

  void StartRoot(const std::string& name) {
    rootSeen_ = true;
    rootIsResponse_ = name == xTagTallicorResponseDocRoot;
    response_ = TallicorResponse(Progress);
    response_.ReserveTexts(textRoom_);
    item_.Clear();
    typeSeen_ = false;
    child_ = Child::Ignored;
  }

  void StartRootChild(const std::string& name) {
    // Views, so that most names are told apart by their length alone.
    static const struct {
      std::string_view tag;
      Child child;
    } kChildren[] = {
        {xTagTallicorResponseItem, Child::Item},
        {xTagTallicorResponseType, Child::Type},
        {xTagTallicorResponseProgressState, Child::State},
        {xTagTallicorResponseProgressError, Child::Error},
        {xTagTallicorResponseProgressPercent, Child::Percent},
    };
    child_ = Child::Ignored;
    if (!rootIsResponse_) return;  // refused at the end anyway
    for (const auto& known : kChildren) {
      if (name == known.tag) {
        child_ = known.child;
        break;
      }
    }
    childText_.clear();
    item_.Clear();
  }

  // A later field of the same name replaces an earlier one, so its text starts anew.
  void StartField(const std::string& name) {
    static const std::string_view kFields[TallicorResponse::kFieldCount] = {
        xTagResponseDesignator,     xTagResponseResult,      xTagResponseResultType,
        xTagResponseEvaluationTime, xTagResponseDescription, xTagResponseComment,
    };
    for (int i = 0; i < TallicorResponse::kFieldCount; ++i) {
      if (name == kFields[i]) {
        item_.Begin(static_cast<TallicorResponse::Field>(i));
        fieldOpen_ = true;
        return;
      }
    }
  }

  void EndRootChild() {
    switch (child_) {
      case Child::Type:
        typeSeen_ |= TallicorTypeFromText(childText_, response_.type);
        break;
      case Child::State:
        response_.progressState = ReadLikeAtoi(childText_);
        break;
      case Child::Error:
        response_.progressError = ReadLikeAtoi(childText_);
        break;
      case Child::Percent:
        response_.progressPercent = ReadLikeAtoi(childText_);
        break;
      case Child::Item:
        item_.Finish();
        break;
      case Child::Ignored:
        break;
    }
    child_ = Child::Ignored;
  }

  size_t depth_ = 0;
  bool rootSeen_ = false;
  bool rootIsResponse_ = false;
  bool typeSeen_ = false;
  TallicorResponse response_{Progress};
  Child child_ = Child::Ignored;
  // The text of the root's current child, when that child's text counts.
  std::string childText_;
  // The document's length, the room each response started gets.
  size_t textRoom_ = 0;
  // The item being read writes its texts straight into the response; while
  // one of its fields is the innermost element, text goes there.
  TallicorResponse::ItemBuilder item_{response_};
  bool fieldOpen_ = false;
};

}  // namespace

TallicorResponse TallicorResponseIORead() {
  ResponseEvents events;
  ParseDocumentFile(ResponseFile(), events,
                    [&](uint64_t length) { events.ExpectDocumentLength(length); });
  return events.TakeResponse();
}

void TallicorResponseIOWrite(const TallicorResponse& response) {
  const DocumentRoot root = {xTagTallicorResponseDocRoot, xTagTallicorResponseDocVersion,
                             xDatTallicorResponseDocVersion};
  const FileLocation directory = ResponseDir();
  const FileLocation temporary(directory, kTemporaryName);
  const FileLocation target(directory, kResponseName);
  if (!WriteDocumentThroughTemporary(temporary, target, root, [&](XMLWriterPL& writer) {
        WriteResponseChildren(writer, response);
      })) {
    throw TallicorResponseIOWriteFailure();
  }
}

void TallicorResponseIORelease() { ForceNonexistenceWithRetry(ResponseFile(), FileRetryLog()); }
