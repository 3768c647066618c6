#pragma once
// Drives the modal dialogs that a call opens: each step runs on the active dialog
// (the enabled, visible dialog of this thread) once the previous step's posted
// messages are handled. A dialog left open when the steps run out fails the test.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace q7test {

class DialogDriver {
 public:
  using Step = std::function<void(HWND)>;
  // The step runs on the dialog of that template (7200 ... 7205, 7500).
  DialogDriver& On(int dialog, Step step);
  // Runs the call with the steps; every step must have run when it returns.
  void Run(const std::function<void()>& call);

  static int Kind(HWND dialog);

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
  std::vector<std::pair<int, Step>> steps_;
  size_t next_ = 0;
  int idle_ = 0;
  bool busy_ = false;
};

void Click(HWND dialog, int id);
// Selects a line and notifies the dialog as the list box would.
void Choose(HWND dialog, int list, int line);
void DoubleClick(HWND dialog, int list, int line);
void Focus(HWND dialog, int id);
std::vector<std::string> Lines(HWND dialog, int list);
int Line(HWND dialog, int list);
std::string TextOf(HWND dialog, int id);
void Type(HWND dialog, int id, const std::string& text);
bool Enabled(HWND dialog, int id);
std::string U(const char* utf8);  // 1251 from a readable literal

}  // namespace q7test
