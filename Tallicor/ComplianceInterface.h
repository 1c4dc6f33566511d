// The module state behind the compliance call interface (the five
// COMPLIANCE_ functions of tallicor/compliance.h).
#ifndef KVE_TALLICOR_COMPLIANCE_INTERFACE_H
#define KVE_TALLICOR_COMPLIANCE_INTERFACE_H

// True from a successful COMPLIANCE_Open until COMPLIANCE_Close: this process
// holds the request lock and a request is open.
extern bool iOwnLock;
// True once the agent has reported final results and they are held.
extern bool iHaveResponse;

#endif
