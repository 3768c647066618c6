// The prompts driven as a user would: a timer of the test's thread types into the box
// that has the input and presses its buttons, then answers the boxes that follow.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DWH/a_dwh.h"
#include "pwdkit.h"
#include "wintext.h"

namespace {

// The enabled visible dialog of this thread: the prompt, or the box it shows.
HWND ActiveBox() {
  HWND found = nullptr;
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND h, LPARAM p) -> BOOL {
        wchar_t cls[16] = {};
        ::GetClassNameW(h, cls, 16);
        if (std::wstring(cls) == L"#32770" && ::IsWindowVisible(h) && ::IsWindowEnabled(h)) {
          *reinterpret_cast<HWND*>(p) = h;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// One user action on the active box; the script runs one a tick.
using Action = std::function<void(HWND)>;
std::vector<Action> script;
size_t next = 0;
std::vector<std::string> said;  // texts of the boxes the prompts showed

void Play(std::vector<Action> actions) {
  script = std::move(actions);
  next = 0;
  said.clear();
  ::SetTimer(nullptr, 0, 40, [](HWND, UINT, UINT_PTR id, DWORD) {
    HWND box = ActiveBox();
    if (!box) return;
    if (next >= script.size()) {
      ::KillTimer(nullptr, id);
      return;
    }
    script[next++](box);
  });
}

void Press(HWND box, int id) {
  ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(::GetDlgItem(box, id)));
}

// Types into the edits given (id, text) and presses OK.
Action Type(std::vector<std::pair<int, std::string>> edits) {
  return [edits](HWND box) {
    for (const auto& [id, text] : edits) {
      HWND edit = ::GetDlgItem(box, id);
      EXPECT_TRUE(::GetWindowLongPtrW(edit, GWL_STYLE) & ES_PASSWORD) << "masked";
      win::SetText(edit, text);
    }
    Press(box, IDOK);
  };
}
Action Cancel() { return [](HWND box) { Press(box, IDCANCEL); }; }
// Notes the text of the box the prompt shows and closes it.
Action Acknowledge() {
  return [](HWND box) {
    HWND text = ::FindWindowExW(box, nullptr, L"Static", nullptr);
    while (text && win::GetText(text).empty()) text = ::FindWindowExW(box, text, L"Static", nullptr);
    said.push_back(text ? win::GetText(text) : std::string());
    EXPECT_EQ(::GetDlgItem(box, kPwdEdit), nullptr) << "a box, not the prompt";
    Press(box, IDOK);
  };
}

KeyInfo Key(const char* text) {
  KeyInfo key;
  key.SetKey(text);
  return key;
}

std::vector<std::string> Texts(std::initializer_list<int> ids) {
  HMODULE module = ::GetModuleHandleW(L"pwdkit.dll");
  std::vector<std::string> texts;
  for (int id : ids) texts.push_back(win::LoadText(module, id));
  return texts;
}

TEST(AskPassword, RightWrongThreeMissesAndCancel) {
  KeyInfo key = Key("abc");
  Play({Type({{kPwdEdit, "abc"}})});
  EXPECT_NE(AskPassword(nullptr, &key, "Enter"), 0);
  EXPECT_TRUE(said.empty());

  Play({Type({{kPwdEdit, "ABC"}}), Acknowledge(), Type({{kPwdEdit, "abc"}})});
  EXPECT_NE(AskPassword(nullptr, &key, "Enter"), 0) << "the second try";
  EXPECT_EQ(said, Texts({kPwdStrWrong}));

  Play({Type({{kPwdEdit, "x"}}), Acknowledge(), Type({{kPwdEdit, "abcd"}}), Acknowledge(),
        Type({{kPwdEdit, ""}}), Acknowledge()});
  EXPECT_EQ(AskPassword(nullptr, &key, "Enter"), 0);
  EXPECT_EQ(said, Texts({kPwdStrWrong, kPwdStrWrong, kPwdStrLastWrong}));

  Play({Cancel()});
  EXPECT_EQ(AskPassword(nullptr, &key, "Enter"), 0);
}

TEST(AskPassword, ShowsThePromptAndEmptiesTheEditAfterATry) {
  KeyInfo key = Key("abc");
  std::string prompt, left;
  Play({[&](HWND box) {
          prompt = win::GetItemText(box, kPwdPrompt);
          Type({{kPwdEdit, "nope"}})(box);
        },
        Acknowledge(),
        [&](HWND box) {
          left = win::GetItemText(box, kPwdEdit);
          Press(box, IDCANCEL);
        }});
  EXPECT_EQ(AskPassword(nullptr, &key, "\xC2\xE2\xE5\xE4\xE8\xF2\xE5"), 0);
  EXPECT_EQ(prompt, "\xC2\xE2\xE5\xE4\xE8\xF2\xE5");
  EXPECT_EQ(left, "");
}

TEST(ChangePassword, MismatchTooLongAndWrongCurrentAreRefusedUntilCancel) {
  KeyInfo current = Key("old");
  KeyInfo fresh;
  Play({Type({{kPwdCurrent, "old"}, {kPwdNew, "one"}, {kPwdConfirm, "two"}}), Acknowledge(),
        Type({{kPwdCurrent, "old"}, {kPwdNew, "123456789"}, {kPwdConfirm, "123456789"}}), Acknowledge(),
        Type({{kPwdCurrent, "bad"}, {kPwdNew, "new"}, {kPwdConfirm, "new"}}), Acknowledge(), Cancel()});
  EXPECT_EQ(ChangePassword(nullptr, &fresh, &current), 0);
  EXPECT_EQ(said, Texts({kPwdStrMismatch, kPwdStrTooLong, kPwdStrWrongCurrent}));
  EXPECT_EQ(fresh.Key[0], 0) << "no new key without a change";
}

TEST(ChangePassword, ANewKeyOpensTheProtectedFile) {
  const char* name = "protected.dwh";
  AFile16::DeleteFile(name);  // a run before left it protected
  {
    ADWH dwh(name);
    ASSERT_EQ(dwh.Open(""), 0);
    KeyInfo old = Key("old");
    ASSERT_EQ(dwh.SetSecurity(&old), 0);
    dwh.Close();
  }
  ADWH dwh(name);
  ASSERT_EQ(dwh.Open("old"), 0);
  KeyInfo fresh;
  Play({Type({{kPwdCurrent, "old"}, {kPwdNew, "12345678"}, {kPwdConfirm, "12345678"}})});
  ASSERT_NE(ChangePassword(nullptr, &fresh, &dwh.Key), 0);
  EXPECT_TRUE(said.empty());
  ASSERT_EQ(dwh.SetSecurity(&fresh), 0);
  dwh.Close();

  ADWH again(name);
  EXPECT_NE(again.Open("old"), 0);
  ASSERT_EQ(again.Open("12345678"), 0);
  // Asked at the next start, the new password is the one that opens it.
  Play({Type({{kPwdEdit, "12345678"}})});
  EXPECT_NE(AskPassword(nullptr, &again.Key, "Enter"), 0);
  again.Close();
}

TEST(ChangePassword, WithoutACurrentPasswordOnlyTheNewOneIsAsked) {
  KeyInfo none, fresh;
  bool currentEnabled = true;
  Play({[&](HWND box) {
    currentEnabled = ::IsWindowEnabled(::GetDlgItem(box, kPwdCurrent));
    Type({{kPwdNew, "pass"}, {kPwdConfirm, "pass"}})(box);
  }});
  ASSERT_NE(ChangePassword(nullptr, &fresh, &none), 0);
  EXPECT_FALSE(currentEnabled);
  EXPECT_EQ(CHECKKEY(&fresh, "pass"), 1);
}

}  // namespace
