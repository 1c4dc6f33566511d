/*
 * The compliance call interface: run one compliance request against the
 * running KVE agent, from C or from any language that can call C.
 *
 * Calling order: COMPLIANCE_Open; then COMPLIANCE_Progress until it returns
 * something other than 3; after 1, COMPLIANCE_ResultCount and
 * COMPLIANCE_IndexedValue as often as wanted; finally COMPLIANCE_Close. After
 * a successful open the caller must close, whatever happened in between; after
 * a failed open there is nothing to close.
 *
 * One request is open per process at a time, and, through a lock file in the
 * agent's request directory, per machine. The functions are for one thread.
 * Open, Progress and Close each block for up to about ten seconds while the
 * agent takes the request and answers.
 *
 * Status codes (negative values are failures; named by COMPLIANCE_Status
 * below):
 *    0  success (Open, Close, IndexedValue)
 *    1  Progress: the agent has finished; results are held
 *    2  Progress: the agent reports an error; its number is in *error
 *       (-22: the results are not available right now)
 *    3  Progress: the agent is still working; its percentage is in *percent
 *   -1  Open: the agent is not installed
 *   -2  Open: the agent is installed but not running
 *   -3  Open, Progress, Close: the agent did not take the request in time
 *   -4  Open: the agent is not configured
 *   -5  Open: a request document is already waiting for the agent
 *   -6  Open: the request lock was not taken (another process holds it);
 *       Progress, Close: no request is open
 *   -7  Open, Progress, Close: no valid response came from the agent in time;
 *       Progress: the response's progress state was not understood
 *   -8  ResultCount, IndexedValue: no results are held
 *   -9  Open: the agent's version cannot be read or is too old
 *  -15  Open: a request is already open in this process
 *  -16  Open, Progress, Close: the exchange failed while waiting
 *  -17  Open, Progress, Close: the request document could not be written
 *  -19  Open, Progress, Close: any other failure
 *  -20  IndexedValue: index not below the number of results
 */
#ifndef KVE_TALLICOR_COMPLIANCE_H
#define KVE_TALLICOR_COMPLIANCE_H

#if defined(__GNUC__)
#define COMPLIANCE_API __attribute__((visibility("default")))
#else
#define COMPLIANCE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The statuses above by name. Two names share -6: from Open it means the
 * lock was not taken, from Progress and Close that no request is open. */
enum COMPLIANCE_Status {
  COMPLIANCE_SUCCESS = 0,
  COMPLIANCE_FINISHED = 1,
  COMPLIANCE_AGENT_ERROR = 2,
  COMPLIANCE_WORKING = 3,
  COMPLIANCE_NOT_INSTALLED = -1,
  COMPLIANCE_NOT_RUNNING = -2,
  COMPLIANCE_NOT_TAKEN = -3,
  COMPLIANCE_NOT_CONFIGURED = -4,
  COMPLIANCE_REQUEST_WAITING = -5,
  COMPLIANCE_LOCK_NOT_TAKEN = -6,
  COMPLIANCE_NOT_OPEN = -6,
  COMPLIANCE_NO_VALID_RESPONSE = -7,
  COMPLIANCE_NO_RESULTS = -8,
  COMPLIANCE_UNUSABLE_VERSION = -9,
  COMPLIANCE_ALREADY_OPEN = -15,
  COMPLIANCE_EXCHANGE_FAILED = -16,
  COMPLIANCE_WRITE_FAILED = -17,
  COMPLIANCE_OTHER_FAILURE = -19,
  COMPLIANCE_INDEX_OUT_OF_RANGE = -20
};

/* The progress states of the agent's answer to a Progress request; Progress
 * returns the status of the same value. */
enum COMPLIANCE_ProgressState {
  COMPLIANCE_PROGRESS_FINISHED = 1,
  COMPLIANCE_PROGRESS_ERROR = 2,
  COMPLIANCE_PROGRESS_WORKING = 3
};

/* The flag bits of COMPLIANCE_Open, passed through to the agent; any sum of
 * them (0 to 15) is accepted. */
#define COMPLIANCE_FLAG_GATHER 1u         /* gather all sites */
#define COMPLIANCE_FLAG_EVALUATE_ALL 2u   /* evaluate all tessels */
#define COMPLIANCE_FLAG_IDLE_CPU_USAGE 4u /* use the idle CPU resource level */
#define COMPLIANCE_FLAG_ACTIONHINT 8u     /* doc is an action id hint */

/* Takes the request lock, checks the agent and sends it the request to
 * evaluate document doc of the site whose gather URL is url. Null pointers
 * stand for empty texts. 0 or a negative status; after a failure nothing is
 * left open. */
COMPLIANCE_API int COMPLIANCE_Open(const char* url, const char* doc, unsigned int flags);

/* Asks the agent how far it is: 1, 2 (with *error), 3 (with *percent) or a
 * negative status. Either pointer may be null when its value is not wanted.
 * Once it has returned 1 it returns 1 at once, holding the results. */
COMPLIANCE_API int COMPLIANCE_Progress(int* percent, int* error);

/* The number of result items, or -8 when none are held. */
COMPLIANCE_API int COMPLIANCE_ResultCount(void);

/* Points each out-parameter at the zero-terminated text of that field of
 * result item index: 0, -8 or -20. The texts belong to the interface and stay
 * valid until the next COMPLIANCE_Close or COMPLIANCE_Progress that asks the
 * agent again; never free them. A null out-parameter is skipped. */
COMPLIANCE_API int COMPLIANCE_IndexedValue(unsigned int index, const char** designator,
                                           const char** result, const char** resultType,
                                           const char** evaluationTime, const char** description,
                                           const char** comment);

/* Sends the agent the close request and releases the lock, whatever happens:
 * 0 or a negative status. */
COMPLIANCE_API int COMPLIANCE_Close(void);

/* Not one of the five functions of the call interface, and not needed to
 * run a request: why the request lock was not taken, for a caller whose
 * COMPLIANCE_Open returned -6 and who wants to tell its user whether to
 * wait, to ask for other rights or to start the agent first. It looks at
 * the request folder and the lock file as they are now, and describes what
 * it finds in one English phrase without a final period, the phrase the
 * Tallicor tool prints ("another process holds it (process 42)").
 *
 * Writes as much of the phrase as fits into text[0..size-1], always ending
 * it with a 0 byte when size is not 0, and returns the phrase's whole length
 * in bytes (as snprintf does: a result of size or more means it was cut
 * short), or -19 when it could not be made. text may be null when size is
 * 0, to learn the length. */
COMPLIANCE_API int tallicor_describe_lock_refusal(char* text, unsigned int size);

#ifdef __cplusplus
}
#endif

#endif
