#include "TallicorResponseIO.h"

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

void AddItem(const XMLElementPL& element, TallicorResponse& response) {
  std::string designator, result, resultType, evaluationTime, description, comment;
  const struct {
    const char* name;
    std::string* text;
  } fields[] = {
      {xTagResponseDesignator, &designator},   {xTagResponseResult, &result},
      {xTagResponseResultType, &resultType},   {xTagResponseEvaluationTime, &evaluationTime},
      {xTagResponseDescription, &description}, {xTagResponseComment, &comment},
  };
  for (const XMLElementPL& child : element.GetElementList()) {
    for (const auto& field : fields) {
      if (child.name == field.name) *field.text = child.text;
    }
  }
  response.Add(designator.c_str(), result.c_str(), resultType.c_str(), evaluationTime.c_str(),
               description.c_str(), comment.c_str());
}

TallicorResponse ResponseFromTree(const XMLTreeParserPL& parser) {
  const XMLElementPL* const root = CompleteRoot(parser);
  if (root == nullptr) throw TallicorResponseReadFailure();
  if (root->name != xTagTallicorResponseDocRoot) throw TallicorResponseBadDocumentType();
  TallicorResponse response(Progress);
  bool typeSeen = false;
  for (const XMLElementPL& child : root->GetElementList()) {
    if (child.name == xTagTallicorResponseType) {
      typeSeen |= TallicorTypeFromText(child.text, response.type);
    } else if (child.name == xTagTallicorResponseProgressState) {
      response.progressState = ReadLikeAtoi(child.text);
    } else if (child.name == xTagTallicorResponseProgressError) {
      response.progressError = ReadLikeAtoi(child.text);
    } else if (child.name == xTagTallicorResponseProgressPercent) {
      response.progressPercent = ReadLikeAtoi(child.text);
    } else if (child.name == xTagTallicorResponseItem) {
      AddItem(child, response);
    }
  }
  if (!typeSeen) throw TallicorResponseTypeFailure();
  return response;
}

}  // namespace

TallicorResponse TallicorResponseIORead() {
  XMLTreeParserPL parser;
  ParseDocumentFile(ResponseFile(), parser);
  return ResponseFromTree(parser);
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
