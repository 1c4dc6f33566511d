// The agent's answers to the three requests of a compliance exchange.
//
//   Open      forgets any earlier request (abandoning its evaluation), looks
//             the site up by its gather URL, picks the items the flags ask
//             for and starts evaluating them; the answer is an empty Open
//             response, and what went wrong, if anything, is told by the
//             next Progress.
//   Progress  state 3 with the share done while evaluating, state 1 with one
//             item per result when done, state 2 with an error number when
//             the open request failed or no request is open.
//   Close     abandons the evaluation and forgets the request.
//
// Open flags:
//   1  gathers every site's documents afresh before evaluating
//   2  evaluates every document of the site (the document name is ignored)
//   4  evaluates at idle priority
//   8  takes the document name as an item designator: evaluates the items so
//      designated in every document of the site
// With 2 or 8 the items come from several documents, so each result's
// designator names its document first: "<document>/<designator>".
#ifndef KVE_REFERENCE_AGENT_COMPLIANCE_SERVICE_H
#define KVE_REFERENCE_AGENT_COMPLIANCE_SERVICE_H

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "AgentConfig.h"
#include "AgentErrorNumbers.h"
#include "Evaluation.h"
#include "SiteLibrary.h"
#include "TallicorRecords.h"
#include "tallicor/compliance.h"

enum OpenFlag : uint32_t {
  kFlagGather = COMPLIANCE_FLAG_GATHER,
  kFlagEvaluateAll = COMPLIANCE_FLAG_EVALUATE_ALL,
  kFlagIdlePriority = COMPLIANCE_FLAG_IDLE_CPU_USAGE,
  kFlagDesignatorHint = COMPLIANCE_FLAG_ACTIONHINT,
};

class ComplianceService {
 public:
  // Gathers every site at once; report receives a line for each document
  // that cannot be used, now or at a later gather.
  ComplianceService(AgentConfig config, std::string dataDirectory,
                    std::function<void(const std::string&)> report);

  TallicorResponse Answer(const TallicorRequest& request);

  // Waits at most limit for the evaluation under way; true when there is
  // none or it has finished.
  bool WaitForEvaluation(std::chrono::milliseconds limit) const;

 private:
  TallicorResponse AnswerOpen(const TallicorRequest& request);
  TallicorResponse AnswerProgress() const;
  TallicorResponse AnswerClose();
  void Gather();
  // The items the request names; an error number when there are none to be had.
  int32_t SelectItems(const TallicorRequest& request, std::vector<ComplianceItem>& items) const;

  const AgentConfig config_;
  SiteLibrary library_;
  std::function<void(const std::string&)> report_;
  std::unique_ptr<Evaluation> evaluation_;
  int32_t error_ = kNotAvailableRightNow;  // told while there is no evaluation
};

// The answer to a request document that cannot be read.
TallicorResponse UnreadableRequestResponse();
// The short answer in place of one that could not be written.
TallicorResponse AnswerNotWrittenResponse();

#endif
