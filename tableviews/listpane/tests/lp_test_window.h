#pragma once
// The table view tests' fixture: a frame that records what the table view posts to it,
// the table view over a folder made by the test, real mouse input, memory-DC pictures
// and a helper thread that answers the modal dialogs the view opens.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../../gridex30/tests/gxgrid_fixture.h"
#include "lp_test_folder.h"
#include "lpdocview.h"
#include "owl.h"
#include "textbound.h"

// Records UWM_OPENDOCUMENT and UWM_VIEWSORTED as they arrive.
class TRecordingFrame : public TFrameWindow {
 public:
  TRecordingFrame() : TFrameWindow(nullptr, "frame") {}
  std::vector<std::pair<uint, LPARAM>> Posted;

 protected:
  LRESULT Open(WPARAM, LPARAM l) { Posted.push_back({UWM_OPENDOCUMENT, l}); return 0; }
  LRESULT Sorted(WPARAM, LPARAM l) { Posted.push_back({UWM_VIEWSORTED, l}); return 0; }
  DECLARE_RESPONSE_TABLE(TRecordingFrame);
};

// The table view with its protected state in reach.
class TTestView : public VDocumentTableView {
 public:
  using VDocumentTableView::VDocumentTableView;
  uint& TopRowRef() { return TopRow; }
  uint& CurRowRef() { return CurRow; }
  int& CurColRef() { return CurCol; }
  int16_t HeaderHeightValue() const { return HeaderHeight; }
  int16_t RowHeightValue() const { return RowHeight; }
  int ColumnCount() const { return Columns.Count(); }
  VViewCol& ColAt(int i) { return Col(i); }
  uint8_t GridLinesValue() const { return GridLines; }
  // The whole client area painted into a 32-bit memory context.
  std::vector<uint32_t> Render(int& width, int& height);
};

// A shown top-level window with that caption (1251), or null.
HWND FindDialog(const char* caption);
// Waits until the condition holds; false after the time ran out.
bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs = 5000);
// Real mouse input at a point of the window's client area.
void MouseMove(HWND window, int x, int y);
void MouseClick(HWND window, int x, int y, bool right = false);
// With ctrl, Control is held for the clicks (after the move, which resets modifiers).
void MouseDoubleClick(HWND window, int x, int y, bool ctrl = false);
// A left click in the middle of a dialog's control.
void ClickControl(HWND dialog, int id);
// A click on line `line` of a list box.
void ClickListLine(HWND dialog, int id, int line);
std::string ListLine(HWND dialog, int id, int line);
std::vector<std::string> ListLines(HWND dialog, int id);

class DocViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void TearDown() override;

  // The frame with the table view over the folder and the view; client width x height.
  TTestView* Make(VRightViewInfo* view, int width = 400, int height = 200);
  // Runs `script` on a helper thread while the test's thread handles messages until
  // `finished`; the script must end every dialog it opens.
  void WithHelper(const std::function<void()>& script, const std::function<void()>& run);

  static TApplication* App;
  TFolder folder;
  std::unique_ptr<VRightViewInfo> view;
  TRecordingFrame* Frame = nullptr;
  TTestView* View = nullptr;
};
