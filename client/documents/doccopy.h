#pragma once
// New documents made from a stored one (duplicates and copies): each gets its own copies
// of the link-folder files its source names, so that deleting either keeps the other's.
#include <cstdint>

class CDocument;
class CFolder;
class VDocInfo;

// Points the document's linked files of the link folder at new copies of them: 1, or 0
// after the data model's box when one does not copy (the copies made are removed again).
int CopyLinkedFiles(VDocInfo* document);
// Stores the document as a new object of the folder with a new place at the head of its
// documents (the place flags given); the folder is re-sorted and the place refreshed
// from the stored object. Null, with nothing stored, when a linked file does not copy.
CDocument* StoreNewDocument(CFolder* folder, VDocInfo* document, uint32_t flags);
