#pragma once
// The properties of a place of the tree: the folder's name, description, contents, its
// mark that it cannot be deleted and its owner addresses; the document's name,
// annotation, times, author, pages, deadline, kind and the miniature of its form.
#include "basedlg.h"
#include "postkit.h"

class CDocument;
class CFolder;
class CTreeHost;

// Names and descriptions take at most this many characters on "Ok".
inline constexpr int kPropertyTextLimit = 1000;

class CDialogFolderProp : public CBaseDialog {
 public:
  enum {
    IdIcon = 3792, IdName = 3784, IdDescription = 3783, IdCreated = 3782, IdLastAccess = 3785,
    IdContents = 3789, IdUndeletable = 3786, IdDesigner = 3791, IdAddressBook = 3788,
    IdOwners = 3787, kHelpContext = 58,
  };
  CDialogFolderProp(TWindow* parent, CFolder* folder, CTreeHost* tree);

  // "Документов 5,  из них не прочитано 2\r\nВложенных подпапок 3" and the like.
  static std::string ContentsText(int documents, int unread, int subFolders);

 protected:
  void SetupWindow() override;
  void CmOk() override;
  void CmUndeletable();
  void CmAddressBook();
  void CmDesigner();
  void CmHelp() { HelpWith(kHelpContext); }
  void EvPaint();
  void FillOwners();

  CFolder* Folder;
  PKAddress Addresses;
  CTreeHost* TreeWindow;
  TStatic* Icon;
  TEdit *Name, *Description;
  TStatic *Created, *LastAccess, *Contents;
  TCheckBox* Undeletable;
  TButton* Designer;
  TListBox* Owners;

  DECLARE_RESPONSE_TABLE(CDialogFolderProp);
};

class CDialogDocProp : public CBaseDialog {
 public:
  enum {
    IdPreview = 3840, IdName = 3834, IdAnnotation = 3833, IdCreated = 3832, IdAuthor = 3836,
    IdLastEdit = 3835, IdLastAccess = 3838, IdPages = 3837, IdDeadline = 3839, IdKind = 3842,
    IdRoute = 3843, kHelpContext = 57,
  };
  CDialogDocProp(TWindow* parent, CDocument* document, CTreeHost* tree);

 protected:
  void SetupWindow() override;
  void CmOk() override;
  void CmRoute();
  void CmHelp() { HelpWith(kHelpContext); }
  void EvPaint();
  void SetReadOnly();

  CDocument* Document;
  CTreeHost* TreeWindow;
  TStatic* Preview;
  TEdit *Name, *Annotation;
  TStatic *Created, *Author, *LastEdit, *LastAccess, *Pages, *Deadline, *Kind;
  TButton* Route;

  DECLARE_RESPONSE_TABLE(CDialogDocProp);
};
