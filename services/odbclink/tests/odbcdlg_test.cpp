/*
 * Runs the library's dialogs for real and checks what they show and what they leave behind. Each
 * test starts a modal dialog or message box on its own thread, while WithDialog's second thread
 * waits for the window by its caption, reads or changes its controls and posts a button press that
 * ends the modal loop. Values read on the second thread are compared after it has been joined.
 */
#include "odbclink.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "odbc_fixture.h"
#include "wintext.h"

namespace {

// Polls every 50 ms up to 200 times, about 10 seconds, and gives null when no window came. #32770
// is the window class of dialogs and of message boxes, so both are found this way.
HWND WaitForDialog(const wchar_t* caption) {
  for (int tries = 0; tries < 200; ++tries) {
    if (HWND w = ::FindWindowW(L"#32770", caption); w && ::IsWindowVisible(w)) return w;
    ::Sleep(50);
  }
  return nullptr;
}

std::vector<std::wstring> ListLines(HWND list) {
  std::vector<std::wstring> lines;
  int count = int(::SendMessageW(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // One more than the text length, because LB_GETTEXT also writes the terminator; its result
    // excludes it, so the resize drops it again. "KDBroken" takes 9 characters and ends with 8.
    std::wstring line(::SendMessageW(list, LB_GETTEXTLEN, i, 0) + 1, L'\0');
    line.resize(::SendMessageW(list, LB_GETTEXT, i, LPARAM(line.data())));
    lines.push_back(line);
  }
  return lines;
}

// Runs `act` on the dialog of that caption from another thread while `run` runs it modally.
bool WithDialog(const wchar_t* caption, const std::function<void(HWND)>& act, const std::function<void()>& run) {
  // Atomic because the second thread writes it. It stays false when the dialog never appeared,
  // which tells a missing window from a wrong value.
  std::atomic<bool> found{false};
  std::thread user([&] {
    if (HWND dialog = WaitForDialog(caption)) {
      found = true;
      act(dialog);
    }
  });
  // The modal loop runs on the calling thread; joining afterwards makes the variables captured by
  // `act` ready to read.
  run();
  user.join();
  return found;
}

// Posted, not sent, so the second thread does not wait while the dialog handles the button and
// closes.
void Press(HWND dialog, int id) { ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

class OdbcDialogs : public ::testing::Test {
 protected:
  OdbcDialogs() { WriteDataSources(); }
  TApplication app{"odbc"};
  VODBCEnv env;
  TWindow* none = nullptr;
};

TEST_F(OdbcDialogs, OnlyWritableSourcesAreListedAndOkCopiesTheChoice) {
  // The earlier contents show whether OK really wrote the buffer.
  char name[255] = "old";
  std::vector<std::wstring> listed;
  VDlgSelectODBCDSN dialog(none, env.Env, name);
  bool shown = WithDialog(
      L"Источники данных",
      [&](HWND d) {
        HWND list = ::GetDlgItem(d, VDlgSelectODBCDSN::IdList);
        listed = ListLines(list);
        ::SendMessageW(list, LB_SETCURSEL, ::SendMessageW(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(L"KDWritable")), 0);
        Press(d, IDOK);
      },
      [&] { EXPECT_EQ(dialog.Execute(), IDOK); });
  // Checked first, since without the dialog `listed` would be empty for another reason.
  ASSERT_TRUE(shown);
  // The read-only source is left out; one that cannot be connected counts as writable.
  EXPECT_EQ(listed, (std::vector<std::wstring>{L"KDBroken", L"KDWritable"}));
  EXPECT_STREQ(name, "KDWritable");
}

TEST_F(OdbcDialogs, OkWithNothingSelectedGivesAnEmptyName) {
  char name[255] = "old";
  VDlgSelectODBCDSN dialog(none, env.Env, name);
  ASSERT_TRUE(WithDialog(L"Источники данных", [](HWND d) { Press(d, IDOK); }, [&] { dialog.Execute(); }));
  EXPECT_STREQ(name, "");
}

TEST_F(OdbcDialogs, TheTableDialogShowsTheColumnsAndCutsTheName) {
  VODBCDSN dsn(env.Env, reinterpret_cast<uchar*>(const_cast<char*>("KDWritable")));
  DSNCOL number{"Number", 0, 10}, text{"\xD2\xE5\xEA\xF1\xF2", 0, 254};  // "Текст"
  dsn.AddCol(number);
  dsn.AddCol(text);
  std::vector<std::wstring> columns;
  std::wstring table;
  int result = 0;
  ASSERT_TRUE(WithDialog(
      L"Настройки экспортной таблицы",
      [&](HWND d) {
        columns = ListLines(::GetDlgItem(d, VDlgDSNProp::IdColumns));
        wchar_t buffer[300];
        ::SendDlgItemMessageW(d, VDlgDSNProp::IdTable, WM_GETTEXT, 300, LPARAM(buffer));
        table = buffer;
        // 6 characters and 40 more make 46; the cut to 31 leaves the first 6 and 25 of the x.
        std::wstring typed = L"Отчёт_" + std::wstring(40, L'x');
        ::SendDlgItemMessageW(d, VDlgDSNProp::IdTable, WM_SETTEXT, 0, LPARAM(typed.c_str()));
        Press(d, IDOK);
      },
      [&] { result = dsn.SetPropeties(none); }));
  EXPECT_EQ(result, 1);
  EXPECT_EQ(table, L"export");
  EXPECT_EQ(columns, (std::vector<std::wstring>{L"Number CHAR(10)", L"Текст CHAR(254)"}));
  EXPECT_EQ(std::string(dsn.TableName), win::Narrow(L"Отчёт_" + std::wstring(25, L'x')));  // 31 characters
}

TEST_F(OdbcDialogs, CancelKeepsTheTableName) {
  VODBCDSN dsn(env.Env, reinterpret_cast<uchar*>(const_cast<char*>("KDWritable")));
  // Starts at 1 so that the 0 expected below must come from the dialog.
  int result = 1;
  ASSERT_TRUE(WithDialog(
      L"Настройки экспортной таблицы",
      [](HWND d) {
        ::SendDlgItemMessageW(d, VDlgDSNProp::IdTable, WM_SETTEXT, 0, LPARAM(L"other"));
        Press(d, IDCANCEL);
      },
      [&] { result = dsn.SetPropeties(none); }));
  EXPECT_EQ(result, 0);
  EXPECT_STREQ(dsn.TableName, "export");
}

TEST_F(OdbcDialogs, ASixtyFifthColumnIsRefusedWithABox) {
  VODBCDSN dsn(env.Env, reinterpret_cast<uchar*>(const_cast<char*>("KDWritable")));
  DSNCOL column{"c", 0, 1};
  // Fills the array to its last place, index 63, so the next AddCol is the first one refused.
  for (int i = 0; i < 64; ++i) dsn.AddCol(column);
  std::wstring text;
  DSNCOL extra{"extra", 0, 5};
  ASSERT_TRUE(WithDialog(
      L"Внимание",
      [&](HWND box) {
        // The message text is read from the box's control with id 0xFFFF.
        wchar_t buffer[200];
        ::SendMessageW(::GetDlgItem(box, 0xFFFF), WM_GETTEXT, 200, LPARAM(buffer));
        text = buffer;
        Press(box, IDOK);
      },
      [&] { dsn.AddCol(extra); }));
  EXPECT_EQ(text, L"Количество столбцов в экспортируемой таблице\r\nне может превышать 64 !");
  // The refusal changes neither the count nor the last column.
  EXPECT_EQ(dsn.ColumnCount, 64);
  EXPECT_STREQ(dsn.Columns[63].Name, "c");
}

}  // namespace
