#pragma once
// Dialogs from templates (resources of a module, or built in memory), modal or modeless.
// Control objects made with a dialog item id are bound to those items when the dialog
// is set up.
#include "owlwindow.h"

class OWL_API TDialog : virtual public TWindow {
 public:
  TDialog(TWindow* parent, TResId resId, TModule* module = nullptr);
  ~TDialog() override;

  // Runs modally: answers the value given to CloseWindow or Destroy, or -1 when the
  // dialog cannot be made (a missing template).
  virtual int Execute();
  // Makes it modeless; false when it cannot be made.
  bool Create() override;
  void Destroy(int retVal = 0) override;
  // CanClose, data out, then closes; a modeless dialog object then deletes itself.
  void CloseWindow(int retVal = IDCANCEL) override;
  bool PreProcessMsg(MSG& msg) override;
  bool IsModal() const { return IsFlagSet(wfModalWindow); }
  TResId GetResId() const { return ResId; }
  // A template in memory (DLGTEMPLATE, DWORD-aligned) used in place of the resource;
  // the dialog keeps its own copy.
  void SetTemplate(const void* dlgTemplate, size_t size);

  virtual void CmOk();      // CloseWindow(IDOK)
  virtual void CmCancel();  // Destroy(IDCANCEL): no data out

 protected:
  TDialog();
  void Init(TResId resId);
  void SetupWindow() override;
  virtual bool EvInitDialog(HWND hWndFocus);  // true: the dialog manager sets the focus
  void EvClose();

  TResId ResId;
  std::string MemTemplate;
  friend INT_PTR CALLBACK OwlDlgProc(HWND, UINT, WPARAM, LPARAM);

  DECLARE_RESPONSE_TABLE(TDialog);
};

INT_PTR CALLBACK OwlDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

class TEdit;
class TStatic;

// Asks for one line of text: a title, a prompt and an edit preset from the buffer;
// OK copies the text (1251, cut to bufferSize - 1) back to the buffer.
class OWL_API TInputDialog : public TDialog {
 public:
  TInputDialog(TWindow* parent, const char* title, const char* prompt, char* buffer,
               int bufferSize, TModule* module = nullptr);
  ~TInputDialog() override;
  char* GetBuffer() const { return Buffer; }
  int GetBufferSize() const { return BufferSize; }
  void TransferData(TTransferDirection direction) override;

  enum { IDC_PROMPT = 4091, IDC_INPUT = 4092 };

 protected:
  void SetupWindow() override;

 private:
  std::string Prompt;
  char* Buffer;
  int BufferSize;
};
