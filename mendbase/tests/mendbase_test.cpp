// MENDBASE under a display: the dialogs it makes and destroys, what they show, the help
// box, the log line and the repaired counts, with and without the final report.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mend_fixtures.h"
#include "mendbase.h"
#include "owl.h"
#include "wintext.h"

using namespace mendtest;

namespace {

const std::string kTitle = W("Диагностика хранилищ сервера документов");
const std::string kBody = W(
    "Проверка хранилищ:\r\n"
    "Проверено хранилищ: 2\r\n"
    "Потеряно обьектов: 2\r\n\r\n");
const std::string kClosingWord = W(" \r\nПроверка завершена. Можно работать дальше!");

bool IsDialog(HWND h) {
  wchar_t cls[16] = {};
  ::GetClassNameW(h, cls, 16);
  return std::wstring(cls) == L"#32770";
}

// A dialog of the procedure as it was when it was destroyed.
struct Gone {
  HWND window, owner;
  std::string caption, report;
  std::vector<std::string> statics;
  std::string close, help;
  LONG_PTR reportStyle;
};

// Records every dialog of this thread as it is made and as it is destroyed.
struct DialogWatch {
  DialogWatch() {
    self = this;
    hook = ::SetWindowsHookExW(WH_CBT, Proc, nullptr, ::GetCurrentThreadId());
  }
  ~DialogWatch() {
    ::UnhookWindowsHookEx(hook);
    self = nullptr;
  }
  static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam) {
    auto h = reinterpret_cast<HWND>(wParam);
    if (self && code == HCBT_CREATEWND && IsDialog(h)) self->made.push_back(h);
    if (self && code == HCBT_DESTROYWND && IsDialog(h) && win::GetText(h) == kTitle) {
      Gone g{h, ::GetWindow(h, GW_OWNER), win::GetText(h), win::GetItemText(h, 101), {},
             win::GetItemText(h, 1), win::GetItemText(h, 998),
             ::GetWindowLongPtrW(::GetDlgItem(h, 101), GWL_STYLE)};
      for (HWND c = ::GetWindow(h, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        wchar_t cls[16] = {};
        ::GetClassNameW(c, cls, 16);
        if (std::wstring(cls) == L"Static") g.statics.push_back(win::GetText(c));
      }
      self->gone.push_back(g);
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static inline DialogWatch* self = nullptr;
  HHOOK hook;
  std::vector<HWND> made;
  std::vector<Gone> gone;
};

// The visible dialog of this thread other than `except`, or 0.
HWND VisibleDialog(HWND except = nullptr) {
  struct Find {
    HWND except, found;
  } find{except, nullptr};
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND h, LPARAM p) -> BOOL {
        auto* f = reinterpret_cast<Find*>(p);
        if (h != f->except && IsDialog(h) && ::IsWindowVisible(h)) {
          f->found = h;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&find));
  return find.found;
}

// Calls the step on every tick of a thread timer until it answers true. After about ten
// seconds it cancels every visible dialog instead, so that no test hangs in a modal loop.
class Ticker {
 public:
  explicit Ticker(std::function<bool()> step) : step_(std::move(step)) {
    self = this;
    id_ = ::SetTimer(nullptr, 0, 30, Tick);
  }
  ~Ticker() {
    ::KillTimer(nullptr, id_);
    self = nullptr;
  }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (!self) return;
    if (++self->ticks_ > 330) {
      if (HWND h = VisibleDialog()) ::PostMessageW(h, WM_COMMAND, IDCANCEL, 0);
      return;
    }
    if (self->step_ && self->step_()) self->step_ = nullptr;
  }
  static inline Ticker* self = nullptr;
  std::function<bool()> step_;
  UINT_PTR id_;
  int ticks_ = 0;
};

void Pump() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

std::string LogText() {
  std::vector<uint8_t> bytes = ReadWhole("mendbase.log");
  return std::string(bytes.begin(), bytes.end());
}

// "hh:mm - " and then `report`.
void ExpectLogLine(const std::string& line, const std::string& report) {
  ASSERT_GE(line.size(), 8u);
  for (size_t i : {0, 1, 3, 4}) EXPECT_TRUE(line[i] >= '0' && line[i] <= '9') << line;
  EXPECT_EQ(line.substr(2, 1), ":");
  EXPECT_EQ(line.substr(5, 3), " - ");
  EXPECT_EQ(line.substr(8), report);
}

class MendBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveFile("mendbase.log");
    // A short by 2 in its record, B sound.
    ids = MakeStore("m.dwh", {{"A", 3, 5}, {"B", 1}});
    ASSERT_EQ(ids.size(), 2u);
    parent.Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    parent.Attr.W = 400;
    parent.Attr.H = 300;
    ASSERT_TRUE(parent.Create());
  }
  void TearDown() override {
    parent.Destroy();
    RemoveFile("m.dwh");
    RemoveFile("mendbase.log");
  }

  void ExpectTheFirstDialog(const Gone& g) {
    EXPECT_EQ(g.owner, parent.HWindow);
    EXPECT_EQ(g.caption, kTitle);
    EXPECT_EQ(g.report, kBody);
    EXPECT_EQ(g.close, W("Закрыть"));
    EXPECT_EQ(g.help, W("Справка"));
    EXPECT_EQ(g.statics, (std::vector<std::string>{W("Версия 1.0 (июль 1997)"),
                                                   W("Сообщение о ходе диагностики:")}));
    EXPECT_EQ(g.reportStyle & (ES_MULTILINE | ES_READONLY), ES_MULTILINE | ES_READONLY);
  }
  void ExpectRepaired() {
    EXPECT_EQ(RecordedCounts("m.dwh", {ids["A"], ids["B"]}),
              (std::map<long, uint32_t>{{ids["A"], 3}, {ids["B"], 1}}));
  }

  TWindow parent{static_cast<TWindow*>(nullptr), "parent"};
  std::map<std::string, long> ids;
};

TEST_F(MendBaseTest, QuietRunsUnderOneDialogAndLogsTheReport) {
  DialogWatch watch;
  bool modal = false;
  // A modal dialog would run a loop, and this timer in it.
  Ticker ticker([&] {
    HWND box = VisibleDialog();
    if (!box) return false;
    modal = true;
    ::PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
    return true;
  });
  {
    ADWH dwh("m.dwh");
    MENDBASE(&parent, &dwh, 0, 1);
    EXPECT_FALSE(dwh.IsOpen());
  }
  EXPECT_FALSE(modal);
  ASSERT_EQ(watch.made.size(), 1u);
  ASSERT_EQ(watch.gone.size(), 1u);
  EXPECT_EQ(watch.gone[0].window, watch.made[0]);
  ExpectTheFirstDialog(watch.gone[0]);
  // The close request it left behind finds no dialog.
  Pump();
  EXPECT_EQ(watch.gone.size(), 1u);
  EXPECT_EQ(parent.NumChildren(), 0u);

  ExpectLogLine(LogText(), kBody);
  ExpectRepaired();
}

TEST_F(MendBaseTest, TheFinalReportFollowsWithItsHelpBoxAfterTheFirstDialogCloses) {
  DialogWatch watch;
  HWND closing = nullptr, helpBox = nullptr;
  bool firstAliveAtFinal = true;
  std::string finalReport, helpCaption, helpText;
  int state = 0;
  Ticker ticker([&] {
    switch (state) {
      case 0:
        // The final dialog: the one with the closing word.
        closing = VisibleDialog();
        if (!closing || win::GetItemText(closing, 101).find(kClosingWord) == std::string::npos)
          return false;
        finalReport = win::GetItemText(closing, 101);
        firstAliveAtFinal = ::IsWindow(watch.made[0]) != FALSE;
        ::PostMessageW(closing, WM_COMMAND, 998, 0);
        state = 1;
        return false;
      case 1:
        // The help box, over the final dialog.
        helpBox = VisibleDialog(closing);
        if (!helpBox || ::GetWindow(helpBox, GW_OWNER) != closing) return false;
        helpCaption = win::GetText(helpBox);
        helpText = win::GetText(::FindWindowExW(helpBox, nullptr, L"NotekitMarkupView", nullptr));
        ::PostMessageW(helpBox, WM_COMMAND, IDOK, 0);
        state = 2;
        return false;
      default:
        if (::IsWindow(helpBox)) return false;
        // "Закрыть"
        ::PostMessageW(closing, WM_COMMAND, 1, 0);
        return true;
    }
  });
  {
    ADWH dwh("m.dwh");
    MENDBASE(&parent, &dwh, 0, 0);
  }
  ASSERT_EQ(state, 2) << "the final dialog did not come";
  EXPECT_FALSE(firstAliveAtFinal) << "the close request reaches the first dialog in the final one's loop";
  EXPECT_EQ(finalReport, kBody + kClosingWord);
  EXPECT_EQ(helpCaption, W("Справка"));
  EXPECT_NE(helpText.find(W("Внешняя процедура поиска и устранений ошибок в хранилище сервера документов.")),
            std::string::npos)
      << helpText;
  EXPECT_NE(helpText.find(W("Версия 1.0 (июль 1997)")), std::string::npos);

  // Two dialogs, each destroyed once: the first by its close request, then the final one.
  ASSERT_EQ(watch.made.size(), 3u);  // with the help box
  ASSERT_EQ(watch.gone.size(), 2u);
  EXPECT_EQ(watch.gone[0].window, watch.made[0]);
  ExpectTheFirstDialog(watch.gone[0]);
  EXPECT_EQ(watch.gone[1].window, closing);
  EXPECT_EQ(watch.gone[1].owner, parent.HWindow);
  Pump();
  EXPECT_EQ(parent.NumChildren(), 0u);

  ExpectLogLine(LogText(), kBody);
  ExpectRepaired();
}

TEST_F(MendBaseTest, AFileThatCannotBeOpenedIsNamedInTheLogAndLeftAlone) {
  RemoveFile("m.dwh");
  ADWH dwh("missing\\m.dwh");  // no such folder: nothing can be made there
  MENDBASE(nullptr, &dwh, 0, 1);
  ExpectLogLine(LogText(), W("Проверка хранилищ:\r\nФайл хранилища не открыт, код ошибки 102\r\n\r\n"));
  EXPECT_FALSE(AFile16::FileExists("missing\\m.dwh"));
}

}  // namespace
