/*
 * Gives a new document its own link files before it is stored, so the saved object already holds
 * the new paths. The copying either succeeds for all links or is undone, and only then are the
 * place and the object made and the place tree saved.
 */
#include "doccopy.h"

#include <cstring>
#include <string>
#include <vector>

#include "cplace.h"
#include "dbman.h"
#include "placetree.h"
#include "vdoc.h"
#include "vform.h"
#include "vlink.h"
#include "vlinkfile.h"
#include "vpage.h"

int CopyLinkedFiles(VDocInfo* document) {
  if (!document->Form) return 1;
  std::vector<std::pair<VLinkedFileInfo*, std::string>> done;  // with their old paths
  for (int p = 0; p < document->Form->PageCount(); ++p) {
    VFormPage* page = document->Form->Page(p);
    for (int i = 0; i < page->ElemCount(); ++i) {
      auto* link = dynamic_cast<VLinkedFileInfo*>(page->Elem(i));
      if (!link || link->GetID() != kElemLink || !IsLinkFolderFile(link->Path.Val())) continue;
      char path[kLinkPathSize] = {};
      std::strncpy(path, link->Path.Val(), sizeof path - 1);
      CREATEUNIQUEFILE(path);
      if (link->Path == path || !VCOPYFILE(path, link->Path.Val())) {
        // Each new copy is removed while the link still names it; only then does the old path
        // return.
        for (auto& [copied, old] : done) {
          REMOVELINK(copied->Path.Val());
          copied->Path = old.c_str();
        }
        return 0;
      }
      done.push_back({link, link->Path.Val()});
      link->Path = path;
    }
  }
  return 1;
}

CDocument* StoreNewDocument(CFolder* folder, VDocInfo* document, uint32_t flags) {
  if (!CopyLinkedFiles(document)) return nullptr;
  auto* place = new CDocument(document->Name.Val(), folder);
  place->Flags = flags;
  // The object id must be set before UpdateNodeFromDocument, which finds the stored document
  // through the place.
  place->ObjectId = uint32_t(DBMan->AddObject(folder->GetStorage(), document));
  folder->Documents.Insert(0, place);
  DBMan->SortFolderDocuments(folder);
  DBMan->UpdateNodeFromDocument(place);
  place->RefreshIcon();
  PlaceTree.MakeHiWay();
  PlaceTree.SaveFolderTree();
  return place;
}
