#!/bin/sh
# Reads the rows that odbclink_test exported back with the sqlite3 tool, byte for byte.
set -e
sqlite3 -batch export.db 'SELECT "Текст" FROM "my ""table""" ORDER BY rowid;' > rows.txt
cmp rows.txt expected.txt
