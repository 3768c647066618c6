/* A Linux ODBC driver for the tests: every data source it serves connects and says it is
   read-only; it runs no statement. Built with the host compiler and named in the tests'
   odbcinst.ini, since the SQLite driver always answers that its sources are writable. */
#include <stdlib.h>
#include <string.h>

/* The ODBC types and constants are declared here, so no ODBC header is needed; their widths must
   agree with those the driver manager passes. */
typedef short SQLSMALLINT;
typedef unsigned short SQLUSMALLINT;
typedef int SQLINTEGER;
typedef void* SQLHANDLE;
typedef void* SQLPOINTER;
typedef unsigned char SQLCHAR;
typedef SQLSMALLINT SQLRETURN;

#define SQL_SUCCESS 0
#define SQL_ERROR (-1)
#define SQL_NO_DATA 100
#define SQL_DATA_SOURCE_READ_ONLY 25
#define SQL_DRIVER_ODBC_VER 77

/* Stores the full length even when the text is cut, as ODBC does, and accepts a null buffer when
   just the length is wanted. "03.00" with size 3 gives "03" and length 5. */
static SQLRETURN PutText(const char* text, SQLPOINTER value, SQLSMALLINT size, SQLSMALLINT* length) {
  SQLSMALLINT n = (SQLSMALLINT)strlen(text);
  if (length) *length = n;
  if (value && size > 0) {
    strncpy((char*)value, text, (size_t)size - 1);
    ((char*)value)[size - 1] = '\0';
  }
  return SQL_SUCCESS;
}

SQLRETURN SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output) {
  (void)type; (void)input;
  *output = calloc(1, 64);
  /* A handle is only a distinct non-null block; its contents are never read. */
  return *output ? SQL_SUCCESS : SQL_ERROR;
}

SQLRETURN SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle) {
  (void)type;
  /* Environments, connections and statements all come from the same calloc, so the type does not
     matter. */
  free(handle);
  return SQL_SUCCESS;
}

SQLRETURN SQLSetEnvAttr(SQLHANDLE env, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length) {
  (void)env; (void)attribute; (void)value; (void)length;
  /* Attributes are accepted and forgotten, so the setup before a connection succeeds. */
  return SQL_SUCCESS;
}

SQLRETURN SQLSetConnectAttr(SQLHANDLE dbc, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length) {
  (void)dbc; (void)attribute; (void)value; (void)length;
  return SQL_SUCCESS;
}

SQLRETURN SQLConnect(SQLHANDLE dbc, SQLCHAR* dsn, SQLSMALLINT dsnLength, SQLCHAR* user, SQLSMALLINT userLength,
                     SQLCHAR* password, SQLSMALLINT passwordLength) {
  (void)dbc; (void)dsn; (void)dsnLength; (void)user; (void)userLength; (void)password; (void)passwordLength;
  return SQL_SUCCESS;
}

SQLRETURN SQLDisconnect(SQLHANDLE dbc) {
  (void)dbc;
  return SQL_SUCCESS;
}

SQLRETURN SQLGetInfo(SQLHANDLE dbc, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT size, SQLSMALLINT* length) {
  (void)dbc;
  /* The answer that makes VODBCDSN::IsReadOnly give 1. Types not named here get an empty text. */
  if (type == SQL_DATA_SOURCE_READ_ONLY) return PutText("Y", value, size, length);
  if (type == SQL_DRIVER_ODBC_VER) return PutText("03.00", value, size, length);
  return PutText("", value, size, length);
}

SQLRETURN SQLGetDiagRec(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record, SQLCHAR* state, SQLINTEGER* native,
                        SQLCHAR* text, SQLSMALLINT size, SQLSMALLINT* length) {
  (void)type; (void)handle; (void)record; (void)state; (void)native; (void)text; (void)size; (void)length;
  /* No diagnostic records are kept, so a caller reading them stops at the first. */
  return SQL_NO_DATA;
}
