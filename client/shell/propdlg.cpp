/*
 * Shows the properties of a folder or a document and writes the edited texts back on OK. The
 * folder dialog works on the folder it was given, and its undeletable box changes the folder at
 * once, so cancelling doesn't take that back. The document dialog takes the name and last access
 * from the tree's record and loads the document itself through DBMan for the rest, once at set-up
 * and again at each paint.
 */
#include "propdlg.h"

#include <memory>
#include <string>

#include "cplace.h"
#include "dbman.h"
#include "dlgtexts.h"
#include "iconman.h"
#include "listdlg.h"
#include "treehost.h"
#include "vdoc.h"
#include "vform.h"

namespace {

// At most kPropertyTextLimit characters of the edit.
AString LimitedText(TEdit* edit) {
  std::string text = edit->GetText();
  // Longer input is cut without a message, counted in bytes of the edit's text.
  if (text.size() > size_t(kPropertyTextLimit)) text.resize(kPropertyTextLimit);
  return AString(text.c_str());
}

}  // namespace

DEFINE_RESPONSE_TABLE1(CDialogFolderProp, CBaseDialog)
  EV_COMMAND(998, CmHelp),
  EV_BN_CLICKED(IdUndeletable, CmUndeletable),
  EV_BN_CLICKED(IdAddressBook, CmAddressBook),
  EV_BN_CLICKED(IdDesigner, CmDesigner),
  EV_LBN_DBLCLK(IdOwners, CmAddressBook),
  EV_WM_PAINT,
END_RESPONSE_TABLE;

CDialogFolderProp::CDialogFolderProp(TWindow* parent, CFolder* folder, CTreeHost* tree)
    : TWindow(parent), CBaseDialog(parent, TResId(3780)), Folder(folder), Addresses(folder->Owners),
      TreeWindow(tree), Icon(new TStatic(this, IdIcon)), Name(new TEdit(this, IdName)),
      Description(new TEdit(this, IdDescription)), Created(new TStatic(this, IdCreated)),
      LastAccess(new TStatic(this, IdLastAccess)), Contents(new TStatic(this, IdContents)),
      Undeletable(new TCheckBox(this, IdUndeletable)), Designer(new TButton(this, IdDesigner)),
      Owners(new TListBox(this, IdOwners)) {
  IniSection = "FolderProp";
}

// The unread count appears only when there are documents and some are unread. 12 documents, 3
// unread and no subfolders give the first line both numbers and the second the text for no
// subfolders.
std::string CDialogFolderProp::ContentsText(int documents, int unread, int subFolders) {
  std::string text;
  if (documents > 0) {
    text = kContentsDocuments + std::to_string(documents);
    if (unread > 0) text += kContentsUnread + std::to_string(unread);
  } else {
    text = kContentsNoDocuments;
  }
  text += "\r\n";
  text += subFolders > 0 ? kContentsSubFolders + std::to_string(subFolders) : std::string(kContentsNoSubFolders);
  return text;
}

void CDialogFolderProp::SetupWindow() {
  CBaseDialog::SetupWindow();
  SendMessage(WM_SETFONT, WPARAM(ShellVariableFont()), TRUE);
  // OpenViewDesigner takes no folder, so the button shows only while this folder is the tree's
  // current one and has a table view.
  if (TreeWindow && TreeWindow->Current() == Folder && TreeWindow->HasTableView(Folder))
    Designer->Show(SW_SHOW);
  Name->SetText(Folder->Name.Val());
  Description->SetText(Folder->Description.Val());
  Created->SetText(DialogCalendarDate(Folder->Created).c_str());
  LastAccess->SetText(DialogCalendarDate(Folder->LastAccess).c_str());
  Contents->SetText(ContentsText(Folder->Documents.Count(), Folder->CountUnreadDocuments(),
                                 Folder->CountVisibleSubFolders()).c_str());
  Undeletable->SetCheck((Folder->Flags & kPlaceUndeletable) ? BST_CHECKED : BST_UNCHECKED);
  // For a system folder the box still shows the flag, but it can't be changed.
  if (Folder->Flags & kPlaceSystem) Undeletable->EnableWindow(false);
  FillOwners();
  CenterOnScreen();
}

void CDialogFolderProp::FillOwners() {
  // The list is rebuilt from nothing, since this runs again after each visit to the address book
  // and would otherwise repeat the names.
  Owners->ClearList();
  PKAddressInfo info;
  for (int i = 0; i < Addresses.Count(); ++i) {
    Addresses.GetInfo(&info, i);
    Owners->AddString(info.Name.Val());
  }
}

void CDialogFolderProp::EvPaint() {
  // The dialog paints itself first, so that the icon lands on top of it. That also completes the
  // paint cycle, which is why the icon is drawn through a client context.
  DefaultProcessing();
  TIcon* icon = IconMan && Folder->IconId ? IconMan->GetIcon(Folder->IconId) : nullptr;
  if (!icon) return;
  TRect at = ControlRect(Icon);
  TClientDC dc(HWindow);
  ::DrawIcon(dc, at.left, at.top, *icon);
}

void CDialogFolderProp::CmUndeletable() {
  if (Undeletable->GetCheck() == BST_CHECKED)
    Folder->Flags |= kPlaceUndeletable;
  else
    Folder->Flags &= ~uint32_t(kPlaceUndeletable);
  // The tree repaints the folder so that its display follows the changed flag.
  if (TreeWindow) TreeWindow->PaintPlace(Folder);
}

void CDialogFolderProp::CmAddressBook() {
  // The choice is made on Addresses, which CmOk later assigns to the folder; the list box is only
  // refilled to match.
  Addresses.Select(HWindow, 1, nullptr);
  FillOwners();
}

void CDialogFolderProp::CmDesigner() {
  if (TreeWindow && TreeWindow->HasTableView(Folder)) TreeWindow->OpenViewDesigner();
}

void CDialogFolderProp::CmOk() {
  // The edits are read before the dialog closes, because closing may destroy their windows. The
  // folder is changed only afterwards, from these local values.
  AString name = LimitedText(Name), description = LimitedText(Description);
  CloseWindow(IDOK);
  Folder->Name = name;
  Folder->Description = description;
  Folder->Owners = Addresses;
}

DEFINE_RESPONSE_TABLE1(CDialogDocProp, CBaseDialog)
  EV_COMMAND(998, CmHelp),
  EV_BN_CLICKED(IdRoute, CmRoute),
  EV_WM_PAINT,
END_RESPONSE_TABLE;

CDialogDocProp::CDialogDocProp(TWindow* parent, CDocument* document, CTreeHost* tree)
    : TWindow(parent), CBaseDialog(parent, TResId(3830)), Document(document), TreeWindow(tree),
      Preview(new TStatic(this, IdPreview)), Name(new TEdit(this, IdName)),
      Annotation(new TEdit(this, IdAnnotation)), Created(new TStatic(this, IdCreated)),
      Author(new TStatic(this, IdAuthor)), LastEdit(new TStatic(this, IdLastEdit)),
      LastAccess(new TStatic(this, IdLastAccess)), Pages(new TStatic(this, IdPages)),
      Deadline(new TStatic(this, IdDeadline)), Kind(new TStatic(this, IdKind)),
      Route(new TButton(this, IdRoute)) {
  IniSection = "DocProp";
}

void CDialogDocProp::SetReadOnly() {
  Name->SetReadOnly(true);
  Annotation->SetReadOnly(true);
}

void CDialogDocProp::SetupWindow() {
  CBaseDialog::SetupWindow();
  SendMessage(WM_SETFONT, WPARAM(ShellVariableFont()), TRUE);
  // The loaded document belongs to this call and is freed at its end. Without DBMan, or when
  // loading fails, the name and last access still show and the other details stay unset.
  std::unique_ptr<VDocInfo> document(DBMan ? DBMan->LoadDocument(Document, 1) : nullptr);
  Name->SetText(Document->Name.Val());
  // A last access of 0 means the document has not been viewed, so a text takes the place of a
  // date.
  LastAccess->SetText(Document->LastAccess ? DialogDate(Document->LastAccess).c_str() : kNeverViewed);
  Kind->SetText("");
  if (document) {
    Annotation->SetText(document->Description.Val());
    Created->SetText(DialogDate(document->CreateTime.Seconds()).c_str());
    LastEdit->SetText(DialogDate(document->ModifyTime.Seconds()).c_str());
    // The deadline is the one that applies to OwnAddress; 0 means there is none.
    const uint32_t deadline = document->CurrentTimeout(OwnAddress).Seconds();
    Deadline->SetText(deadline ? DialogDate(deadline).c_str() : kUndefined);
    Author->SetText(document->Creator.Val());
    Pages->SetText(std::to_string(document->Form ? document->Form->PageCount() : 0).c_str());
    const uint16_t state = document->State;
    // The order of the tests decides the kind. History wins over everything else, then a query
    // form, which counts as a report when the copy bit is set, and only then a plain copy. All of
    // these lock the edits, but only history shows the route button.
    if (state & kStateHistory) {
      Kind->SetText(kKindHistory);
      SetReadOnly();
      Route->Show(SW_SHOW);
    } else if (document->Form && (document->Form->Flags & kFormQuery)) {
      Kind->SetText((state & kStateCopy) ? kKindReport : kKindQuery);
      SetReadOnly();
    } else if (state & kStateCopy) {
      Kind->SetText(kKindCopy);
      SetReadOnly();
    }
  }
  // This flag comes from the tree's record, so it locks the edits even when the document could not
  // be loaded.
  if (Document->Flags & kPlaceModified) SetReadOnly();
  CenterOnScreen();
}

void CDialogDocProp::EvPaint() {
  DefaultProcessing();
  if (!DBMan) return;
  // Nothing is kept from SetupWindow, so each paint loads the document afresh and frees it once
  // the preview is drawn.
  std::unique_ptr<VDocInfo> document(DBMan->LoadDocument(Document, 1));
  if (document) DrawPreview(Preview, document.get());
}

void CDialogDocProp::CmRoute() {
  if (TreeWindow) TreeWindow->ShowRoute();
}

void CDialogDocProp::CmOk() {
  // As in the folder dialog, the texts are taken before closing. The name is then assigned
  // directly, while the annotation goes through SetDescription.
  AString name = LimitedText(Name), description = LimitedText(Annotation);
  CloseWindow(IDOK);
  Document->Name = name;
  Document->SetDescription(description.Val());
}
