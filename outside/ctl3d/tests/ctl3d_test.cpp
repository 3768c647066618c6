// One dialog template with and without the look, compared by its controls' edges on the
// screen, the library loaded by name as programs load it.
#include <gtest/gtest.h>

#include <vector>

#include "owlapp.h"
#include "owldialog.h"
#include "wintext.h"

namespace {

using TRegister = BOOL(WINAPI*)(HINSTANCE);
using TUnAuto = BOOL(WINAPI*)();
using TSubclassDlg = BOOL(WINAPI*)(HWND, WORD);

enum { IdEdit = 10, IdList = 11, IdCombo = 12 };

// A template with a borderless edit, list box and combo box.
class Template {
 public:
  // Writes the template in the order Windows reads it: header, menu, class, caption, font, then
  // the items. The 3 in the header must equal the number of Item calls.
  Template() {
    DLGTEMPLATE t{WS_POPUP | WS_VISIBLE | DS_SETFONT, 0, 3, 20, 20, 160, 90};
    Put(&t, sizeof t);
    Word(0), Word(0), Word(0);  // no menu, default class, no caption
    // DS_SETFONT makes Windows expect a point size and a face name here; without them it would
    // read the first item from the wrong place.
    Word(8);
    Text(L"MS Shell Dlg");
    Item(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 100, 14, IdEdit, 0x0081);
    Item(WS_CHILD | WS_VISIBLE, 10, 30, 100, 30, IdList, 0x0083);
    Item(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 64, 100, 60, IdCombo, 0x0085);
  }
  // Points into bytes_, so it is valid only while this Template lives. In Show the temporary lasts
  // until the creating call has returned.
  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()); }
  size_t Size() const { return bytes_.size(); }

 private:
  void Put(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    bytes_.insert(bytes_.end(), b, b + n);
  }
  void Word(WORD w) { Put(&w, 2); }
  // Two bytes per character, with the terminating zero counted in.
  void Text(const wchar_t* t) { Put(t, (wcslen(t) + 1) * 2); }
  // Each item must start on a multiple of four. The first starts at 52 and takes 26 bytes, so two
  // zeros take 78 to 80 before the second.
  void Align() { while (bytes_.size() % 4) bytes_.push_back(0); }
  void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD atom) {
    Align();
    DLGITEMTEMPLATE i{style, 0, x, y, cx, cy, id};
    Put(&i, sizeof i);
    // 0xFFFF announces a class given by atom instead of by name; then come an empty title and no
    // creation data.
    Word(0xFFFF), Word(atom), Word(0), Word(0);
  }
  std::vector<unsigned char> bytes_;
};

// A global because a dialog procedure is a plain function and cannot reach the fixture. SetUp
// fills it again for each test.
TSubclassDlg subclassOne = nullptr;
INT_PTR CALLBACK PlainProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }
INT_PTR CALLBACK OneProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  // Called while the dialog is being initialised, when its controls exist but it has not yet been
  // shown.
  if (message == WM_INITDIALOG) subclassOne(dialog, 0xFFFF);
  return message == WM_INITDIALOG;
}

struct Seen {
  bool edges[3];          // edit, list, combo have a sunken edge
  COLORREF corner;        // the edit's top left pixel on the screen
  bool operator==(const Seen& o) const {
    return edges[0] == o.edges[0] && edges[1] == o.edges[1] && edges[2] == o.edges[2] && corner == o.corner;
  }
};

// RDW_UPDATENOW has the painting done before this returns, so the pixel read below is of the
// finished frame.
Seen Look(HWND dialog) {
  ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Seen seen{};
  int i = 0;
  for (int id : {IdEdit, IdList, IdCombo})
    seen.edges[i++] = ::GetWindowLongPtrW(::GetDlgItem(dialog, id), GWL_EXSTYLE) & WS_EX_CLIENTEDGE;
  HWND edit = ::GetDlgItem(dialog, IdEdit);
  // The window's DC, not the client's: the edge lies outside the client area, and (0, 0) has to
  // mean the corner of the whole control.
  HDC dc = ::GetWindowDC(edit);
  seen.corner = ::GetPixel(dc, 0, 0);
  ::ReleaseDC(edit, dc);
  return seen;
}

// Creates, looks and destroys in one go, so a dialog of one look does not linger into the next
// comparison.
Seen Show(DLGPROC proc = PlainProc) {
  HWND dialog = ::CreateDialogIndirectParamW(::GetModuleHandleW(nullptr), Template().Get(), nullptr, proc, 0);
  EXPECT_NE(dialog, nullptr);
  Seen seen = Look(dialog);
  ::DestroyWindow(dialog);
  return seen;
}

class Ctl3d : public ::testing::Test {
 protected:
  void SetUp() override {
    // Loaded and freed around each test, and the entry points are fetched anew because addresses
    // from an earlier load need not hold.
    module = ::LoadLibraryW(L"CTL3DV2.DLL");
    ASSERT_NE(module, nullptr);
    reg = Proc<TRegister>("Ctl3dRegister");
    unreg = Proc<TRegister>("Ctl3dUnregister");
    autoSub = Proc<TRegister>("Ctl3dAutoSubclass");
    unAuto = Proc<TUnAuto>("Ctl3dUnAutoSubclass");
    subclassOne = Proc<TSubclassDlg>("Ctl3dSubclassDlg");
    ASSERT_TRUE(reg && unreg && autoSub && unAuto && subclassOne);
  }
  void TearDown() override { ::FreeLibrary(module); }
  template <class F>
  F Proc(const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
  }
  HMODULE module = nullptr;
  TRegister reg = nullptr, unreg = nullptr, autoSub = nullptr;
  TUnAuto unAuto = nullptr;
  HINSTANCE app = ::GetModuleHandleW(nullptr);
};

TEST_F(Ctl3d, AutomaticSubclassingGivesTheLookUntilUnregistered) {
  // The look without the library's help is the yardstick; the final comparison needs both the
  // edges and the corner colour to return to it.
  Seen plain = Show();
  EXPECT_FALSE(plain.edges[0] || plain.edges[1] || plain.edges[2]);
  EXPECT_FALSE(autoSub(app)) << "not registered yet";
  ASSERT_TRUE(reg(app));
  ASSERT_TRUE(autoSub(app));
  Seen look = Show();
  EXPECT_TRUE(look.edges[0] && look.edges[1] && look.edges[2]);
  EXPECT_NE(look.corner, plain.corner) << "the edit's corner is drawn sunken";
  EXPECT_EQ(look.corner, ::GetSysColor(COLOR_BTNSHADOW));
  // Unregistering also takes the thread's hook away, so no separate call of unAuto is needed here.
  ASSERT_TRUE(unreg(app));
  EXPECT_EQ(Show(), plain) << "later dialogs look plain again";
}

TEST_F(Ctl3d, OneDialogGetsTheLookWhenAskedAndAfterUnAutoSubclass) {
  Seen plain = Show();
  ASSERT_TRUE(reg(app));
  // Registered but without a hook, so the edges can only come from the call in OneProc.
  Seen one = Show(OneProc);
  EXPECT_TRUE(one.edges[0] && one.edges[1] && one.edges[2]);
  ASSERT_TRUE(autoSub(app));
  // The application is still registered here, which shows that removing the hook alone is enough
  // for plain dialogs.
  ASSERT_TRUE(unAuto());
  EXPECT_EQ(Show(), plain);
  unreg(app);
}

// The window class library's dialogs: set up with the look for one dialog when the
// library is on without automatic subclassing, by the hook when it is, plain when off.
Seen OwlDialog() {
  Template t;
  auto* dialog = new TDialog(nullptr, TResId(1));
  dialog->SetTemplate(t.Get(), t.Size());
  EXPECT_TRUE(dialog->Create());
  // Create has made the window by now, and Look needs its handle, so the window is destroyed only
  // after the measurement.
  Seen seen = Look(dialog->GetHandle());
  dialog->Destroy();
  delete dialog;
  return seen;
}

TEST(OwlCtl3d, DialogsOfTheApplication) {
  TApplication application("ctl3d");
  Seen plain = OwlDialog();
  // On without automatic subclassing: the dialog class has to ask for the look itself, dialog by
  // dialog.
  ASSERT_TRUE(application.EnableCtl3d(true));
  Seen one = OwlDialog();
  EXPECT_TRUE(one.edges[0] && one.edges[1] && one.edges[2]);
  EXPECT_NE(one.corner, plain.corner);
  ASSERT_TRUE(application.EnableCtl3dAutosubclass(true));
  Seen hooked = OwlDialog();
  // Compares the corner colour as well as the edges, so both ways must give the same picture.
  EXPECT_EQ(hooked, one);
  // Switching off must also end the automatic subclassing turned on above, or this last dialog
  // would still have edges.
  application.EnableCtl3d(false);
  EXPECT_EQ(OwlDialog(), plain);
}

}  // namespace
