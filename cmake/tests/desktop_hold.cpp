// Holds the Wine desktop open for a whole test session: kd_start_wine runs it with no
// output of any test, so the desktop process it starts never keeps a test's output pipe
// open, and lives until kd_stop_wine ends the server. It says "ready" once the desktop is up.
#include <windows.h>

#include <cstdio>

int main() {
  if (!::GetDesktopWindow()) return 1;
  std::puts("ready");
  std::fflush(stdout);
  ::Sleep(INFINITE);
  return 0;
}
