#include "ComplianceService.h"

#include "Files/CurrentException.h"

namespace {

// The item as a request over every document of the site answers it: its
// designator after its document's name and a "/". A document's name is a file
// name, which never holds a "/", so the first one tells the two apart
// whatever the designator holds; without that, two documents' items of the
// same designator could not be told apart.
ComplianceItem QualifiedItem(const std::string& documentName, const ComplianceItem& item) {
  ComplianceItem qualified = item;
  qualified.designator = documentName + "/" + item.designator;
  return qualified;
}

void AppendItems(const GatheredDocument& document, bool qualify,
                 std::vector<ComplianceItem>& items) {
  for (const ComplianceItem& item : document.content->items)
    items.push_back(qualify ? QualifiedItem(document.name, item) : item);
}

void AppendDesignated(const GatheredDocument& document, const std::string& designator,
                      std::vector<ComplianceItem>& items) {
  for (const ComplianceItem& item : document.content->items) {
    if (item.designator == designator) items.push_back(QualifiedItem(document.name, item));
  }
}

}  // namespace

ComplianceService::ComplianceService(AgentConfig config, std::string dataDirectory,
                                     std::function<void(const std::string&)> report)
    : config_(std::move(config)), library_(std::move(dataDirectory)), report_(std::move(report)) {
  Gather();
}

TallicorResponse ComplianceService::Answer(const TallicorRequest& request) {
  switch (request.type) {
    case Open:
      return AnswerOpen(request);
    case Close:
      return AnswerClose();
    case Progress:
      break;
  }
  return AnswerProgress();
}

void ComplianceService::Gather() {
  for (const std::string& problem : library_.Gather(config_.sites)) report_(problem);
}

TallicorResponse ComplianceService::AnswerOpen(const TallicorRequest& request) {
  evaluation_.reset();
  if ((request.flags & kFlagGather) != 0) Gather();
  std::vector<ComplianceItem> items;
  error_ = SelectItems(request, items);
  if (error_ == 0) {
    const EvaluationSettings settings{(request.flags & kFlagIdlePriority) != 0,
                                      config_.itemPauseMilliseconds};
    try {
      evaluation_ = std::make_unique<Evaluation>(std::move(items), settings);
    } catch (...) {
      report_("cannot start an evaluation: " + DescribeCurrentException());
      error_ = kNotAvailableRightNow;
    }
  }
  return TallicorResponse(TallicorType::Open);
}

int32_t ComplianceService::SelectItems(const TallicorRequest& request,
                                       std::vector<ComplianceItem>& items) const {
  const SiteSubscription* site = config_.FindSite(request.url);
  if (site == nullptr) return kUnknownSite;
  const bool hint = (request.flags & kFlagDesignatorHint) != 0;
  const bool all = hint || (request.flags & kFlagEvaluateAll) != 0;
  bool found = false;
  for (const GatheredDocument& document : library_.Documents(site->name)) {
    if (!all && document.name != request.document) continue;
    found = true;
    // A request that needs a broken document fails whole rather than
    // leaving its items out unnoticed.
    if (!document.content) return kMalformedDocument;
    if (hint) {
      AppendDesignated(document, request.document, items);
    } else {
      AppendItems(document, all, items);
    }
  }
  if (!found && !all) return kMissingDocument;
  if (hint && items.empty()) return kMissingDocument;
  return 0;
}

TallicorResponse ComplianceService::AnswerProgress() const {
  if (!evaluation_) return ProgressResponse(COMPLIANCE_PROGRESS_ERROR, error_, 0);
  if (!evaluation_->Finished()) {
    return ProgressResponse(COMPLIANCE_PROGRESS_WORKING, 0, evaluation_->Percent());
  }
  // The results are copied once, straight into the response's store, sized
  // first so that it is filled without growing.
  TallicorResponse response = ProgressResponse(COMPLIANCE_PROGRESS_FINISHED, 0, 100);
  size_t texts = 0;
  evaluation_->VisitResults(
      [&texts](const TallicorResponseItem& item) { texts += TallicorResponse::TextBytes(item); });
  response.ReserveTexts(texts);
  evaluation_->VisitResults([&response](const TallicorResponseItem& item) { response.Add(item); });
  return response;
}

TallicorResponse ComplianceService::AnswerClose() {
  evaluation_.reset();
  error_ = kNotAvailableRightNow;
  return TallicorResponse(TallicorType::Close);
}

bool ComplianceService::WaitForEvaluation(std::chrono::milliseconds limit) const {
  return !evaluation_ || evaluation_->WaitUntilFinished(limit);
}

TallicorResponse UnreadableRequestResponse() {
  return ProgressResponse(COMPLIANCE_PROGRESS_ERROR, kUnreadableRequest, 0);
}

TallicorResponse AnswerNotWrittenResponse() {
  return ProgressResponse(COMPLIANCE_PROGRESS_ERROR, kAnswerNotWritten, 0);
}
