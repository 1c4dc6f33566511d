// The request document, "request.xml" in the agent's request directory: the
// tool writes it (under a temporary name, then moved into place), the agent
// reads it and takes the request by removing it.
//
//   <?xml version="1.0"?>
//   <KVETallicorRequest Version="1.0">
//   	<RequestType>Open</RequestType>
//   	<RequestURL>...</RequestURL>        Open only
//   	<RequestDOC>...</RequestDOC>        Open only
//   	<RequestFlags>...</RequestFlags>    Open only, unsigned decimal
//   </KVETallicorRequest>
//
// Lines end in CR LF, the last one in nothing. Text is escaped by the XML
// writer: "&", "<", ">" as entities, every byte from 0x80 as "&#x..;".
#ifndef KVE_TALLICOR_TALLICOR_REQUEST_IO_H
#define KVE_TALLICOR_TALLICOR_REQUEST_IO_H

#include "TallicorRecords.h"
#include "Text/DebuggableException.h"

class FileLocation;

extern const char* const xTagTallicorRequestDocRoot;     // "KVETallicorRequest"
extern const char* const xTagTallicorRequestDocVersion;  // "Version"
extern const char* const xDatTallicorRequestDocVersion;  // "1.0"
extern const char* const xTagTallicorRequestType;        // "RequestType"
extern const char* const xTagTallicorRequestURL;         // "RequestURL"
extern const char* const xTagTallicorRequestDOC;         // "RequestDOC"
extern const char* const xTagTallicorRequestFlags;       // "RequestFlags"

// Writing the request document failed; the request file was not replaced by
// anything incomplete.
class TallicorRequestIOWriteFailure : public DebuggableException {};

// The request directory, made to exist on the first successful call (a
// failing call throws the file layer's error and is repeated in full next
// time).
FileLocation RequestDir();

// Writes the request file; throws TallicorRequestIOWriteFailure (or the file
// layer's error when the request directory cannot be had).
void TallicorRequestIOWrite(const TallicorRequest& request);

// Whether "request.xml" is waiting in the request directory.
bool TallicorRequestExists();
// Where "request.xml" is.
FileLocation TallicorRequestFile();

// The agent's side. True with request filled in from the request file; false,
// leaving request as it was, when the file is missing, unreadable, cut off,
// or not a request document.
bool TallicorRequestIORead(TallicorRequest& request);

// Removes "request.xml"; a missing file is no error.
void TallicorRequestIORelease();

#endif
