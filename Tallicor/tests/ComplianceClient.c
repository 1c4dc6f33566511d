/* A C caller of the compliance library: runs one request with the url,
 * document and flags of its command line and reports every status it gets.
 *
 *   ComplianceClient <url> <doc> <flags>
 */
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "tallicor/compliance.h"

static void PrintItems(int count) {
  for (int i = 0; i <= count; ++i) {
    /* One index past the last one is refused and leaves the texts alone. */
    const char* texts[6] = {"-", "-", "-", "-", "-", "-"};
    const int status = COMPLIANCE_IndexedValue((unsigned)i, &texts[0], &texts[1], &texts[2],
                                               &texts[3], &texts[4], &texts[5]);
    printf("item %d: %d [%s|%s|%s|%s|%s|%s]\n", i, status, texts[0], texts[1], texts[2], texts[3],
           texts[4], texts[5]);
  }
}

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  int percent = 0;
  int error = 0;
  printf("before open: %d %d %d\n", COMPLIANCE_Progress(&percent, &error), COMPLIANCE_ResultCount(),
         COMPLIANCE_Close());

  const int opened = COMPLIANCE_Open(argv[1], argv[2], (unsigned)atoi(argv[3]));
  printf("open: %d\n", opened);
  if (opened != 0) return 1;
  printf("open again: %d\n", COMPLIANCE_Open(argv[1], argv[2], 0));

  int state;
  while ((state = COMPLIANCE_Progress(&percent, &error)) == 3) {
    printf("progress: %d%%\n", percent);
    sleep(1);
  }
  printf("progress: state %d, error %d\n", state, error);
  if (state == 1) {
    const int count = COMPLIANCE_ResultCount();
    printf("count: %d\n", count);
    PrintItems(count);
    /* Finished results stay held without another exchange. */
    printf("progress again: %d\n", COMPLIANCE_Progress(NULL, NULL));
  }
  printf("close: %d\n", COMPLIANCE_Close());
  printf("after close: %d %d\n", COMPLIANCE_ResultCount(), COMPLIANCE_Close());
  return 0;
}
