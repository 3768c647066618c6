#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "owl.h"
#include "owl_test_util.h"

namespace {

// "Первый", "Второй", "Третий" and "Весна", "Лето" in code page 1251.
const char kFirst[] = "\xCF\xE5\xF0\xE2\xFB\xE9";
const char kSecond[] = "\xC2\xF2\xEE\xF0\xEE\xE9";
const char kThird[] = "\xD2\xF0\xE5\xF2\xE8\xE9";
const char kSpring[] = "\xC2\xE5\xF1\xED\xE0";
const char kSummer[] = "\xCB\xE5\xF2\xEE";
const char kTitle[] = "\xCF\xF0\xEE\xE5\xEA\xF2 \xB9" "5";  // "Проект №5"

// The dialog of template 200 with objects for its controls.
class TPropsDialog : public TDialog {
 public:
  TPropsDialog(TWindow* parent = nullptr, TResId id = 200) : TDialog(parent, id) {
    Name = new TEdit(this, 101, 40);
    List = new TListBox(this, 102);
    Combo = new TComboBox(this, 103);
    Urgent = new TCheckBox(this, 104);
    Left = new TRadioButton(this, 105);
    Right = new TRadioButton(this, 106);
  }
  TEdit* Name;
  TListBox* List;
  TComboBox* Combo;
  TCheckBox* Urgent;
  TRadioButton* Left;
  TRadioButton* Right;
  bool AutoOk = false;
  int Clicks105 = 0;
  // What the controls held when the dialog closed with OK.
  std::string NameOut, ListOut, ComboOut;
  uint UrgentOut = 0;

 protected:
  void SetupWindow() override {
    TDialog::SetupWindow();
    Name->SetText(kTitle);
    List->AddString(kSecond);
    List->AddString(kFirst);
    List->AddString(kThird);
    Combo->AddString(kSpring);
    Combo->AddString(kSummer);
    if (AutoOk) {
      List->SetSelString(kThird);
      Combo->SetSelIndex(Combo->FindExactString(kSummer));
      Urgent->Check();
      PostMessage(WM_COMMAND, IDOK);
    }
  }
  void CmOk() override {
    NameOut = Name->GetText();
    char buffer[64];
    List->GetSelString(buffer, sizeof buffer);
    ListOut = buffer;
    ComboOut = Combo->GetText();
    UrgentOut = Urgent->GetCheck();
    TDialog::CmOk();
  }
  void Radio105() { ++Clicks105; }
  DECLARE_RESPONSE_TABLE(TPropsDialog);
};

DEFINE_RESPONSE_TABLE1(TPropsDialog, TDialog)
  EV_COMMAND(105, Radio105),
END_RESPONSE_TABLE;

TEST(Dialog, ModalRunsFromTheTemplateAndReturnsTheResult) {
  TPropsDialog dlg;
  dlg.AutoOk = true;
  EXPECT_EQ(dlg.Execute(), IDOK);
  EXPECT_EQ(dlg.HWindow, nullptr);
  EXPECT_EQ(dlg.NameOut, kTitle);
  EXPECT_EQ(dlg.ListOut, kThird);
  EXPECT_EQ(dlg.ComboOut, kSummer);
  EXPECT_EQ(dlg.UrgentOut, uint(BST_CHECKED));
  // The same object runs again; its controls are bound anew.
  dlg.AutoOk = true;
  EXPECT_EQ(dlg.Execute(), IDOK);
}

TEST(Dialog, ModelessControlsReadAndSetRussianTexts) {
  auto* dlg = new TPropsDialog;
  ASSERT_TRUE(dlg->Create());
  ASSERT_TRUE(dlg->IsWindow());
  EXPECT_FALSE(dlg->IsModal());
  // The template's own Russian caption and label came through.
  EXPECT_EQ(dlg->GetWindowText(), "\xD1\xE2\xEE\xE9\xF1\xF2\xE2\xE0 \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xE0");
  EXPECT_EQ(dlg->GetDlgItemText(100), "\xCD\xE0\xE7\xE2\xE0\xED\xE8\xE5:");
  EXPECT_EQ(dlg->Name->GetText(), kTitle);

  // The list is sorted by the control (LBS_STANDARD): Второй, Первый, Третий.
  ASSERT_EQ(dlg->List->GetCount(), 3);
  EXPECT_EQ(dlg->List->GetString(0), kSecond);
  EXPECT_EQ(dlg->List->GetString(1), kFirst);
  EXPECT_EQ(dlg->List->FindExactString(kThird), 2);
  EXPECT_EQ(dlg->List->GetSelIndex(), -1);
  EXPECT_EQ(dlg->List->SetSelIndex(1), 1);
  EXPECT_EQ(dlg->List->GetSelIndex(), 1);
  EXPECT_EQ(dlg->List->DeleteString(0), 2);
  EXPECT_EQ(dlg->List->GetString(0), kFirst);
  dlg->List->ClearList();
  EXPECT_EQ(dlg->List->GetCount(), 0);

  ASSERT_EQ(dlg->Combo->GetCount(), 2);
  EXPECT_EQ(dlg->Combo->GetSelIndex(), -1);
  dlg->Combo->SetText(kSpring);  // a drop-down list: selects the item
  EXPECT_EQ(dlg->Combo->GetSelIndex(), 0);
  EXPECT_EQ(dlg->Combo->GetText(), kSpring);
  EXPECT_EQ(dlg->Combo->GetString(1), kSummer);

  EXPECT_EQ(dlg->Urgent->GetCheck(), uint(BST_UNCHECKED));
  dlg->Urgent->Toggle();
  EXPECT_EQ(::IsDlgButtonChecked(dlg->HWindow, 104), uint(BST_CHECKED));
  // A click on the radio button reaches the dialog's table as command 105 and checks it.
  dlg->Left->SendMessage(BM_CLICK);
  EXPECT_EQ(dlg->Clicks105, 1);
  EXPECT_EQ(dlg->Left->GetCheck(), uint(BST_CHECKED));

  // Edit text operations keep 1251 positions.
  dlg->Name->SetSelection(0, 6);
  EXPECT_EQ(dlg->Name->GetSelectedText(), "\xCF\xF0\xEE\xE5\xEA\xF2");
  dlg->Name->Insert(kSpring);
  EXPECT_EQ(dlg->Name->GetText(), std::string(kSpring) + " \xB9" "5");
  EXPECT_EQ(dlg->Name->Search(0, "\xB9"), 6);  // "№"
  EXPECT_EQ(dlg->Name->Search(0, "\xE2\xC5\xD1", false), 0);  // "вЕС" ignoring case
  EXPECT_EQ(dlg->Name->GetSelectedText(), "\xC2\xE5\xF1");
  EXPECT_EQ(dlg->Name->Search(0, "\xE2\xC5\xD1", true), -1);

  // Cancel closes a modeless dialog, which deletes itself.
  HWND h = dlg->HWindow;
  ::SendMessageW(h, WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(::IsWindow(h));
}

TEST(Dialog, MissingTemplateIsAVisibleFailure) {
  TPropsDialog modal(nullptr, 4242);
  EXPECT_EQ(modal.Execute(), -1);
  TPropsDialog modeless(nullptr, 4242);
  EXPECT_FALSE(modeless.Create());
  EXPECT_EQ(modeless.HWindow, nullptr);
}

// Whatever the ANSI code page, a dialog's controls draw Cyrillic letters, not boxes: with a
// TrueType face (template 200) and with a bitmap face (201), also when it opens again, and its
// edit takes lines of Russian and Latin text. The test runs under a Latin code page.
TEST(Dialog, ControlsDrawCyrillicLettersWhateverTheTemplatesFace) {
  // "size of rootfolder = 12\r\nдокументы занимают: 0\r\nпапки занимают: 12\r\n"
  const char kLines[] =
      "size of rootfolder = 12\r\n\xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xFB \xE7\xE0\xED\xE8\xEC\xE0\xFE\xF2: 0\r\n"
      "\xEF\xE0\xEF\xEA\xE8 \xE7\xE0\xED\xE8\xEC\xE0\xFE\xF2: 12\r\n";
  for (int id : {200, 201, 201}) {
    SCOPED_TRACE(id);
    auto* dlg = new TDialog(nullptr, id);
    ASSERT_TRUE(dlg->Create());
    HWND label = ::GetDlgItem(dlg->HWindow, 100);
    HFONT font = reinterpret_cast<HFONT>(::SendMessageW(label, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    HDC dc = ::GetDC(label);
    HGDIOBJ old = ::SelectObject(dc, font);
    const wchar_t letters[] = L"\x0414\x0436\x044F";  // "Джя"
    WORD glyphs[3] = {};
    ::GetGlyphIndicesW(dc, letters, 3, glyphs, GGI_MARK_NONEXISTING_GLYPHS);
    ::SelectObject(dc, old);
    ::ReleaseDC(label, dc);
    for (WORD glyph : glyphs) EXPECT_NE(glyph, 0xFFFF);
    if (id == 201) {  // a multi-line edit
      dlg->SetDlgItemText(101, kLines);
      EXPECT_EQ(dlg->GetDlgItemText(101), kLines);
    }
    ::SendMessageW(dlg->HWindow, WM_COMMAND, IDCANCEL, 0);  // a modeless dialog deletes itself
  }
}

class TAnswerInput : public TInputDialog {
 public:
  using TInputDialog::TInputDialog;
  std::string Typed;
  std::string PromptSeen;

 protected:
  void SetupWindow() override {
    TInputDialog::SetupWindow();
    PromptSeen = GetDlgItemText(IDC_PROMPT);
    PostMessage(WM_USER + 1);  // after the buffer went into the edit
  }
  LRESULT Type(WPARAM, LPARAM) {
    Preset = GetDlgItemText(IDC_INPUT);
    SetDlgItemText(IDC_INPUT, Typed.c_str());
    PostMessage(WM_COMMAND, IDOK);
    return 0;
  }

 public:
  std::string Preset;
  DECLARE_RESPONSE_TABLE(TAnswerInput);
};

DEFINE_RESPONSE_TABLE1(TAnswerInput, TInputDialog)
  EV_MESSAGE(WM_USER + 1, Type),
END_RESPONSE_TABLE;

TEST(Dialog, InputDialogCopiesTheTextBackWithinTheBuffer) {
  char buffer[6] = "12";
  TAnswerInput dlg(nullptr, "Select page", "Page:", buffer, sizeof buffer);
  dlg.Typed = "\xD1\xF2\xF0\xE0\xED\xE8\xF6\xE0";  // "Страница", longer than the buffer
  EXPECT_EQ(dlg.Execute(), IDOK);
  EXPECT_EQ(dlg.PromptSeen, "Page:");
  EXPECT_EQ(dlg.Preset, "12");
  EXPECT_STREQ(buffer, "\xD1\xF2\xF0\xE0\xED");  // cut to the buffer, terminated
}

// Data in and out through a transfer buffer: the edit's text, then the check box's state.
#pragma pack(push, 1)
struct TPropsBuffer {
  char Name[40];
  uint16 Urgent;
};
#pragma pack(pop)

class TTransferDialog : public TDialog {
 public:
  TTransferDialog(TPropsBuffer* buffer) : TDialog(nullptr, 200) {
    new TEdit(this, 101, sizeof buffer->Name);
    Urgent = new TCheckBox(this, 104);
    SetTransferBuffer(buffer);
  }
  TCheckBox* Urgent;
  std::string NameSeen;
  uint UrgentSeen = 99;
  int StaticColours = 0;

 protected:
  void SetupWindow() override {
    TDialog::SetupWindow();
    PostMessage(WM_USER + 2);  // after the buffer went in
  }
  LRESULT Act(WPARAM, LPARAM) {
    NameSeen = GetDlgItemText(101);
    UrgentSeen = Urgent->GetCheck();
    SetDlgItemText(101, "\xCD\xEE\xE2\xEE\xE5");  // "Новое"
    Urgent->Uncheck();
    Show(SW_SHOW);  // the dialog manager shows it only once its queue is idle
    ::RedrawWindow(HWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PostMessage(WM_COMMAND, IDOK);
    return 0;
  }
  HBRUSH EvCtlColor(HDC dc, HWND child, uint ctlType) {
    if (ctlType == CTLCOLOR_STATIC && ::GetDlgCtrlID(child) == 100) ++StaticColours;
    return TDialog::EvCtlColor(dc, child, ctlType);
  }
  DECLARE_RESPONSE_TABLE(TTransferDialog);
};

DEFINE_RESPONSE_TABLE1(TTransferDialog, TDialog)
  EV_MESSAGE(WM_USER + 2, Act),
  EV_WM_CTLCOLOR,
END_RESPONSE_TABLE;

TEST(Dialog, TransferBufferFillsAndReadsTheControls) {
  TPropsBuffer buffer{};
  std::strcpy(buffer.Name, kTitle);
  buffer.Urgent = BST_CHECKED;
  TTransferDialog dlg(&buffer);
  EXPECT_EQ(dlg.Execute(), IDOK);
  EXPECT_EQ(dlg.NameSeen, kTitle);
  EXPECT_EQ(dlg.UrgentSeen, uint(BST_CHECKED));
  EXPECT_STREQ(buffer.Name, "\xCD\xEE\xE2\xEE\xE5");
  EXPECT_EQ(buffer.Urgent, BST_UNCHECKED);
  EXPECT_GE(dlg.StaticColours, 1);  // the colour messages reach the dialog's table as one entry
}


TEST(Dialog, ModelessDialogKeysGoThroughTheApplicationLoop) {
  TApplication app("keys");
  auto* dlg = new TPropsDialog;
  ASSERT_TRUE(dlg->Create());
  dlg->Show(SW_SHOW);
  ::SetActiveWindow(dlg->HWindow);
  dlg->Name->SetFocus();
  ASSERT_EQ(::GetFocus(), dlg->Name->HWindow);
  // Tab is a dialog key: the loop hands it to the dialog, which moves the focus on.
  ::PostMessageW(dlg->Name->HWindow, WM_KEYDOWN, VK_TAB, 0x000F0001);
  EXPECT_TRUE(app.PumpWaitingMessages());
  HWND focus = ::GetFocus();
  EXPECT_NE(focus, dlg->Name->HWindow);
  EXPECT_TRUE(::IsChild(dlg->HWindow, focus));
  EXPECT_EQ(dlg->Name->GetText(), kTitle);  // no tab character typed into the edit
  delete dlg;
}

}  // namespace
