#pragma once
// The system's common dialogs: file open and save, font, colour, find and replace,
// print and printer set-up. Each takes its settings from a TData record and gives the
// user's choice back in it; texts are 1251. Execute answers IDOK or IDCANCEL; a failure
// of the dialog itself answers IDCANCEL with the reason in Data.Error
// (CommDlgExtendedError).
#include "owlcontrol.h"
#include "owldialog.h"

class OWL_API TCommonDialog : public TDialog {
 public:
  TCommonDialog(TWindow* parent, const char* title = nullptr, TModule* module = nullptr);
  int Execute() override;

 protected:
  virtual int DoExecute() = 0;
  HWND OwnerWindow() const;
};

class OWL_API TOpenSaveDialog : public TCommonDialog {
 public:
  class OWL_API TData {
   public:
    // The filter is pairs of a description and patterns, each ended by '|':
    // "Формы (*.frm)|*.frm|Все файлы (*.*)|*.*|".
    TData(uint32 flags = 0, const char* filter = nullptr, char* customFilter = nullptr,
          const char* initialDir = nullptr, const char* defExt = nullptr, int maxPath = 0,
          int filterIndex = 0);
    ~TData();
    TData(const TData&) = delete;
    TData& operator=(const TData&) = delete;
    void SetFilter(const char* filter);

    uint32 Flags;
    uint32 Error = 0;
    char* FileName;  // in: the proposed name; out: the chosen path (MaxPath bytes)
    std::string Filter;
    char* CustomFilter;
    int FilterIndex;
    std::string InitialDir;
    std::string DefExt;
    int MaxPath;
  };
  TOpenSaveDialog(TWindow* parent, TData& data, TResId templateId = TResId(),
                  const char* title = nullptr, TModule* module = nullptr);
  TData& Data;
  bool GetFileTitle(char* title, int maxChars) const;  // the file part of FileName

 protected:
  int Run(bool save);
};

class OWL_API TFileOpenDialog : public TOpenSaveDialog {
 public:
  using TOpenSaveDialog::TOpenSaveDialog;

 protected:
  int DoExecute() override { return Run(false); }
};

class OWL_API TFileSaveDialog : public TOpenSaveDialog {
 public:
  using TOpenSaveDialog::TOpenSaveDialog;

 protected:
  int DoExecute() override { return Run(true); }
};

class OWL_API TChooseFontDialog : public TCommonDialog {
 public:
  class OWL_API TData {
   public:
    TData(uint32 flags = 0, bool allocStyle = false);
    uint32 Flags;
    uint32 Error = 0;
    HDC DC = nullptr;
    LOGFONTA LogFont;   // face name in 1251
    int PointSize = 0;  // tenths of a point, as the system gives it
    TColor Color;
    std::string Style;
    uint16 FontType = 0;
    int SizeMin = 0;
    int SizeMax = 0;
  };
  TChooseFontDialog(TWindow* parent, TData& data, TResId templateId = TResId(),
                    const char* title = nullptr, TModule* module = nullptr);
  TData& Data;

 protected:
  int DoExecute() override;
};

class OWL_API TChooseColorDialog : public TCommonDialog {
 public:
  class OWL_API TData {
   public:
    TData(uint32 flags = 0, TColor color = TColor(0), TColor* customColors = nullptr);
    uint32 Flags;
    uint32 Error = 0;
    TColor Color;
    TColor* CustColors;  // 16 colours kept between runs, or 0
  };
  TChooseColorDialog(TWindow* parent, TData& data, TResId templateId = TResId(),
                     const char* title = nullptr, TModule* module = nullptr);
  TData& Data;

 protected:
  int DoExecute() override;
};

// Modeless: Create shows it; the owner receives the registered message "commdlg_FindReplace"
// (OwlFindMessage) for each action and calls UpdateData to read the settings.
class OWL_API TFindReplaceDialog : public TCommonDialog {
 public:
  class OWL_API TData {
   public:
    TData(uint32 flags = FR_DOWN, int buffSize = 128);
    uint32 Flags;
    uint32 Error = 0;
    std::string FindWhat;
    std::string ReplaceWith;
    int BuffSize;
  };
  TFindReplaceDialog(TWindow* parent, TData& data, bool replace, TResId templateId = TResId(),
                     const char* title = nullptr, TModule* module = nullptr);
  ~TFindReplaceDialog() override;
  bool Create() override;
  // Copies the dialog's current state into Data (from the find message's parameter).
  void UpdateData(LPARAM findReplace = 0);
  bool IsTerminating() const { return (Data.Flags & FR_DIALOGTERM) != 0; }
  TData& Data;

 protected:
  int DoExecute() override { return Create() ? IDOK : IDCANCEL; }
  void CmOk() override { DefaultProcessing(); }
  void CmCancel() override { DefaultProcessing(); }

 private:
  bool Replace;
  FINDREPLACEW Fr{};
  std::wstring FindBuffer, ReplaceBuffer;
};

class OWL_API TFindDialog : public TFindReplaceDialog {
 public:
  TFindDialog(TWindow* parent, TData& data, TResId templateId = TResId(), const char* title = nullptr,
              TModule* module = nullptr)
      : TFindReplaceDialog(parent, data, false, templateId, title, module) {}
};

class OWL_API TReplaceDialog : public TFindReplaceDialog {
 public:
  TReplaceDialog(TWindow* parent, TData& data, TResId templateId = TResId(), const char* title = nullptr,
                 TModule* module = nullptr)
      : TFindReplaceDialog(parent, data, true, templateId, title, module) {}
};

// The registered message of find and replace dialogs.
OWL_API uint OwlFindMessage();

// Print and printer set-up (PD_PRINTSETUP) dialogs.
class OWL_API TPrintDialog : public TCommonDialog {
 public:
  class OWL_API TData {
   public:
    TData();
    ~TData();
    TData(const TData&) = delete;
    TData& operator=(const TData&) = delete;
    uint32 Flags = PD_ALLPAGES;
    uint32 Error = 0;
    int FromPage = -1, ToPage = -1, MinPage = -1, MaxPage = -1, Copies = 1;
    // The chosen printer (1251), empty before a successful run.
    std::string GetDriverName() const;
    std::string GetDeviceName() const;
    std::string GetOutputName() const;
    const DEVMODEW* GetDevMode() const;
    // Replace the printer: the device mode is copied whole (its driver bytes included);
    // 0 clears it.
    void SetDevMode(const DEVMODEW* devMode);
    void SetDevNames(const char* driver, const char* device, const char* output);
    // The context made for PD_RETURNDC; the caller deletes it.
    HDC TransferDC();
    HGLOBAL HDevMode = nullptr;
    HGLOBAL HDevNames = nullptr;
    HDC HDc = nullptr;
  };
  TPrintDialog(TWindow* parent, TData& data, TResId printTemplateId = TResId(),
               TResId setupTemplateId = TResId(), const char* title = nullptr, TModule* module = nullptr);
  TData& Data;

 protected:
  int DoExecute() override;
};

// An edit control with the find and replace commands (CM_EDITFIND, CM_EDITREPLACE,
// CM_EDITFINDNEXT) through the system's find and replace dialogs.
class OWL_API TEditSearch : public TEdit {
 public:
  TEditSearch(TWindow* parent, int id, const char* text, int x, int y, int w, int h,
              TModule* module = nullptr);
  TEditSearch(TWindow* parent, int resourceId, TModule* module = nullptr);
  ~TEditSearch() override;
  // One search (or replacement) with the current settings; false when not found.
  virtual bool DoSearch();
  TFindReplaceDialog::TData SearchData;
  TFindReplaceDialog* SearchDialog = nullptr;  // while one is open
  int LastFound = -1;

 protected:
  void CmEditFind();
  void CmEditReplace();
  void CmEditFindNext();
  void CeEditFindNext(TCommandEnabler& ce);
  LRESULT EvFindMsg(WPARAM, LPARAM lParam);
  LRESULT EvDeleteDialog(WPARAM, LPARAM lParam);
  void CleanupWindow() override;
  DECLARE_RESPONSE_TABLE(TEditSearch);
};
