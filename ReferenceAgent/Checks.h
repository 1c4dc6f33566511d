// Evaluating one check of a compliance item against this machine. No check
// runs a shell or a command text from a document: files are looked at
// directly, and the package database is asked through dpkg-query by its
// argument vector.
#ifndef KVE_REFERENCE_AGENT_CHECKS_H
#define KVE_REFERENCE_AGENT_CHECKS_H

#include <atomic>
#include <string>

#include "ComplianceDocument.h"

enum class Verdict {
  kPass,   // the machine complies
  kFail,   // it does not
  kError,  // the check could not be evaluated (the comment says why)
};

struct CheckOutcome {
  Verdict verdict;
  std::string comment;  // why, in a sentence a person can act on
};

// stop asks a check that waits for a helper program to give up; the outcome
// is then an error.
CheckOutcome EvaluateCheck(const ComplianceCheck& check, const std::atomic<bool>& stop);

// Where the package checks find dpkg-query.
inline constexpr char kPackageQueryProgram[] = "/usr/bin/dpkg-query";

#endif
