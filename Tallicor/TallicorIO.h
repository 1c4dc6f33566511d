// One exchange with the agent: write the request document, wait until the
// agent has taken it, read the agent's response document.
#ifndef KVE_TALLICOR_TALLICOR_IO_H
#define KVE_TALLICOR_TALLICOR_IO_H

#include "TallicorRecords.h"

// Sleeps 1,000, 2,000, 4,000 and 3,000 ms (10 s in all) and looks for the
// request after each slice; once it is gone, reads the response, trying again
// after the next slice while that fails. 0 with the response read into
// response; otherwise response holds the fresh values of the request's type
// and the result is -3 (never taken), -7 (taken, no readable response), -16
// (waiting failed) or -17 (the request could not be written).
int TallicorIO(const TallicorRequest& request, TallicorResponse& response);

#endif
