/* Asks the KVE agent to evaluate one compliance document and prints one line
 * per result item.
 *   compliance-example <site gather url> <document>
 * Build: cc compliance-example.c $(pkg-config --cflags --libs tallicor-compliance)
 */
#include <stdio.h>
#include <unistd.h>

#include <tallicor/compliance.h>

static void PrintResults(void) {
  const int count = COMPLIANCE_ResultCount();
  for (int i = 0; i < count; ++i) {
    const char *designator, *result, *resultType, *evaluationTime, *description, *comment;
    if (COMPLIANCE_IndexedValue((unsigned int)i, &designator, &result, &resultType, &evaluationTime,
                                &description, &comment) == COMPLIANCE_SUCCESS) {
      printf("%s %s: %s (%s)\n", designator, result, description, comment);
    }
  }
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s <site gather url> <document>\n", argv[0]);
    return 2;
  }
  int status = COMPLIANCE_Open(argv[1], argv[2], 0);
  if (status != COMPLIANCE_SUCCESS) {
    fprintf(stderr, "COMPLIANCE_Open: %d\n", status);
    return 1;
  }
  /* After a successful open, close whatever happens. */
  int percent = 0;
  int error = 0;
  while ((status = COMPLIANCE_Progress(&percent, &error)) == COMPLIANCE_WORKING) {
    printf("%d%% done\n", percent);
    fflush(stdout);
    sleep(1);
  }
  if (status == COMPLIANCE_FINISHED) {
    PrintResults();
  } else if (status == COMPLIANCE_AGENT_ERROR) {
    fprintf(stderr, "the agent reports error %d\n", error);
  } else {
    fprintf(stderr, "COMPLIANCE_Progress: %d\n", status);
  }
  COMPLIANCE_Close();
  return status == COMPLIANCE_FINISHED ? 0 : 1;
}
