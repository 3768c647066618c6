#pragma once
// The grid tests' fixture: a frame with the grid as a real child window over a small table
// whose hooks count their calls, input through SendInput and 32-bit pixel captures.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gxgrid.h"
#include "owl.h"

// Dispatches messages until the condition holds or the time runs out.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 3000) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    MSG m;
    while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&m);
      ::DispatchMessageW(&m);
    }
    if (done()) return true;
    if (::GetTickCount() - start > timeoutMs) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

inline void PumpFor(DWORD ms) {
  PumpUntil([] { return false; }, ms);
}

// Input as a user's, through SendInput.
void SendKey(WORD vk, bool up);
void SendTap(WORD vk, std::initializer_list<WORD> mods = {});
void SendChar(wchar_t ch);  // a UTF-16 character, as typed

// The grid over a table of texts "r<row>c<col>"; geometry fixed: rows 20 pixels, columns 60.
class TTestGrid : public VGridex {
 public:
  TTestGrid(TWindow* parent, uint rows, int cols) : VGridex(parent), Rows(rows), Cols(cols) {
    Attr.Style |= WS_VSCROLL;
  }

  int DBPutCell(char* text, uint row, uint col) override {
    Puts.push_back({row, col, text});
    return 0;
  }
  int DBGetCell(char* buffer, uint row, uint col) override {
    ++GetCalls;
    if (Unterminated) {
      std::memset(buffer, 'x', kGridBufferBytes);
      return 0;
    }
    auto it = Texts.find(Key(row, col));
    std::string text = it != Texts.end() ? it->second
                                         : "r" + std::to_string(row) + "c" + std::to_string(col);
    std::strncpy(buffer, text.c_str(), MaxText);
    return 0;
  }
  uint DBGetRows() override {
    ++RowsCalls;
    return Rows;
  }
  void DBInitCols() override {
    ++InitCalls;
    for (int i = 1; i <= Cols; ++i) {
      auto* c = new VViewCol;
      c->Width = static_cast<int16_t>(ColWidth);
      c->Title = ("T" + std::to_string(i)).c_str();
      Columns.Add(c);
    }
    SetRowHeight(20);
    if (OnInitCols) OnInitCols(*this);
  }

  static long long Key(uint row, uint col) { return (long long)row << 16 | col; }

  // Paints the whole client area into a 32-bit memory context, erased first.
  std::vector<uint32_t> Render(int* width = nullptr, int* height = nullptr);

  // Public views of the protected state.
  VViewCol& ColAt(int i) { return Col(i); }
  int ColumnCount() const { return Columns.Count(); }
  uint& TopRowRef() { return TopRow; }
  uint& CurRowRef() { return CurRow; }
  int& CurColRef() { return CurCol; }
  int& LeftColRef() { return LeftCol; }
  uint RowCountValue() const { return RowCount; }
  int16_t& ReadOnlyRef() { return ReadOnly; }
  int16_t& HeaderHeightRef() { return HeaderHeight; }
  uint ScreenRowsValue() const { return ScreenRows; }
  int ScreenColsValue() const { return ScreenCols; }
  uint8_t& GridLinesRef() { return GridLines; }
  int16_t& CellStyleRef() { return CellStyle; }
  int16_t& HasFocusRef() { return HasFocus; }
  int16_t& SelectingRef() { return Selecting; }
  const char* CellBuffer() const { return CellBuf; }
  char* EditBuffer() { return EditBuf; }
  TRect Selection() const {
    return TRect(SelStartCol, int(SelStartRow), SelEndCol, int(SelEndRow));
  }
  const TRect& Plank() const { return PlankRect; }
  using VGridex::CalcScreenRows;

  uint Rows;
  int Cols;
  int ColWidth = 60;
  bool Unterminated = false;
  size_t MaxText = kGridBufferBytes - 1;  // more only for callers with larger buffers
  std::map<long long, std::string> Texts;
  std::function<void(TTestGrid&)> OnInitCols;
  struct Put {
    uint row, col;
    std::string text;
  };
  std::vector<Put> Puts;
  int GetCalls = 0, RowsCalls = 0, InitCalls = 0;
  int CloseOk = 0, CloseCancel = 0;

 protected:
  LRESULT CountOk(WPARAM w, LPARAM l) {
    ++CloseOk;
    return UwmEditCloseOk(w, l);
  }
  LRESULT CountCancel(WPARAM w, LPARAM l) {
    ++CloseCancel;
    return UwmEditCloseCancel(w, l);
  }
  DECLARE_RESPONSE_TABLE(TTestGrid);
};

inline uint32_t Rgb(COLORREF c) { return GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c); }
inline uint32_t Sys(int index) { return Rgb(::GetSysColor(index)); }
inline constexpr uint32_t kGrayPixel = 0x808080;

// A frame at the screen's top left with the grid at (0, 0) of its client area.
class GridTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void TearDown() override;

  // Makes the frame and a grid of rows x cols with a client of width x height.
  TTestGrid* Make(uint rows, int cols, int width = 400, int height = 200,
                  std::function<void(TTestGrid&)> init = nullptr);

  // Captures the grid's client area from the screen.
  std::vector<uint32_t> Screen();
  uint32_t ScreenAt(int x, int y) { return Screen()[y * W + x]; }

  static void Key(WORD vk, bool up) { SendKey(vk, up); }
  static void Tap(WORD vk, std::initializer_list<WORD> mods = {}) { SendTap(vk, mods); }
  static void Type(wchar_t ch) { SendChar(ch); }
  void MoveTo(int x, int y, bool pump = true);  // client coordinates of the grid
  void Button(bool up, bool pump = true);
  void Click(int x, int y);
  void DoubleClick(int x, int y);

  static TApplication* App;
  TFrameWindow* Frame = nullptr;
  TTestGrid* Grid = nullptr;
  int W = 0, H = 0;
};
