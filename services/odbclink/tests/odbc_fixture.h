#pragma once
// The data sources of an ODBC test, written into its working folder (the folder that
// ODBCSYSINI and ODBCINI name): KDWritable on an SQLite file there, KDReadOnly served by
// the read-only test driver, and KDBroken whose driver does not exist. Paths in the files
// are the Linux driver manager's.
#include <cstdio>
#include <string>

inline void WriteDataSources() {
  const std::string work = KD_TEST_WORK;
  std::FILE* inst = std::fopen("odbcinst.ini", "wb");
  std::fprintf(inst, "[SQLite3]\nDriver=%s\n\n[KDReadOnlyDriver]\nDriver=%s\n", KD_SQLITE_DRIVER, KD_READONLY_DRIVER);
  std::fclose(inst);
  std::FILE* ini = std::fopen("odbc.ini", "wb");
  std::fprintf(ini,
               "[KDWritable]\nDriver=SQLite3\nDatabase=%s/export.db\n\n"
               "[KDReadOnly]\nDriver=KDReadOnlyDriver\n\n"
               "[KDBroken]\nDriver=NoSuchDriver\n",
               work.c_str());
  std::fclose(ini);
}
