/*
 * Exercises VODBCDSN against real drivers: statements, bound values, transactions, identifier
 * quoting and the read-only question. The suite writes the ini files and removes the old database
 * once, then each test opens its own connection to the shared export.db, so tables made by one
 * test are still there for the next. Tests therefore use different table names, and results are
 * read back through Rows, which runs a query on the object's own statement.
 */
#include "odbclink.h"

#include <windows.h>

#include <sqlext.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "odbc_fixture.h"
#include "textbound.h"

namespace {

// Drops const because the library takes uchar*. The pointer goes into the given string, so a
// temporary must be used within the same expression.
uchar* U(const std::string& text) { return reinterpret_cast<uchar*>(const_cast<char*>(text.c_str())); }

// Every row of a one-column query, read through the wide functions, as UTF-8.
std::vector<std::string> Rows(VODBCDSN& dsn, const std::string& query) {
  std::vector<std::string> rows;
  // A failure comes back as a row of its own, so the comparison in the test fails with a readable
  // text.
  if (!VODBCDSN::SQLOk(dsn.RetCode = dsn.ExecuteDirect(U(query)))) return {"<query failed>"};
  while (SQLFetch(dsn.Stmt) == SQL_SUCCESS) {
    wchar_t cell[512];
    SQLLEN length = 0;
    // The buffer size and the returned length are both in bytes: "one+two" gives 14, halved to 7
    // UTF-16 units.
    SQLGetData(dsn.Stmt, 1, SQL_C_WCHAR, cell, sizeof cell, &length);
    rows.push_back(length == SQL_NULL_DATA ? "<null>" : cp::Utf8FromUtf16(std::u16string(
                                                          reinterpret_cast<char16_t*>(cell), length / 2)));
  }
  // Closes the cursor but keeps the statement, so the same object can run the next query.
  SQLFreeStmt(dsn.Stmt, SQL_CLOSE);
  return rows;
}

// The tables stay in export.db after the run: sqlite_check.sh reads them back with the
// sqlite3 tool and compares them with expected.txt.
class Odbc : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WriteDataSources();
    ::DeleteFileA("export.db");
    ::DeleteFileA("expected.txt");
  }
  VODBCEnv env;
};

TEST_F(Odbc, ValuesAreBoundNeverSpliced) {
  ASSERT_TRUE(env.IsOk());
  VODBCDSN dsn(env.Env, U("KDWritable"));
  EXPECT_STREQ(dsn.TableName, "export");
  ASSERT_TRUE(VODBCDSN::SQLOk(dsn.RetCode = dsn.OpenDS())) << dsn.RetCode;
  EXPECT_EQ(dsn.Connected, 1);
  std::string table;
  ASSERT_TRUE(VODBCDSN::QuoteIdentifier("my \"table\"", table));
  // The outer quotes are added and each inner one is doubled.
  EXPECT_EQ(table, "\"my \"\"table\"\"\"");
  std::string column;
  ASSERT_TRUE(VODBCDSN::QuoteIdentifier("\xD2\xE5\xEA\xF1\xF2", column));  // "Текст"
  EXPECT_TRUE(VODBCDSN::SQLOk(dsn.RetCode = dsn.ExecuteDirect(U("CREATE TABLE " + table + " (" + column + " CHAR(80))"))));

  // Each of these could end a literal, start a comment or add a statement if it were pasted into
  // the SQL text. The empty string must come back as empty, not as "<null>".
  const std::vector<std::string> values = {
      "it's", "\"quoted\"", "back\\slash", "a -- comment", "x'); DROP TABLE t; --", "; ;",
      "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0",  // "Привет, мир" in 1251
      ""};
  ASSERT_TRUE(VODBCDSN::SQLOk(dsn.RetCode = dsn.Prepare(U("INSERT INTO " + table + " VALUES (?)"))));
  // Prepared once and run eight times; each BindText replaces the value of marker 1.
  for (const std::string& value : values) {
    ASSERT_TRUE(VODBCDSN::SQLOk(dsn.RetCode = dsn.BindText(1, value.c_str()))) << value;
    ASSERT_TRUE(VODBCDSN::SQLOk(dsn.RetCode = dsn.Execute())) << value;
  }
  std::vector<std::string> expected;
  std::FILE* file = std::fopen("expected.txt", "wb");
  for (const std::string& value : values) {
    expected.push_back(cp::Utf8From1251(value));
    // Written as UTF-8, one value per line, in binary mode so that line ends stay a single "\n".
    std::fprintf(file, "%s\n", expected.back().c_str());
  }
  std::fclose(file);
  // rowid follows the order of insertion, so the rows line up with `expected`.
  EXPECT_EQ(Rows(dsn, "SELECT " + column + " FROM " + table + " ORDER BY rowid"), expected);
  // No other table may exist yet, so this test has to run before those that create t and kept in
  // the same file.
  EXPECT_EQ(Rows(dsn, "SELECT name FROM sqlite_master"), (std::vector<std::string>{"my \"table\""}));
  EXPECT_EQ(dsn.CloseDS(), SQL_SUCCESS);
  EXPECT_EQ(dsn.Connected, 0);
}

TEST_F(Odbc, SeveralMarkersKeepTheirOwnValues) {
  VODBCDSN dsn(env.Env, U("KDWritable"));
  ASSERT_TRUE(VODBCDSN::SQLOk(dsn.OpenDS()));
  dsn.ExecuteDirect(U("CREATE TABLE t (a CHAR(10), b CHAR(10))"));
  ASSERT_TRUE(VODBCDSN::SQLOk(dsn.Prepare(U("INSERT INTO t VALUES (?, ?)"))));
  char first[8] = "one", second[8] = "two";
  dsn.BindText(1, first);
  dsn.BindText(2, second);
  // Changed between binding and running: the row must still hold "one".
  std::memcpy(first, "XXX", 4);  // the library keeps its own copy
  ASSERT_TRUE(VODBCDSN::SQLOk(dsn.Execute()));
  EXPECT_EQ(Rows(dsn, "SELECT a || '+' || b FROM t"), (std::vector<std::string>{"one+two"}));
  // Markers count from 1, so 0 is refused.
  EXPECT_EQ(dsn.BindText(0, "x"), SQL_ERROR);
}

TEST_F(Odbc, ATransactionHoldsDropsCreatesAndRowsUntilItEnds) {
  VODBCDSN dsn(env.Env, U("KDWritable"));
  ASSERT_TRUE(VODBCDSN::SQLOk(dsn.OpenDS()));
  dsn.ExecuteDirect(U("CREATE TABLE kept (a CHAR(10))"));
  dsn.ExecuteDirect(U("INSERT INTO kept VALUES ('old')"));
  EXPECT_EQ(dsn.EndTransaction(0), SQL_SUCCESS);  // none begun: nothing to do
  ASSERT_EQ(dsn.BeginTransaction(), 1);  // SQLite keeps table changes in transactions
  // Transactions do not nest; the second call answers 0 and leaves the first open.
  EXPECT_EQ(dsn.BeginTransaction(), 0);
  dsn.ExecuteDirect(U("DROP TABLE kept"));
  ASSERT_TRUE(VODBCDSN::SQLOk(dsn.ExecuteDirect(U("CREATE TABLE kept (b CHAR(10))"))));
  EXPECT_EQ(dsn.EndTransaction(0), SQL_SUCCESS);
  // The rollback brought back both the old column a and its row.
  EXPECT_EQ(Rows(dsn, "SELECT a FROM kept"), (std::vector<std::string>{"old"}));

  ASSERT_EQ(dsn.BeginTransaction(), 1);
  dsn.ExecuteDirect(U("DROP TABLE kept"));
  dsn.ExecuteDirect(U("CREATE TABLE kept (b CHAR(10))"));
  dsn.ExecuteDirect(U("INSERT INTO kept VALUES ('new')"));
  EXPECT_EQ(dsn.EndTransaction(1), SQL_SUCCESS);
  // After the commit the table has column b and the new row.
  EXPECT_EQ(Rows(dsn, "SELECT b FROM kept"), (std::vector<std::string>{"new"}));

  ASSERT_EQ(dsn.BeginTransaction(), 1);
  dsn.ExecuteDirect(U("DROP TABLE kept"));
  dsn.CloseDS();  // an open transaction is rolled back
  ASSERT_TRUE(VODBCDSN::SQLOk(dsn.OpenDS()));
  EXPECT_EQ(Rows(dsn, "SELECT b FROM kept"), (std::vector<std::string>{"new"}));
  VODBCDSN closed(env.Env, U("KDWritable"));
  EXPECT_EQ(closed.BeginTransaction(), 0);  // not connected
}

TEST_F(Odbc, QuotedNamesAreRefusedWhenEmptyTooLongOrControl) {
  // Old contents show that a refusal clears the output.
  std::string quoted = "old";
  EXPECT_FALSE(VODBCDSN::QuoteIdentifier("", quoted));
  EXPECT_EQ(quoted, "");
  EXPECT_FALSE(VODBCDSN::QuoteIdentifier(nullptr, quoted));
  // 32 characters are one too many; the next line takes 31, the longest allowed.
  EXPECT_FALSE(VODBCDSN::QuoteIdentifier(std::string(32, 'n').c_str(), quoted));
  EXPECT_TRUE(VODBCDSN::QuoteIdentifier(std::string(31, 'n').c_str(), quoted));
  EXPECT_FALSE(VODBCDSN::QuoteIdentifier("tab\tname", quoted));
  EXPECT_FALSE(VODBCDSN::QuoteIdentifier("line\nname", quoted));
}

TEST_F(Odbc, ReadOnlySourcesAndSourcesThatCannotConnect) {
  VODBCDSN writable(env.Env, U("KDWritable")), readOnly(env.Env, U("KDReadOnly")), broken(env.Env, U("KDBroken"));
  EXPECT_EQ(writable.IsReadOnly(), 0);
  EXPECT_EQ(readOnly.IsReadOnly(), 1);
  EXPECT_EQ(broken.IsReadOnly(), 0);  // counts as writable
  EXPECT_EQ(readOnly.Connected, 0);   // connected for the question only
  EXPECT_FALSE(VODBCDSN::SQLOk(broken.RetCode = broken.OpenDS()));
  EXPECT_EQ(broken.Connected, 0);
  ASSERT_TRUE(VODBCDSN::SQLOk(writable.OpenDS()));
  // Asked over the open connection, which must not be closed by the question.
  EXPECT_EQ(writable.IsReadOnly(), 0);
  EXPECT_EQ(writable.Connected, 1);  // stays connected
}

TEST_F(Odbc, NamesAreCutToTheirBuffers) {
  std::string longName(300, 'd');
  VODBCDSN dsn(env.Env, U(longName));
  EXPECT_EQ(std::string(dsn.Name), std::string(254, 'd'));
  dsn.SetTableName(longName.c_str());
  // SetTableName cuts to the buffer, 254 characters and the terminator, not to the 31 that
  // QuoteIdentifier allows.
  EXPECT_EQ(std::string(dsn.TableName), std::string(254, 'd'));
}

}  // namespace
