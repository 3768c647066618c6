// Export into an SQLite data source through the driver manager, with the dialogs and boxes
// answered as a user would. KDExport and KDRefusing are one database file; KDRefusing loads
// an extension that refuses statements holding "KD-REFUSED", other than drops.
#include <windows.h>

#include <sqlext.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gxgrid_fixture.h"
#include "odbclink.h"
#include "textbound.h"

namespace {

// Writes the driver manager's two files into the current directory. Both sources name the same
// database, so a table exported through one can be queried through the other, and only KDRefusing
// loads the extension.
void WriteDataSources() {
  std::FILE* inst = std::fopen("odbcinst.ini", "wb");
  std::fprintf(inst, "[SQLite3]\nDriver=%s\n", KD_SQLITE_DRIVER);
  std::fclose(inst);
  std::FILE* ini = std::fopen("odbc.ini", "wb");
  std::fprintf(ini, "[KDExport]\nDriver=SQLite3\nDatabase=%s/grid.db\n\n"
               "[KDRefusing]\nDriver=SQLite3\nDatabase=%s/grid.db\nLoadExt=%s\n",
               KD_TEST_WORK, KD_TEST_WORK, KD_REFUSING_EXTENSION);
  std::fclose(ini);
}

// Casts for calls that take non-const bytes. The pointer lives no longer than the string, so a
// temporary may be passed only within the full expression that makes it.
uchar* U(const std::string& text) { return reinterpret_cast<uchar*>(const_cast<char*>(text.c_str())); }

// Every row of a query (UTF-8), its columns joined by "|", as UTF-8.
std::vector<std::string> Query(const std::string& query) {
  // The environment is declared before the connection that uses its handle, and so is destroyed
  // after it.
  VODBCEnv env;
  VODBCDSN dsn(env.Env, U("KDExport"));
  // The statement is sent in code page 1251. A failure comes back as a row of its own, so it
  // cannot pass for an empty result.
  if (!VODBCDSN::SQLOk(dsn.OpenDS()) || !VODBCDSN::SQLOk(dsn.ExecuteDirect(U(cp::Cp1251FromUtf8(query)))))
    return {"<query failed>"};
  SQLSMALLINT columns = 0;
  SQLNumResultCols(dsn.Stmt, &columns);
  std::vector<std::string> rows;
  while (SQLFetch(dsn.Stmt) == SQL_SUCCESS) {
    std::string row;
    for (SQLSMALLINT c = 1; c <= columns; ++c) {
      wchar_t cell[2048];
      SQLLEN length = 0;
      SQLGetData(dsn.Stmt, SQLUSMALLINT(c), SQL_C_WCHAR, cell, sizeof cell, &length);
      if (c > 1) row += "|";
      // The driver reports the length in bytes, hence half as many UTF-16 units. NULL becomes
      // "<null>" to keep it apart from empty text.
      row += length == SQL_NULL_DATA ? "<null>"
                                     : cp::Utf8FromUtf16(std::u16string(reinterpret_cast<char16_t*>(cell), length / 2));
    }
    rows.push_back(row);
  }
  return rows;
}

// The statement's bytes go out unconverted, unlike in Query, so it should be plain ASCII. The
// results are not checked; the tests see a failure in a later query.
void Execute(const std::string& statement) {
  VODBCEnv env;
  VODBCDSN dsn(env.Env, U("KDExport"));
  dsn.OpenDS();
  dsn.ExecuteDirect(U(statement));
}

std::wstring BoxText(HWND box) {
  // 0xFFFF is the identifier of a message box's text control. The zeroed buffer yields an empty
  // string if the window has no such control, and longer texts are cut to 511 characters.
  wchar_t text[512] = {};
  ::SendMessageW(::GetDlgItem(box, 0xFFFF), WM_GETTEXT, 512, LPARAM(text));
  return text;
}

// Posted rather than sent, so that the user's thread does not wait while the dialog handles the
// command.
void Press(HWND dialog, int id) { ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// A user on another thread: answers each dialog or box as it appears, by caption, and notes
// what the boxes said.
class TUser {
 public:
  // The data source to pick (empty: cancel) and the table's name (empty: cancel).
  TUser(std::wstring source, std::wstring table) : Source(std::move(source)), Table(std::move(table)) {
    // Started in the constructor's body, when the members that Run reads have all been
    // initialized.
    Thread = std::thread([this] { Run(); });
  }
  // The thread uses the other members, so it must have ended before they are destroyed.
  ~TUser() {
    Stop = true;
    Thread.join();
  }
  std::vector<std::wstring> Boxes() {
    // The thread may still be adding texts, so the caller gets a copy made under the lock.
    std::lock_guard<std::mutex> lock(Mutex);
    return Seen;
  }

 private:
  // Polls about every 20 milliseconds. Handles already answered are remembered, because a dialog
  // can stay visible for a while after its button was pressed and would otherwise be answered and
  // noted twice.
  void Run() {
    std::vector<HWND> answered;
    while (!Stop) {
      for (const wchar_t* caption : {L"Источники данных", L"Настройки экспортной таблицы", L"Внимание",
                                     L"Ошибка экспорта", L"Экспорт в БД"}) {
        // "#32770" is the window class of Windows dialogs, message boxes included.
        HWND w = ::FindWindowW(L"#32770", caption);
        if (!w || !::IsWindowVisible(w) || std::find(answered.begin(), answered.end(), w) != answered.end())
          continue;
        answered.push_back(w);
        Answer(caption, w);
      }
      ::Sleep(20);
    }
  }

  void Answer(const std::wstring& caption, HWND w) {
    if (caption == L"Источники данных") {
      HWND list = ::GetDlgItem(w, VDlgSelectODBCDSN::IdList);
      ::SendMessageW(list, LB_SETCURSEL, ::SendMessageW(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(Source.c_str())), 0);
      Press(w, Source.empty() ? IDCANCEL : IDOK);
    } else if (caption == L"Настройки экспортной таблицы") {
      ::SendDlgItemMessageW(w, VDlgDSNProp::IdTable, WM_SETTEXT, 0, LPARAM(Table.c_str()));
      Press(w, Table.empty() ? IDCANCEL : IDOK);
    } else {
      std::lock_guard<std::mutex> lock(Mutex);
      // The text is read before the button is pressed, because the box goes away afterwards.
      Seen.push_back(caption + L": " + BoxText(w));
      Press(w, IDOK);
    }
  }

  std::wstring Source, Table;
  // Set by the test's thread and read by the user's, hence atomic.
  std::atomic<bool> Stop{false};
  std::mutex Mutex;
  std::vector<std::wstring> Seen;
  std::thread Thread;
};

const std::wstring kDone = L"Экспорт в БД: Экспортирование информации успешно завершено!";
const std::wstring kCreateRefused =
    L"Ошибка экспорта: Создание новой таблицы невозможно!\nПроцедура экспортирования информации прервана.";
const std::wstring kInsertRefused =
    L"Ошибка экспорта: Добавление в таблицу невозможно!\nПроцедура экспортирования информации прервана.";

class GridExport : public GridTest {
 protected:
  static void SetUpTestSuite() {
    // This function hides the base class's own, which has to be called to create the application
    // object.
    GridTest::SetUpTestSuite();
    WriteDataSources();
    ::DeleteFileW(L"grid.db");
  }

  // Exports the grid's rows, answering as the user would; the boxes seen.
  std::vector<std::wstring> Export(const std::wstring& source, const std::wstring& table) {
    // The user must be running before the export starts, since DBExport waits in its dialogs for
    // answers. The database is deleted once for the suite, not before each test, so tests use
    // table names of their own.
    TUser user(source, table);
    Grid->DBExport();
    PumpFor(50);
    return user.Boxes();
  }
};

TEST_F(GridExport, RowsArriveUnchangedInColumnsSizedByTheirLongestTexts) {
  // Texts that break carelessly built SQL: quotes of both kinds, a backslash, a closing bracket
  // with a second statement, and Cyrillic bytes. The middle column is empty throughout.
  const std::vector<std::vector<std::string>> cells = {
      {"it's", "", "\"double\""},
      {"back\\slash", "", "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0"},  // "Привет, мир"
      {"x'); DROP TABLE t; --", "", std::string(254, 'w')},
  };
  Make(3, 3);
  for (uint r = 0; r < 3; ++r)
    for (uint c = 0; c < 3; ++c) Grid->Texts[TTestGrid::Key(r + 1, c + 1)] = cells[r][c];
  EXPECT_EQ(Export(L"KDExport", L"Отчёт \"за\" год"), std::vector<std::wstring>{kDone});
  EXPECT_EQ(Query("SELECT \"Col1\", \"Col2\", \"Col3\" FROM \"Отчёт \"\"за\"\" год\" ORDER BY rowid"),
            (std::vector<std::string>{"it's||\"double\"", "back\\slash||Привет, мир",
                                      "x'); DROP TABLE t; --||" + std::string(254, 'w')}));
  // Widths follow the longest text: 21 for the DROP TABLE text, 254 for the row of "w", and 1 for
  // the empty column, since a width of 0 is not used. The quotes in the table's name are doubled
  // in the statement.
  EXPECT_EQ(Query("SELECT sql FROM sqlite_master WHERE name = 'Отчёт \"за\" год'"),
            std::vector<std::string>{
                "CREATE TABLE \"Отчёт \"\"за\"\" год\" (\"Col1\" CHAR(21), \"Col2\" CHAR(1), \"Col3\" CHAR(254))"});
}

TEST_F(GridExport, LongerTextsWidenAColumnOnlyBelow255Characters) {
  Make(3, 2);
  Grid->MaxText = 1000;  // the analysis reads into 1024 bytes
  Grid->Texts = {{TTestGrid::Key(1, 1), "abc"}, {TTestGrid::Key(2, 1), std::string(300, 'x')},
                 {TTestGrid::Key(3, 1), "abcdef"}, {TTestGrid::Key(1, 2), ""},
                 {TTestGrid::Key(2, 2), std::string(254, 'y')}, {TTestGrid::Key(3, 2), std::string(255, 'z')}};
  VODBCEnv env;
  VODBCDSN dsn(env.Env, U("KDExport"));
  // Called directly, without dialogs or an open connection, to look at the computed columns alone.
  Grid->FillDSNStructs(dsn);
  ASSERT_EQ(dsn.ColumnCount, 2);
  EXPECT_STREQ(dsn.Columns[0].Name, "Col1");
  // Of the lengths 3, 300 and 6, the 300 is passed over and 6 wins. In the second column 254 still
  // counts and 255 does not.
  EXPECT_EQ(dsn.Columns[0].Size, 6);
  EXPECT_EQ(dsn.Columns[0].Type, 0);
  EXPECT_EQ(dsn.Columns[1].Size, 254);
}

TEST_F(GridExport, SeventyColumnsShowTheRefusalOnceAndExportSixtyFour) {
  Make(3, 70);
  // Six columns are over the limit, yet the warning comes once and the export then completes.
  EXPECT_EQ(Export(L"KDExport", L"wide"),
            (std::vector<std::wstring>{L"Внимание: Количество столбцов в экспортируемой таблице\r\nне может превышать 64 !",
                                       kDone}));
  EXPECT_EQ(Query("SELECT count(*) FROM pragma_table_info('wide')"), std::vector<std::string>{"64"});
  EXPECT_EQ(Query("SELECT \"Col1\", \"Col64\" FROM wide ORDER BY rowid"),
            (std::vector<std::string>{"r1c1|r1c64", "r2c1|r2c64", "r3c1|r3c64"}));
}

TEST_F(GridExport, ARefusedInsertLeavesTheTableItReplacesAsItWas) {
  Make(2, 2);
  ASSERT_EQ(Export(L"KDExport", L"kept"), std::vector<std::wstring>{kDone});
  // Deletes the first grid before Make overwrites its pointers. The framework calls TearDown again
  // at the end, which works because the pointers are null or renewed by then.
  TearDown();
  Make(3, 2);
  Grid->Texts[TTestGrid::Key(1, 1)] = "new";  // inserted before the refusal
  // The third row is refused after two have gone in, so those two must be undone and the old
  // table's two rows must come back.
  Grid->Texts[TTestGrid::Key(3, 1)] = "KD-REFUSED";
  EXPECT_EQ(Export(L"KDRefusing", L"kept"), std::vector<std::wstring>{kInsertRefused});
  EXPECT_EQ(Query("SELECT * FROM kept ORDER BY rowid"), (std::vector<std::string>{"r1c1|r1c2", "r2c1|r2c2"}));
}

TEST_F(GridExport, ARefusedCreateLeavesTheTableItReplacesAsItWas) {
  // Made through KDExport, which does not load the extension, so the name is accepted here. Drops
  // pass even under KDRefusing, so the old table's survival does not rest on a refused drop.
  Execute("CREATE TABLE \"KD-REFUSED\" (a CHAR(3))");
  Execute("INSERT INTO \"KD-REFUSED\" VALUES ('old')");
  Make(2, 2);
  EXPECT_EQ(Export(L"KDRefusing", L"KD-REFUSED"), std::vector<std::wstring>{kCreateRefused});
  EXPECT_EQ(Query("SELECT * FROM \"KD-REFUSED\""), std::vector<std::string>{"old"});
}

TEST_F(GridExport, CancelledDialogsExportNothing) {
  Make(2, 2);
  // An empty source cancels the first dialog, and an empty table name on the next line cancels the
  // second. No box may appear in either case.
  EXPECT_TRUE(Export(L"", L"never").empty());
  EXPECT_TRUE(Export(L"KDExport", L"").empty());
  EXPECT_EQ(Query("SELECT count(*) FROM sqlite_master WHERE name = 'never'"), std::vector<std::string>{"0"});
}

}  // namespace
