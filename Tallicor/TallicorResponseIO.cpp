#include "TallicorResponseIO.h"

#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "Files/FileLocation.h"
#include "Files/FileOperations.h"
#include "Platform/SystemPaths.h"
#include "TallicorDocuments.h"
#include "TallicorRequestIO.h"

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

void WriteItem(XMLWriterPL& writer, const TallicorResponseItem& item) {
  writer.BeginElement(xTagTallicorResponseItem, XMLWriterPL::emptyAttributeList);
  WriteTextElement(writer, xTagResponseDesignator, ConstData(item.designator));
  WriteTextElement(writer, xTagResponseResult, ConstData(item.result));
  WriteTextElement(writer, xTagResponseResultType, ConstData(item.resultType));
  WriteTextElement(writer, xTagResponseEvaluationTime, ConstData(item.evaluationTime));
  WriteTextElement(writer, xTagResponseDescription, ConstData(item.description));
  WriteTextElement(writer, xTagResponseComment, ConstData(item.comment));
  writer.EndElement();
}

void WriteResponseChildren(XMLWriterPL& writer, const TallicorResponse& response) {
  const char* const typeText = TallicorTypeText(response.type);
  WriteTextElement(writer, xTagTallicorResponseType, ConstData(typeText != nullptr ? typeText : ""));
  if (response.type == Progress) {
    WriteTextElement(writer, xTagTallicorResponseProgressState,
                     FormatToStringPL(static_cast<int>(response.progressState)));
    WriteTextElement(writer, xTagTallicorResponseProgressError,
                     FormatToStringPL(static_cast<int>(response.progressError)));
    WriteTextElement(writer, xTagTallicorResponseProgressPercent,
                     FormatToStringPL(static_cast<int>(response.progressPercent)));
  }
  for (const TallicorResponseItem& item : response.items) WriteItem(writer, item);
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
    if (depth_ == 1) EndRootChild();
  }

  void Characters(const std::string& text) override {
    if (depth_ == 2 && child_ != Child::Item && child_ != Child::Ignored) {
      childText_ += text;
    } else if (depth_ == 3 && field_ != nullptr) {
      *field_ += text;
    }
  }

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
  enum { kFieldCount = 6 };

  void StartRoot(const std::string& name) {
    rootSeen_ = true;
    rootIsResponse_ = name == xTagTallicorResponseDocRoot;
    response_ = TallicorResponse(Progress);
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
    field_ = nullptr;
    if (child_ == Child::Item) {
      for (std::string& field : fields_) field.clear();
    }
  }

  // A later field of the same name replaces an earlier one, so its text starts anew.
  void StartField(const std::string& name) {
    static const std::string_view kFields[kFieldCount] = {
        xTagResponseDesignator,     xTagResponseResult,      xTagResponseResultType,
        xTagResponseEvaluationTime, xTagResponseDescription, xTagResponseComment,
    };
    field_ = nullptr;
    for (int i = 0; i < kFieldCount; ++i) {
      if (name == kFields[i]) {
        field_ = &fields_[i];
        field_->clear();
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
        AddItem();
        break;
      case Child::Ignored:
        break;
    }
    child_ = Child::Ignored;
  }

  // The six texts become the item's as the records take C strings: each
  // ends at its first 0 byte.
  void AddItem() {
    response_.Add(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    TallicorResponseItem& item = response_.items.back();
    std::string* const texts[kFieldCount] = {&item.designator,     &item.result,
                                             &item.resultType,     &item.evaluationTime,
                                             &item.description,    &item.comment};
    for (int i = 0; i < kFieldCount; ++i) {
      std::string& field = fields_[i];
      field.resize(std::strlen(field.c_str()));
      texts[i]->swap(field);  // the field takes the fresh empty text
    }
  }

  size_t depth_ = 0;
  bool rootSeen_ = false;
  bool rootIsResponse_ = false;
  bool typeSeen_ = false;
  TallicorResponse response_{Progress};
  Child child_ = Child::Ignored;
  // The text of the root's current child, when that child's text counts.
  std::string childText_;
  // The six texts of the current item in field order, and the one the
  // innermost element fills, if any.
  std::string fields_[kFieldCount];
  std::string* field_ = nullptr;
};

}  // namespace

TallicorResponse TallicorResponseIORead() {
  ResponseEvents events;
  ParseDocumentFile(ResponseFile(), events);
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
