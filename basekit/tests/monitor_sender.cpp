// A second program for the monitor tests: sets one last error and sends one monitor text,
// so that both must cross into the test's process.
#include "a_file16.h"

int main() {
  SETLASTERROR(77, "from another program");
  ENABLEMONITORING(1);
  MONITOR("Run_Macro", "sent by another program");
  return 0;
}
