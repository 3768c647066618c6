#pragma once
// What arrives by mail: the linked-file and picture paths of a received form or
// document name the sender's files, never ours. Each becomes the link-folder copy of the
// envelope file that travelled with it, or is emptied.
#include "a_vector.h"
#include "docmodel_api.h"

class VDocInfo;
class VFormInfo;

extern "C" {
// `files` holds the envelope's files (AString* full paths) with the carrier first: entry i
// of the form's GetLinks takes file i + 1 through RECEIVELINK and is emptied when that
// file is missing or refused. Answers the number of copies made.
DOCMODEL_API int RECEIVEFORMLINKS(VFormInfo* form, AVector* files);
// The document of a received document file (the first of `files`, a memory-pack record of
// the document stream) with its paths taken over as above; its scripts do not run. Null,
// with nothing copied, when the file does not hold a whole document. The caller owns it.
DOCMODEL_API VDocInfo* RECEIVEDOCUMENT(AVector* files);
}
