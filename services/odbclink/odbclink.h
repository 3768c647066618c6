#pragma once
// ODBC for the grid's export of a table: the environment, a connection to one data source
// with the description of the table to make (its name and up to 64 character columns),
// the dialog that picks a writable data source and the dialog of the export table.
// Texts are 1251 and reach ODBC through its wide functions.
//
// Cell values never become statement text: the export prepares statements with "?"
// markers, binds each value with BindText and runs them with Execute; table and column
// names enter statements only through QuoteIdentifier.
#include <windows.h>

#include <sql.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "askbox.h"

#if defined(odbclink_EXPORTS)
#  define ODBCLINK_API __declspec(dllexport)
#else
#  define ODBCLINK_API __declspec(dllimport)
#endif

typedef unsigned char uchar;

inline constexpr int kMaxDSNColumns = 64;
inline constexpr int kMaxTableName = 31;
inline constexpr int kMaxDSNName = 254;

// One column of the export table (36 bytes, copied whole).
#pragma pack(push, 1)
struct DSNCOL {
  char Name[32];  // zero-terminated
  int16_t Type;   // the export gives 0: characters
  int16_t Size;   // the length of the character column
};
#pragma pack(pop)
static_assert(sizeof(DSNCOL) == 36);

class ODBCLINK_API VODBCEnv {
 public:
  VODBCEnv();  // a box without owner when the environment cannot be made
  ~VODBCEnv();
  VODBCEnv(const VODBCEnv&) = delete;
  VODBCEnv& operator=(const VODBCEnv&) = delete;
  int IsOk() const;

  void* Env = nullptr;  // SQLHENV
  int16_t RetCode = 0;
};

class ODBCLINK_API VODBCDSN {
 public:
  VODBCDSN(void*& env, uchar* name);
  ~VODBCDSN();
  VODBCDSN(const VODBCDSN&) = delete;
  VODBCDSN& operator=(const VODBCDSN&) = delete;

  // Each answers the ODBC return code of its last call.
  int16_t OpenDS();   // empty user name and password: the data source's settings decide
  int16_t CloseDS();
  int16_t Prepare(uchar* text);
  // Binds the text (1251) to the statement's marker `index` (from 1) until the next
  // Prepare or Free; the value is kept here, so the caller's buffer may change.
  int16_t BindText(int index, const char* text);
  int16_t Execute();
  int16_t ExecuteDirect(uchar* text);
  void Free();
  // Turns autocommit off when the data source keeps table drops and creates in
  // transactions as well as rows; 1 when a transaction was begun.
  int BeginTransaction();
  // Commits (commit 1) or rolls back the transaction begun and turns autocommit on again;
  // without one, success and nothing done. CloseDS rolls back one still open.
  int16_t EndTransaction(int commit);
  // 1 when the data source says it is read-only; one that cannot be connected is not.
  int IsReadOnly();
  // The export table dialog, modal; 1 when left with OK.
  int SetPropeties(TWindow* parent);
  void AddCol(DSNCOL& column);  // refused with a box past 64 columns
  void SetTableName(const char* name);
  static int SQLOk(const short& retCode) { return retCode == SQL_SUCCESS || retCode == SQL_SUCCESS_WITH_INFO; }
  // `name` as a delimited identifier ("name", inner quotes doubled); false, leaving
  // `quoted` empty, for an empty name, a control character or more than 31 characters.
  static bool QuoteIdentifier(const char* name, std::string& quoted);

  void* Env;   // SQLHENV
  void* Dbc;   // SQLHDBC
  void* Stmt = nullptr;  // SQLHSTMT
  char Name[kMaxDSNName + 1];
  int16_t Connected = 0;
  int16_t RetCode = 0;
  DSNCOL Columns[kMaxDSNColumns];
  int16_t ColumnCount = 0;
  char TableName[kMaxDSNName + 1];

 private:
  struct TParameter;
  int16_t AllocStatement();
  int16_t InTransaction = 0;
  std::vector<std::unique_ptr<TParameter>> Parameters;
};

// Lists the data sources that are not read-only; OK copies the chosen name (at most 254
// characters) into the 255-byte buffer.
class ODBCLINK_API VDlgSelectODBCDSN : public VDialog {
 public:
  VDlgSelectODBCDSN(TWindow* parent, void*& env, char* name);
  enum { IdList = 101, IdHelp = 1052 };

 protected:
  void SetupWindow() override;
  void CmOk() override;
  void CmHelp() {}

 private:
  void*& Env;
  char* NameOut;
  VListBox* List;

  DECLARE_RESPONSE_TABLE(VDlgSelectODBCDSN);
};

// The export table's name (edit 101, cut to 31 characters on OK) and columns (list 102).
class ODBCLINK_API VDlgDSNProp : public VDialog {
 public:
  VDlgDSNProp(TWindow* parent, VODBCDSN* dsn);
  enum { IdTable = 101, IdColumns = 102 };

 protected:
  void SetupWindow() override;
  void CmOk() override;

 private:
  VODBCDSN* Dsn;
  TEdit* Table;
  VListBox* ColumnList;

  DECLARE_RESPONSE_TABLE(VDlgDSNProp);
};
