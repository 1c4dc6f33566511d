// The response document, "response.xml" in the agent's response directory:
// the agent writes it (under a temporary name, then moved into place), the
// tool reads it once the agent has taken the request. The tool never removes
// it.
//
//   <?xml version="1.0"?>
//   <KVETallicorResponse Version="1.0">
//   	<ResponseType>Progress</ResponseType>
//   	<ResponseProgressState>3</ResponseProgressState>      Progress only
//   	<ResponseProgressError>0</ResponseProgressError>      Progress only
//   	<ResponseProgressPercent>40</ResponseProgressPercent> Progress only
//   	<ResponseItem>                                        per item
//   		<Designator>...</Designator>
//   		<Result>...</Result>
//   		<ResultType>...</ResultType>
//   		<EvaluationTime>...</EvaluationTime>
//   		<Description>...</Description>
//   		<Comment>...</Comment>
//   	</ResponseItem>
//   </KVETallicorResponse>
//
// The same line ends and escaping as the request document.
#ifndef KVE_TALLICOR_TALLICOR_RESPONSE_IO_H
#define KVE_TALLICOR_TALLICOR_RESPONSE_IO_H

#include "TallicorRecords.h"
#include "Text/DebuggableException.h"

extern const char* const xTagTallicorResponseDocRoot;          // "KVETallicorResponse"
extern const char* const xTagTallicorResponseDocVersion;       // "Version"
extern const char* const xDatTallicorResponseDocVersion;       // "1.0"
extern const char* const xTagTallicorResponseType;             // "ResponseType"
extern const char* const xTagTallicorResponseProgressState;    // "ResponseProgressState"
extern const char* const xTagTallicorResponseProgressError;    // "ResponseProgressError"
extern const char* const xTagTallicorResponseProgressPercent;  // "ResponseProgressPercent"
extern const char* const xTagTallicorResponseItem;             // "ResponseItem"
extern const char* const xTagResponseDesignator;               // "Designator"
extern const char* const xTagResponseResult;                   // "Result"
extern const char* const xTagResponseResultType;               // "ResultType"
extern const char* const xTagResponseEvaluationTime;           // "EvaluationTime"
extern const char* const xTagResponseDescription;              // "Description"
extern const char* const xTagResponseComment;                  // "Comment"

// The document is cut off (an element is still open) or has no root element.
class TallicorResponseReadFailure : public DebuggableException {};
// The root element is not a response's.
class TallicorResponseBadDocumentType : public DebuggableException {};
// No ResponseType child with a known type text.
class TallicorResponseTypeFailure : public DebuggableException {};
// Writing the response failed; the response file was not replaced by anything
// incomplete.
class TallicorResponseIOWriteFailure : public DebuggableException {};

// The response read from the response file. Throws the classes above, and the
// file layer's errors for a file that is missing or cannot be read; never
// returns part of a response.
TallicorResponse TallicorResponseIORead();

// The agent's side: writes the response file (the response directory must
// exist); throws TallicorResponseIOWriteFailure.
void TallicorResponseIOWrite(const TallicorResponse& response);

// The agent's side: removes "response.xml"; a missing file is no error.
void TallicorResponseIORelease();

#endif
