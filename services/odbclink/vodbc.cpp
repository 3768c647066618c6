/*
 * Wraps ODBC handles and turns 1251 texts into wide calls. VODBCEnv owns the environment; a
 * VODBCDSN allocates a connection handle in it when built, and OpenDS connects and adds one
 * statement that Prepare, BindText, Execute and ExecuteDirect share. Most calls leave their result
 * in RetCode, so a later call overwrites an earlier answer. CloseDS undoes things in reverse:
 * transaction, statement, connection. The connection objects must be destroyed before the
 * environment they were made in.
 */
#include <windows.h>

#include <sqlext.h>

#include <algorithm>
#include <cstring>

#include "odbclink.h"
#include "wintext.h"

namespace {

// "Ошибка"
constexpr char kErrorCaption[] = "\xCE\xF8\xE8\xE1\xEA\xE0";
// "Ошибка инициализации окружения ODBC"
constexpr char kEnvFailed[] =
    "\xCE\xF8\xE8\xE1\xEA\xE0 \xE8\xED\xE8\xF6\xE8\xE0\xEB\xE8\xE7\xE0\xF6\xE8\xE8 "
    "\xEE\xEA\xF0\xF3\xE6\xE5\xED\xE8\xFF ODBC";
// "Ошибка закрытия окружения ODBC"
constexpr char kEnvNotFreed[] =
    "\xCE\xF8\xE8\xE1\xEA\xE0 \xE7\xE0\xEA\xF0\xFB\xF2\xE8\xFF \xEE\xEA\xF0\xF3\xE6\xE5\xED\xE8\xFF ODBC";
// "Внимание"
constexpr char kWarningCaption[] = "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5";
// "Количество столбцов в экспортируемой таблице\r\nне может превышать 64 !"
constexpr char kTooManyColumns[] =
    "\xCA\xEE\xEB\xE8\xF7\xE5\xF1\xF2\xE2\xEE \xF1\xF2\xEE\xEB\xE1\xF6\xEE\xE2 \xE2 "
    "\xFD\xEA\xF1\xEF\xEE\xF0\xF2\xE8\xF0\xF3\xE5\xEC\xEE\xE9 \xF2\xE0\xE1\xEB\xE8\xF6\xE5\r\n"
    "\xED\xE5 \xEC\xEE\xE6\xE5\xF2 \xEF\xF0\xE5\xE2\xFB\xF8\xE0\xF2\xFC 64 !";

// ODBC takes non-const pointers even for input; the string must outlive the call.
SQLWCHAR* W(std::wstring& text) { return reinterpret_cast<SQLWCHAR*>(text.data()); }

// `most` leaves out the terminator, so `to` needs most + 1 bytes: a 300-character name with most
// 254 fills 255.
void CopyCut(char* to, const char* from, size_t most) {
  size_t n = std::min(std::strlen(from ? from : ""), most);
  std::memcpy(to, from, n);
  to[n] = '\0';
}

}  // namespace

// A bound value: the wide text and its length in bytes, alive until the statement goes.
struct VODBCDSN::TParameter {
  std::wstring Text;
  SQLLEN Length = 0;
};

VODBCEnv::VODBCEnv() {
  SQLHENV env = SQL_NULL_HENV;
  RetCode = ::SQLAllocEnv(&env);
  Env = env;
  if (!IsOk()) win::ShowMessageBox(nullptr, kEnvFailed, kErrorCaption, MB_OK);
}

VODBCEnv::~VODBCEnv() {
  // The handle is null when the constructor failed, and then there is nothing to free.
  if (!Env) return;
  RetCode = ::SQLFreeEnv(Env);
  if (!IsOk()) win::ShowMessageBox(nullptr, kEnvNotFreed, kErrorCaption, MB_OK);
}

int VODBCEnv::IsOk() const { return RetCode == SQL_SUCCESS || RetCode == SQL_SUCCESS_WITH_INFO; }

VODBCDSN::VODBCDSN(void*& env, uchar* name) : Env(env), Dbc(nullptr) {
  CopyCut(Name, reinterpret_cast<const char*>(name), kMaxDSNName);
  std::strcpy(TableName, "export");
  std::memset(Columns, 0, sizeof Columns);
  SQLHDBC dbc = SQL_NULL_HDBC;
  RetCode = ::SQLAllocConnect(Env, &dbc);
  Dbc = dbc;
}

VODBCDSN::~VODBCDSN() {
  CloseDS();
  if (Dbc) ::SQLFreeConnect(Dbc);
}

int16_t VODBCDSN::OpenDS() {
  if (Connected) return RetCode;
  std::wstring name = win::Wide(Name), empty;
  RetCode = ::SQLConnectW(Dbc, W(name), SQL_NTS, W(empty), SQL_NTS, W(empty), SQL_NTS);
  if (SQLOk(RetCode)) {
    Connected = 1;
    // Sets RetCode again, so OpenDS can answer an error while Connected is 1; Prepare then tries
    // the allocation once more.
    AllocStatement();
  }
  return RetCode;
}

int16_t VODBCDSN::CloseDS() {
  if (!Connected) return RetCode;
  // Ended first, because a connection with an open transaction refuses to disconnect.
  EndTransaction(0);
  Free();
  RetCode = ::SQLDisconnect(Dbc);
  Connected = 0;
  return RetCode;
}

int16_t VODBCDSN::AllocStatement() {
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  RetCode = ::SQLAllocStmt(Dbc, &stmt);
  Stmt = SQLOk(RetCode) ? stmt : nullptr;
  return RetCode;
}

int16_t VODBCDSN::Prepare(uchar* text) {
  // Makes a new statement after Free, or when the one in OpenDS failed.
  if (!Stmt && !SQLOk(AllocStatement())) return RetCode;
  ::SQLFreeStmt(Stmt, SQL_RESET_PARAMS);
  // The bindings were reset just above, so none is left pointing into the texts freed here.
  Parameters.clear();
  std::wstring statement = win::Wide(reinterpret_cast<const char*>(text));
  RetCode = ::SQLPrepareW(Stmt, W(statement), SQL_NTS);
  return RetCode;
}

int16_t VODBCDSN::BindText(int index, const char* text) {
  if (!Stmt || index < 1) return RetCode = SQL_ERROR;
  // Markers may be bound in any order. The vector holds pointers, so growing it does not move the
  // texts and lengths already bound.
  if (Parameters.size() < size_t(index)) Parameters.resize(index);
  auto& parameter = Parameters[index - 1];
  parameter = std::make_unique<TParameter>();
  parameter->Text = win::Wide(text ? text : "");
  // The length is in bytes while columnSize counts characters: "one" gives 6 and 3.
  parameter->Length = SQLLEN(parameter->Text.size() * sizeof(wchar_t));
  // An empty text still declares size 1, since a column size of 0 can be refused.
  SQLULEN columnSize = std::max<SQLULEN>(parameter->Text.size(), 1);
  RetCode = ::SQLBindParameter(Stmt, SQLUSMALLINT(index), SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, columnSize, 0,
                               parameter->Text.data(), parameter->Length, &parameter->Length);
  return RetCode;
}

int16_t VODBCDSN::Execute() { return RetCode = ::SQLExecute(Stmt); }

int16_t VODBCDSN::ExecuteDirect(uchar* text) {
  if (!Stmt) return RetCode = SQL_INVALID_HANDLE;
  std::wstring statement = win::Wide(reinterpret_cast<const char*>(text));
  return RetCode = ::SQLExecDirectW(Stmt, W(statement), SQL_NTS);
}

void VODBCDSN::Free() {
  // The statement goes before the buffers its bindings point to.
  if (Stmt) ::SQLFreeStmt(Stmt, SQL_DROP);
  Stmt = nullptr;
  Parameters.clear();
}

int VODBCDSN::BeginTransaction() {
  if (!Connected || InTransaction) return 0;
  SQLUSMALLINT capable = SQL_TC_NONE;
  // Just SQL_TC_ALL will do: with the other levels a table drop or create may fail, commit the
  // transaction or be ignored in it.
  if (!SQLOk(RetCode = ::SQLGetInfoW(Dbc, SQL_TXN_CAPABLE, &capable, sizeof capable, nullptr)) || capable != SQL_TC_ALL)
    return 0;
  RetCode = ::SQLSetConnectAttrW(Dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
  // If autocommit could not be turned off, no transaction counts as begun and EndTransaction does
  // nothing.
  InTransaction = SQLOk(RetCode) ? 1 : 0;
  return InTransaction;
}

int16_t VODBCDSN::EndTransaction(int commit) {
  if (!InTransaction) return SQL_SUCCESS;
  // Closes a cursor still open from a query before the transaction ends; the statement itself
  // stays.
  if (Stmt) ::SQLFreeStmt(Stmt, SQL_CLOSE);
  int16_t ended = ::SQLEndTran(SQL_HANDLE_DBC, Dbc, commit ? SQL_COMMIT : SQL_ROLLBACK);
  ::SQLSetConnectAttrW(Dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
  InTransaction = 0;
  // The commit's or rollback's own code is answered, not that of turning autocommit on.
  return RetCode = ended;
}

int VODBCDSN::IsReadOnly() {
  bool wasConnected = Connected;
  if (!wasConnected && !SQLOk(OpenDS())) return 0;
  // Room for "Y" or "N" and the terminator; SQLGetInfoW takes the size in bytes.
  SQLWCHAR answer[2] = {0, 0};
  SQLSMALLINT length = 0;
  RetCode = ::SQLGetInfoW(Dbc, SQL_DATA_SOURCE_READ_ONLY, answer, sizeof answer, &length);
  // Decided before CloseDS, which overwrites RetCode.
  bool readOnly = SQLOk(RetCode) && answer[0] == L'Y';
  // Closes only a connection opened for this question, so a caller's open one keeps its statement
  // and transaction.
  if (!wasConnected) CloseDS();
  return readOnly ? 1 : 0;
}

int VODBCDSN::SetPropeties(TWindow* parent) { return VDlgDSNProp(parent, this).Execute() == IDOK ? 1 : 0; }

void VODBCDSN::AddCol(DSNCOL& column) {
  if (ColumnCount >= kMaxDSNColumns) {
    win::ShowMessageBox(nullptr, kTooManyColumns, kWarningCaption, MB_OK);
    return;
  }
  Columns[ColumnCount++] = column;
}

void VODBCDSN::SetTableName(const char* name) { CopyCut(TableName, name, kMaxDSNName); }

bool VODBCDSN::QuoteIdentifier(const char* name, std::string& quoted) {
  quoted.clear();
  size_t length = name ? std::strlen(name) : 0;
  if (length == 0 || length > kMaxTableName) return false;
  // Compared as unsigned, because 1251 letters from 0x80 up would be negative as signed char and
  // pass for control characters.
  if (std::any_of(name, name + length, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
    return false;
  quoted = "\"";
  for (const char* p = name; *p; ++p) {
    // A doubled quote stands for one inside the identifier, so a name such as a"b becomes "a""b"
    // and cannot end early.
    if (*p == '"') quoted += '"';
    quoted += *p;
  }
  quoted += '"';
  return true;
}
