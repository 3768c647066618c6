/* An SQLite extension for the export tests: any statement whose values hold the text
   "KD-REFUSED" fails as too big, without ending the transaction it runs in. */
#include <sqlite3ext.h>
#include <string.h>
SQLITE_EXTENSION_INIT1

static int Trace(unsigned type, void* context, void* statement, void* unused) {
  sqlite3* db = context;
  char* sql = sqlite3_expanded_sql((sqlite3_stmt*)statement);
  int refuse = sql && strstr(sql, "KD-REFUSED") != 0 && strncmp(sql, "DROP ", 5) != 0;
  sqlite3_free(sql);
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, refuse ? 8 : 1000000000);
  (void)type;
  (void)unused;
  return 0;
}

int sqlite3_extension_init(sqlite3* db, char** error, const sqlite3_api_routines* api) {
  SQLITE_EXTENSION_INIT2(api);
  (void)error;
  sqlite3_trace_v2(db, SQLITE_TRACE_STMT, Trace, db);
  return SQLITE_OK;
}
