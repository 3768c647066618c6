// The document accessor: one document place with its data, stored or being edited.
#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>

#include "a_pack.h"
#include "accshared.h"
#include "dbman.h"
#include "dmfile.h"
#include "explorer.h"
#include "histlist.h"
#include "placetree.h"
#include "treewindow.h"
#include "vdoc.h"
#include "vform.h"
#include "vpage.h"
#include "vfields.h"
#include "wintext.h"

using acc::Fail;

namespace {

// The longest addressee text a send takes, and one more, so that a longer one is refused
// by the send rather than cut to another address.
constexpr size_t kAddressLimit = 13;

// The overload with an error code does not throw on a bad path. A missing path, a folder and a
// failed query all give false.
bool FileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(win::FileName(path), error);
}

}  // namespace

accDocument::accDocument() = default;

// A handle that leads to no document leaves place and data null, so later calls on this object
// answer kAccBadObject.
accDocument::accDocument(long handle) {
  CPlace* found = acc::FindPlace(handle);
  if (!found || !found->IsDocument()) {
    Fail(kAccBadHandle);
    return;
  }
  place = static_cast<CDocument*>(found);
  CTreeWindow* tree = acc::Tree();
  // A document open for editing is shared with its view, so changes made here and there meet in
  // one object. Otherwise a copy is loaded, which this object owns and must delete.
  if (tree->EditedPlace() == place && tree->EditedDocument()) {
    data = tree->EditedDocument();
  } else {
    data = DBMan->LoadDocument(place, 1);
    owned = true;
  }
}

accDocument::~accDocument() { Release(); }

// Borrowed data belongs to the view and is only let go. Clearing both fields makes a second call
// harmless.
void accDocument::Release() {
  if (owned) delete data;
  data = nullptr;
  owned = false;
}

// The place may have left the tree since the accessor was made, so the pointer is looked up again
// on each call before it is used.
CDocument* accDocument::Place() const {
  return place && acc::Tree() && PlaceTree.FindPlace(place) ? place : nullptr;
}

// Owned data lives as long as this object. Borrowed data counts only while the tree still edits
// this place with this very object; once the view closes or changes, the answer is null and the
// stale pointer is not touched.
VDocInfo* accDocument::Data() const {
  if (!data || !Place()) return nullptr;
  if (owned) return data;
  CTreeWindow* tree = acc::Tree();
  return tree->EditedPlace() == place && tree->EditedDocument() == data ? data : nullptr;
}

// The answer is 1 even when no explorer is there to take the command.
long accDocument::ReturnDoc() {
  if (!Place()) return Fail(kAccBadObject);
  // The explorer's command: it returns the document its right pane shows.
  if (CExplorer* explorer = acc::Tree()->Explorer())
    explorer->SendMessage(WM_COMMAND, kCmReturnDocument);
  return 1;
}

long accDocument::CreateCopy() {
  if (!Place()) return Fail(kAccBadObject);
  acc::Tree()->CreateCopy(place);
  return 1;
}

// The file is read and the document built before Release, so a bad file leaves the accessor as it
// was. A failure after that point leaves it empty.
long accDocument::CreateFrom(const char* formFile, const char* name) {
  if (!formFile) return Fail(kAccBadParam1);
  CTreeWindow* tree = acc::Tree();
  if (!tree) return Fail(kAccBadObject);
  const std::string path = acc::TextWithin(formFile, acc::kPathLimit);
  if (!FileExists(path)) return Fail(kAccNoFile);
  AMemPack stream;
  if (!dm::LoadRecordFile(path.c_str(), stream)) return Fail(kAccFileOpen);
  // The file holds no origin: the document gets no grants.
  std::unique_ptr<VDocInfo> document(CDBMan::NewFromForm(stream, 0));
  if (!document) return Fail(kAccFileOpen);
  Release();
  place = nullptr;

  const std::string placeName =
      name ? acc::TextWithin(name, acc::kNameLimit) : std::string(document->Form->Name.Val());
  // The tree's selection is checked against the place tree before it is read. A selected document
  // leads to its owner, a selected folder is used itself, and with neither the root takes the new
  // document.
  CPlace* current = tree->Current();
  if (current && !PlaceTree.FindPlace(current)) current = nullptr;
  CFolder* folder = current && current->IsDocument() ? current->Owner
                                                     : static_cast<CFolder*>(current);
  if (!folder) folder = PlaceTree.Root;
  if (!folder) return Fail(kAccBadObject);
  CDocument* made = DBMan->CreateDocument(placeName.c_str(), folder, document.get());
  if (!made) return 0;
  place = made;
  // Ownership passes from the unique_ptr only after the database has made the place; on the
  // failure return above the document is freed by itself.
  data = document.release();
  owned = true;
  DBMan->SortFolderDocuments(folder);
  if (CHistoryList* created = tree->CreatedHistory()) created->Add(made->Ident);
  PlaceTree.SaveFolderTree();
  PlaceTree.MakeHiWay();
  tree->Refresh(0);
  return static_cast<long>(made->Handle);
}

long accDocument::SetName(const char* name) {
  VDocInfo* document = Data();
  if (!document) return Fail(kAccBadObject);
  if (!name) return Fail(kAccBadParam1);
  place->Name = acc::TextWithin(name, acc::kNameLimit).c_str();
  // A routed document keeps its name: the database shows its refusal and puts it back.
  const int stored = DBMan->StoreDocumentTitle(place, document);
  // The tree is redrawn before the result is judged, so a name that was put back is shown as well.
  acc::Tree()->Refresh(0);
  return stored ? static_cast<long>(place->Handle) : 0;
}

const char* accDocument::GetName() {
  acc::ClearBuffer();
  // The comma runs Fail for its effect and drops its value; the caller gets null.
  if (!Place()) return Fail(kAccBadObject), nullptr;
  return acc::Hand(place->Name.Val());
}

long accDocument::Send(short mode) {
  if (!Place()) return Fail(kAccBadObject);
  // The mode is passed on as 16 unsigned bits, so -1 goes out as 65535. The answer is read back as
  // 16 signed bits, so 0xFFFF returns as -1.
  return static_cast<int16_t>(DBMan->SendDocument(place, static_cast<uint16_t>(mode), nullptr));
}

long accDocument::SendTo(const char* address, short mode) {
  if (!Place()) return Fail(kAccBadObject);
  if (!address) return Fail(kAccBadParam1);
  const std::string to = acc::TextWithin(address, kAddressLimit);
  if (!DBMan->SendDocument(place, static_cast<uint16_t>(mode), to.c_str())) return 0;
  // Sorting, saving and redrawing follow only a successful send, and the owner is read after it.
  CFolder* folder = place->Owner;
  DBMan->SortFolderDocuments(folder);
  PlaceTree.SaveFolderTree();
  PlaceTree.MakeHiWay();
  acc::Tree()->Refresh(3);
  return static_cast<long>(place->Handle);
}

long accDocument::SetField(const char* field, const char* value) {
  VDocInfo* document = Data();
  if (!document || !field || !document->Form) return Fail(kAccBadObject);
  VDocElemInfo* element =
      document->Form->FindElem(acc::TextWithin(field, acc::kNameLimit).c_str(), 0);
  if (!element) return Fail(kAccBadObject);
  // Only an edit field takes a text; nothing is stored for any other kind.
  if (element->Kind != kElemEdit || !value) return Fail(kAccBadParam2);
  auto* edit = static_cast<VEditElemInfo*>(element);
  // A MaxLength of 0 or less means the field sets no limit, and the general one applies. With a
  // MaxLength of 20, 20 is the limit given to TextWithin.
  const size_t limit = edit->MaxLength > 0 ? size_t(edit->MaxLength) : acc::kTextLimit;
  edit->SetTextValue(acc::TextWithin(value, limit).c_str());
  DBMan->StoreDocumentTitle(place, document);
  acc::Tree()->Refresh(3);
  return static_cast<long>(place->Handle);
}

// The value is written straight into the shared result buffer, and null means that the field was
// not delivered.
const char* accDocument::GetField(const char* caption) {
  VDocInfo* document = Data();
  if (!document || !caption) return Fail(kAccBadObject), nullptr;
  acc::ClearBuffer();
  char* buffer = ResultBuffer();
  if (!buffer) return nullptr;
  const std::string name = acc::TextWithin(caption, acc::kNameLimit);
  return document->GetFieldByName(name.c_str(), buffer, kAccBufferSize) ? buffer : nullptr;
}

// What is saved is the data in hand, so for a document open in the view its unsaved edits go into
// the file too.
long accDocument::SaveToFile(const char* path) {
  VDocInfo* document = Data();
  if (!document) return Fail(kAccBadObject);
  if (!path) return Fail(kAccBadParam1);
  AMemPack stream;
  document->Pack(&stream);
  if (!dm::SaveRecordFile(acc::TextWithin(path, acc::kPathLimit).c_str(), stream))
    return Fail(kAccFileCreate);
  return 1;
}

long accDocument::LoadFrom(const char* path) {
  VDocInfo* document = Data();
  if (!document) return Fail(kAccBadObject);
  if (!path) return Fail(kAccBadParam1);
  AMemPack stream;
  if (!dm::LoadRecordFile(acc::TextWithin(path, acc::kPathLimit).c_str(), stream))
    return Fail(kAccFileOpen);
  // A new object: the data in hand (perhaps the open view's) is never overwritten.
  auto loaded = std::make_unique<VDocInfo>();
  // Reading must begin at the start of the stream, so its position is reset before unpacking.
  stream.ResetRead();
  loaded->UnPack(&stream);
  if (!loaded->IsValid()) return Fail(kAccFileOpen);
  // Its grants come from its form, which a file never carries: none.
  place->ObjectId = static_cast<uint32_t>(DBMan->ReplaceObject(
      place->Owner->GetStorage(), static_cast<long>(place->ObjectId), loaded.get()));
  // Owned data is replaced by what was loaded. Borrowed data stays with the view, and the loaded
  // object is then freed on return, after it has served to replace the stored one.
  if (owned) {
    delete data;
    data = loaded.release();
  }
  return static_cast<long>(place->Handle);
}

long accDocument::SaveDocument() {
  if (!Place()) return Fail(kAccBadObject);
  acc::Tree()->SaveDocument(place);
  return 1;
}
