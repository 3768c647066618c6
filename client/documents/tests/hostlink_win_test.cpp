// The connection to the mail host under Wine: the running mail program asked, the real
// mail program started from the settings keys, the connect-now dialog in each mode, and the
// three boxes for settings that are missing, relative, too long or name no program. WIN.INI
// is a file of the test's own: the prefix's is read by every test running beside it, and a
// "MailINI" there would start their mail sessions.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "doctexts.h"
#include "fakeplatform.h"
#include "hostlink.h"
#include "kdbuild.h"
#include "wintext.h"

namespace {

// What the boxes and dialogs of this thread showed, each answered with the button.
struct Seen {
  std::string caption, text;
};
std::vector<Seen> seen;
int button = IDOK;
UINT_PTR answering = 0;

// Until StopAnswering.
void AnswerEverything() {
  seen.clear();
  answering = ::SetTimer(nullptr, 0, 40, [](HWND, UINT, UINT_PTR, DWORD) {
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND h, LPARAM) -> BOOL {
          wchar_t cls[16] = {};
          ::GetClassNameW(h, cls, 16);
          if (std::wstring(cls) != L"#32770" || !::IsWindowVisible(h) || !::IsWindowEnabled(h))
            return TRUE;
          HWND view = ::FindWindowExW(h, nullptr, L"NotekitMarkupView", nullptr);
          const int id = view ? IDOK : button;
          if (!::GetDlgItem(h, id)) return TRUE;  // the please-wait window
          seen.push_back({win::GetText(h), view ? win::GetText(view) : std::string()});
          ::PostMessageW(h, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(::GetDlgItem(h, id)));
          return FALSE;
        },
        0);
  });
}
void StopAnswering() { ::KillTimer(nullptr, answering); }

// The box text as its view shows it, without the mark-up.
std::string Plain(std::string text) {
  for (const char* mark : {"{b}", "{n}"})
    for (size_t at; (at = text.find(mark)) != std::string::npos;) text.erase(at, 3);
  return text;
}

std::string Here() {
  wchar_t path[MAX_PATH] = {};
  ::GetCurrentDirectoryW(MAX_PATH, path);
  return win::Narrow(path);
}

// A window of the class that counts the messages of that number.
struct Listener {
  Listener(const wchar_t* cls, UINT message) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      auto* self = reinterpret_cast<Listener*>(::GetWindowLongPtrW(h, GWLP_USERDATA));
      if (self && m == self->message) ++self->count;
      return ::DefWindowProcW(h, m, w, l);
    };
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = cls;
    ::RegisterClassW(&wc);
    window = ::CreateWindowW(cls, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                             wc.hInstance, nullptr);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(this));
    this->message = message;
  }
  ~Listener() { ::DestroyWindow(window); }
  // Pumps messages until one arrived or the time is up.
  bool Wait(DWORD ms) {
    const DWORD end = ::GetTickCount() + ms;
    while (!count && ::GetTickCount() < end) {
      MSG msg;
      while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
      ::Sleep(20);
    }
    return count > 0;
  }
  HWND window;
  UINT message;
  int count = 0;
};

}  // namespace

class HostLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetClientBuild(KDBuild::Remote);
    std::filesystem::remove_all("hostwork");
    std::filesystem::create_directories("hostwork/settings");
    std::filesystem::create_directories("hostwork/Mail Prog");
    mail.winIni = Here() + "\\hostwork\\win.ini";
    button = IDOK;
    AnswerEverything();
  }
  void TearDown() override {
    StopAnswering();
    std::filesystem::remove_all("hostwork");
  }
  void SetMailIni(const std::string& value) {
    ::WritePrivateProfileStringW(L"Q7WMail", L"MailINI", win::Wide(value).c_str(),
                                 win::Wide(mail.winIni).c_str());
  }
  static void SetExeMailDir(const std::string& value) {
    const std::wstring file = win::Wide(Here() + "\\hostwork\\settings\\q7wmail.ini");
    ::WritePrivateProfileStringW(L"Q7WMail", L"ExeMailDir", win::Wide(value).c_str(), file.c_str());
  }
  q7test::FakePlatform mail;
  const std::string settings = Here() + "\\hostwork\\settings";
  const std::string program = Here() + "\\hostwork\\Mail Prog";
};

TEST_F(HostLinkTest, NetworkBuildHasNoHost) {
  SetClientBuild(KDBuild::Network);
  EXPECT_EQ(ConnectToHost(kHostByUser), 1);
  SetClientBuild(KDBuild::Remote);
  EXPECT_TRUE(seen.empty());
}

TEST_F(HostLinkTest, RunningProgramIsAskedWithoutADialog) {
  Listener running(L"Q7MailMDI", 1149);
  EXPECT_EQ(ConnectToHost(kHostByUser | kHostAsk), 0);
  EXPECT_TRUE(running.Wait(1000));
  EXPECT_TRUE(seen.empty());
}

TEST_F(HostLinkTest, SettingsThatNameNoProgramGiveTheirBox) {
  struct Case {
    std::string mailIni, exeMailDir;
    const char* box;
  };
  const std::string tooLong = settings + "\\" + std::string(80, 'a');
  const std::vector<Case> cases = {
      {"", "", kNoMailIni},
      {"hostwork\\settings", "", kNoMailIni},  // relative
      {tooLong, "", kNoMailIni},
      {settings, "", kNoExeMailDir},
      {settings, "hostwork\\Mail Prog", kNoExeMailDir},
      {settings, program + "\\" + std::string(80, 'b'), kNoExeMailDir},
      {settings, program, kNoMailExe},  // the directory holds no q7wmail.exe
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mailIni + " / " + c.exeMailDir);
    SetMailIni(c.mailIni);
    SetExeMailDir(c.exeMailDir);
    seen.clear();
    EXPECT_EQ(ConnectToHost(kHostByUser), 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, kConnectError);
    EXPECT_EQ(seen[0].text, Plain(c.box));
  }
}

TEST_F(HostLinkTest, DialogOfEachModeAndLaterStartsNothing) {
  button = IDCANCEL;
  EXPECT_EQ(ConnectToHost(kHostByUser | kHostAsk), 0);
  EXPECT_EQ(ConnectToHost(kHostAutomatic | kHostAsk), 0);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].caption, kTransferCaption);
  EXPECT_EQ(seen[1].caption, kAutoTransferCaption);
}

// The mail program from a directory with blanks, started with -a -q: it reports its
// transfer to the client's window class (refused, as the prefix names no mail settings)
// and ends.
TEST_F(HostLinkTest, MailProgramStartsFromTheSettingsKeys) {
  for (const char* file : {"q7wmail.exe", "Q7ML.dll", "packrun.dll", "libgcc_s_seh-1.dll",
                           "libstdc++-6.dll", "libwinpthread-1.dll"})
    std::filesystem::copy_file(std::string("../../bin/") + file, std::string("hostwork/Mail Prog/") + file);
  SetMailIni(settings);
  SetExeMailDir("\"" + program + "\"");  // the profile functions take the quotes off
  Listener client(L"Q7Papyrix", 1325);
  EXPECT_EQ(ConnectToHost(kHostByUser), 1);
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(client.Wait(10000));
  bool gone = false;
  for (int i = 0; i < 250 && !gone; ++i, ::Sleep(20)) gone = !::FindWindowW(L"Q7MailMDI", nullptr);
  EXPECT_TRUE(gone);
}
