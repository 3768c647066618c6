#pragma once
// The check of linked files before a document, server message or letter is sent: each
// file must open for reading while others are denied writing; otherwise the user is
// asked whether to try it again.
#include "a_str.h"
#include "a_vector.h"
#include "docmodel_api.h"

namespace dm {

// Appends a copy (AString*) of each path that opens to `files`, asking about each that
// does not; `name` is the document's or form's name in the question. False when the user
// gave up (nothing more is appended then).
DOCMODEL_API bool CheckLinkedFiles(ATVector<AString>& paths, const char* name, AVector& files);
// The question for a file that failed with that system error number; `tail` replaces
// the closing question when given.
DOCMODEL_API AString LinkTroubleText(const char* name, const char* path, unsigned long error,
                                     const char* tail = nullptr);

}  // namespace dm

namespace dmsys {

// Opens the file for reading while denying others write access, and closes it: 0, or
// the system's error number (2 not found, 3 no such path, 5 or 32 in use or refused).
DOCMODEL_API unsigned long TryOpenDenyWrite(const char* path);

}  // namespace dmsys
