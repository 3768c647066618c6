// Runs setup.exe as a child process on a diskette folder and an installed folder of the
// test, answers its dialogs and boxes as a user would, and checks the installed files.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "setup_fixture.h"

namespace {

// Written out in full, so a changed caption or message in the updater makes the tests fail:
// windows are found by their exact caption.
constexpr wchar_t kDialogCaption[] = L"Обновление-2000 для Q7:Папирикса 1.7";
constexpr wchar_t kDone[] = L"Обновление-2000 программы Q7:Папирикс версии 1.7 произведено !";
constexpr wchar_t kDamaged[] = L"Произошел сбой при копировании файлов. Вероятно у Вас повреждена дискета.";

// WM_GETTEXT, since GetWindowText does not ask the controls of another process.
std::wstring TextOf(HWND window) {
  // The extra character holds the terminator; the second call answers the length without it, and
  // the resize cuts it off.
  std::wstring text(::SendMessageW(window, WM_GETTEXTLENGTH, 0, 0) + 1, L'\0');
  text.resize(::SendMessageW(window, WM_GETTEXT, text.size(), LPARAM(text.data())));
  return text;
}

// #32770 is the system's window class for dialogs and message boxes. The search lasts up to 400
// times 50 ms, about 20 seconds, and passes over a window that is not shown yet.
HWND WaitForWindow(const wchar_t* caption) {
  for (int tries = 0; tries < 400; ++tries) {
    HWND w = ::FindWindowW(L"#32770", caption);
    if (w && ::IsWindowVisible(w)) return w;
    ::Sleep(50);
  }
  return nullptr;
}

// Posted, not sent: the handler may open a message box, and a send would wait until that box
// closed, while this test is the one that has to answer it.
void Press(HWND dialog, int id) { ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// Reads the box of that caption and presses its OK; empty when none came.
std::wstring AnswerBox(const wchar_t* caption) {
  HWND box = WaitForWindow(caption);
  if (!box) return L"<no box>";
  // 0xFFFF is the id of the text in a system message box. It is read before OK is pressed, because
  // the box is gone afterwards.
  std::wstring text = TextOf(::GetDlgItem(box, 0xFFFF));
  Press(box, IDOK);
  return text;
}

// Prepares folders, the installed folder's entry in the user's profile and a loader file, then
// drives one child process at a time. The profile entry is real user state, so the constructor
// saves it and the destructor puts it back.
class SetupRun : public ::testing::Test, public DisketteFixture {
 protected:
  SetupRun() : DisketteFixture(L"run") {
    wchar_t old[1024];
    // The default is a single character 1. Getting back exactly that means the entry did not
    // exist, which is different from an entry that is empty.
    HadSetting = ::GetProfileStringW(L"Q7WMail", L"Q7SCRIBANT", L"\x01", old, 1024) != 1 || old[0] != 1;
    OldSetting = old;
    SetSetting(Inst.c_str());
    // The updater refuses a folder without this file, so every test starts from an acceptable one.
    WriteBytes(Inst + L"loader.exe", "the loader");
  }
  ~SetupRun() override {
    // Process is still set only when a test ended early or the program hung. Ending it here keeps
    // its windows from being found by the next test.
    if (Process) {
      ::TerminateProcess(Process, 1);
      ::CloseHandle(Process);
    }
    // Writing null deletes the entry, which restores the state of a machine that had none.
    SetSetting(HadSetting ? OldSetting.c_str() : nullptr);
  }
  static void SetSetting(const wchar_t* value) { ::WriteProfileStringW(L"Q7WMail", L"Q7SCRIBANT", value); }

  void Start() {
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    // setup.exe is expected in the same folder as the test program.
    std::wstring exe = FolderOf(self) + L"setup.exe";
    // Without its closing backslash, which would escape the quote.
    std::wstring line = L"\"" + exe + L"\" \"" + Disk.substr(0, Disk.size() - 1) + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into the command line, so it gets the string's own buffer. If this
    // fails, Process stays null and the wait for a window runs out.
    ASSERT_TRUE(::CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    ::CloseHandle(pi.hThread);
    Process = pi.hProcess;
  }
  // The exit code, or -1 when the program did not end.
  int Finish() {
    // On a timeout the handle is kept, so the destructor can still end the process.
    if (::WaitForSingleObject(Process, 20000) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    ::GetExitCodeProcess(Process, &code);
    ::CloseHandle(Process);
    // Tells the destructor that there is nothing left to end or close.
    Process = nullptr;
    return int(code);
  }
  // Starts the updater and waits for its folder dialog.
  HWND StartToDialog() {
    Start();
    // Null when the dialog did not appear in time; callers must check before they use it.
    return WaitForWindow(kDialogCaption);
  }
  static std::wstring FolderField(HWND dialog) { return TextOf(::GetDlgItem(dialog, 105)); }
  static void TypeFolder(HWND dialog, const std::wstring& text) {
    ::SendMessageW(::GetDlgItem(dialog, 105), WM_SETTEXT, 0, LPARAM(text.c_str()));
  }

  // Keeps the closing backslash. For a path without one, npos + 1 is 0 and the answer is empty.
  static std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\') + 1); }

  HANDLE Process = nullptr;
  bool HadSetting = false;
  std::wstring OldSetting;
};

TEST_F(SetupRun, UpdatesTheInstalledFilesFromTheDiskette) {
  std::string help = Sample("help text ", 9000);
  for (const wchar_t* name : {L"KD.EXE", L"Справка.hlp", L"OTHER.DLL", L"setup.exe", L"HIDDEN.DLL"})
    WriteBytes(Inst + name, "old");
  WriteBytes(Disk + L"KD.EXE", "new program");
  WriteBytes(Disk + L"Справка.hl_", LzCompress(help, 'p'));
  WriteBytes(Disk + L"NEW.DLL", "not installed");
  WriteBytes(Disk + L"setup.exe", "the updater itself");
  WriteBytes(Disk + L"HIDDEN.DLL", "hidden");
  ::SetFileAttributesW((Disk + L"HIDDEN.DLL").c_str(), FILE_ATTRIBUTE_HIDDEN);
  // Starts from the folder as it is and changes two entries, so the final comparison also proves
  // that the rest stayed: OTHER.DLL is not on the diskette, setup.exe and the hidden file are
  // passed over, and NEW.DLL is not added.
  auto expected = FolderContents(Inst);
  expected[L"KD.EXE"] = "new program";
  expected[L"Справка.hlp"] = help;

  HWND dialog = StartToDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(FolderField(dialog), Inst);
  Press(dialog, IDOK);
  EXPECT_EQ(AnswerBox(L"Все в порядке !"), kDone);
  EXPECT_EQ(Finish(), 0);
  EXPECT_EQ(FolderContents(Inst), expected);
}

TEST_F(SetupRun, AFolderWithoutTheLoaderIsRefusedAndCancelCopiesNothing) {
  WriteBytes(Inst + L"KD.EXE", "old");
  WriteBytes(Disk + L"KD.EXE", "new");
  auto before = FolderContents(Inst);
  HWND dialog = StartToDialog();
  ASSERT_NE(dialog, nullptr);
  // The diskette folder exists but holds no loader.exe, which makes it a valid path with the wrong
  // contents.
  TypeFolder(dialog, Disk);
  Press(dialog, IDOK);
  std::wstring warning = AnswerBox(L"Внимание");
  // Only the first 38 characters, the length of this beginning, are compared; the rest of the
  // message is left open.
  EXPECT_EQ(warning.substr(0, 38), L"В выбранной Вами директории не найдена");
  ::Sleep(200);
  EXPECT_TRUE(::IsWindowVisible(dialog));  // the dialog stays open
  Press(dialog, IDCANCEL);
  EXPECT_EQ(Finish(), 0);
  EXPECT_EQ(FolderContents(Inst), before);
}

TEST_F(SetupRun, ATypedFolderIsUpperCasedAndGetsItsBackslash) {
  WriteBytes(Inst + L"KD.EXE", "old");
  WriteBytes(Disk + L"KD.EXE", "new");
  SetSetting(nullptr);
  HWND dialog = StartToDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(FolderField(dialog), L"C:\\PAPYRIX\\");  // no setting
  // Removes the backslash and the capitals. Windows finds the folder in either case, so the copied
  // file shows that the typed text led to the right place.
  std::wstring typed = Inst.substr(0, Inst.size() - 1);
  std::transform(typed.begin(), typed.end(), typed.begin(), ::towlower);
  TypeFolder(dialog, typed);
  Press(dialog, IDOK);
  EXPECT_EQ(AnswerBox(L"Все в порядке !"), kDone);
  EXPECT_EQ(Finish(), 0);
  EXPECT_EQ(ReadBytes(Inst + L"KD.EXE"), "new");
}

TEST_F(SetupRun, ARunningClientIsRefused) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  // The updater looks for a running client by window class alone, so a hidden window with this
  // class name is enough. It must be a top-level window, since FindWindow does not search
  // children.
  wc.lpszClassName = L"Q7Papyrix";
  ::RegisterClassW(&wc);
  HWND client = ::CreateWindowW(L"Q7Papyrix", L"client", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                wc.hInstance, nullptr);
  ASSERT_NE(client, nullptr);
  WriteBytes(Inst + L"KD.EXE", "old");
  WriteBytes(Disk + L"KD.EXE", "new");
  // Not StartToDialog, which would wait its full time for a dialog that never comes.
  Start();
  EXPECT_EQ(AnswerBox(L"Ошибка !"),
            L"При запущенной программе Q7:Папирикс обновление не может быть произведено. "
            L"Закройте программу Q7:Папирикс и произведите обновление.");
  // The refusal also ends with exit code 0; only the box tells it from a successful run.
  EXPECT_EQ(Finish(), 0);
  ::DestroyWindow(client);
  EXPECT_EQ(ReadBytes(Inst + L"KD.EXE"), "old");
}

TEST_F(SetupRun, NoInstalledFileEndsWithTheDisketteBox) {
  // The one file on the diskette has no installed counterpart, so there is nothing to update, and
  // that is reported as a damaged diskette.
  WriteBytes(Disk + L"NEW.DLL", "not installed");
  HWND dialog = StartToDialog();
  ASSERT_NE(dialog, nullptr);
  Press(dialog, IDOK);
  EXPECT_EQ(AnswerBox(L"Неудача !"), kDamaged);
  EXPECT_EQ(Finish(), 0);
  EXPECT_EQ(FolderContents(Inst).count(L"NEW.DLL"), 0u);
}

TEST_F(SetupRun, AnEmptyLastFileStillSucceeds) {
  WriteBytes(Inst + L"EMPTY.INI", "old settings");
  // A copy of zero bytes must count as a copied file and not as a failure or as nothing done.
  WriteBytes(Disk + L"EMPTY.INI", "");
  HWND dialog = StartToDialog();
  ASSERT_NE(dialog, nullptr);
  Press(dialog, IDOK);
  EXPECT_EQ(AnswerBox(L"Все в порядке !"), kDone);
  EXPECT_EQ(Finish(), 0);
  EXPECT_EQ(ReadBytes(Inst + L"EMPTY.INI"), "");
}

TEST_F(SetupRun, ACopyFailureNamesTheFileAndChangesNothing) {
  WriteBytes(Inst + L"A.EXE", "old a");
  WriteBytes(Inst + L"B.HLP", "old b");
  WriteBytes(Disk + L"A.EXE", "new a");
  std::string cut = LzCompress(Sample("b", 4000), 'P');
  // Half of the data still holds the whole header, so the file is taken as compressed with 4000
  // bytes to expand, and then its codes run out.
  WriteBytes(Disk + L"B.HL_", cut.substr(0, cut.size() / 2));
  auto before = FolderContents(Inst);
  HWND dialog = StartToDialog();
  ASSERT_NE(dialog, nullptr);
  Press(dialog, IDOK);
  std::wstring accepted = Inst;  // the folder as the dialog accepted it: upper-cased
  ::CharUpperBuffW(accepted.data(), DWORD(accepted.size()));
  EXPECT_EQ(AnswerBox(L"Неудача !"), L"Произошел сбой при копировании файла: " + accepted +
                                          L"B.HLP. Ошибка: -3. Возможно, файл занят другой программой. "
                                          L"Перезагрузите Windows и попробуйте сделать обновление еще раз.");
  EXPECT_EQ(Finish(), 0);
  // A.EXE must keep its old bytes too, although its own source is intact: one bad file stops the
  // whole update.
  EXPECT_EQ(FolderContents(Inst), before);
}

TEST_F(SetupRun, BrowsingTakesTheFolderOfTheChosenLoader) {
  // The field starts with the diskette folder, so finding the installed folder there later can
  // only come from browsing.
  SetSetting(Disk.c_str());
  HWND dialog = StartToDialog();
  ASSERT_NE(dialog, nullptr);
  Press(dialog, 106);
  HWND open = WaitForWindow(L"Укажите путь к файлу LOADER.EXE");
  ASSERT_NE(open, nullptr);
  HWND name = ::GetDlgItem(open, 0x47C);  // the file name box of the system's dialog
  // Depending on its form, the system's dialog has a combo box or a plain edit for the name, under
  // different ids.
  if (!name) name = ::GetDlgItem(open, 0x480);
  ASSERT_NE(name, nullptr);
  ::SendMessageW(name, WM_SETTEXT, 0, LPARAM((Inst + L"loader.exe").c_str()));
  Press(open, IDOK);
  // Waits up to 5 seconds for the file dialog to close, since the field can change only after the
  // choice has been handed back.
  for (int tries = 0; tries < 100 && ::IsWindow(open); ++tries) ::Sleep(50);
  // Compared without regard to case, because the path may come back in other letter case.
  EXPECT_EQ(::CompareStringOrdinal(FolderField(dialog).c_str(), -1, Inst.c_str(), -1, TRUE), CSTR_EQUAL)
      << FolderField(dialog).size();
  Press(dialog, IDCANCEL);
  EXPECT_EQ(Finish(), 0);
}

}  // namespace
