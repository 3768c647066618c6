#pragma once
// The explorer's document pane: a paged document view over panekit's form canvas that
// shows and edits one document. It owns the document. The canvas's modified word tells
// whether the user changed it; Content saves the fields into the document first.
#include "vbaseformview.h"

class VDocInfo;

class CDocPane : public VPagedFormView {
 public:
  CDocPane(TWindow* parent, VDocInfo* document);
  ~CDocPane() override;  // deletes the document

  int ViewKind() override { return kViewDocument; }
  void SetFormCaption(const char*) override {}
  // Non-zero when the view may close; asked once, a closing view agrees after it.
  int CanDestroy(int unused);
  bool CanClose() override;
  // The save command: asks the explorer to store the document (UWM_SAVEDOCUMENT).
  void CmSaveDocument();
  int Modified() const;
  void ClearModified();
  VDocInfo* Content();
  VDocInfo* Document() const { return document; }

 protected:
  void SetupWindow() override;
  LRESULT EvTab(WPARAM, LPARAM);

 private:
  VDocInfo* document;
  bool agreed = false;

  DECLARE_RESPONSE_TABLE(CDocPane);
};
