#pragma once
// Received mail in the document database: the folder a received document is filed in, its
// storing as an untrusted document, and a receipt's event added to the stored sent copies
// of its document. The sender text only chooses a folder: it is compared with the folders'
// owner addresses, never made a path, and grants nothing.

class CDocument;
class CFolder;
class VDocInfo;
class VDocReceipt;

// The first folder in place-list order, alive and not in the trash, one of whose owner
// addresses is the sender text; else the mail folder for a letter, the incoming folder
// for a document.
CFolder* ReceivedDocumentFolder(const char* sender, int letter);

// Stores the document (it stays the caller's) as a new place at the head of the folder,
// keeping the 6-byte envelope identifier; the folder is re-sorted and the place refreshed
// from the stored object. Stored without script grants, and with each linked-file path
// empty or a plain file of the link folder: any other path is emptied, with a warning.
// Null, storing nothing, for a sent copy or a document without form (a warning each).
CDocument* StoreReceivedDocument(CFolder* folder, VDocInfo* document, const char* envelopeId);

// Appends a copy of the receipt's event to each alive sent copy of its identifier and
// stores it again: 1, or 0 when a loaded object is not a sent copy (those after it are
// left as they were). A receipt that matches nothing has no effect.
int ApplyReceipt(const VDocReceipt& receipt);
