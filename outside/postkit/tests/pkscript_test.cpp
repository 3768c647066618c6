// The scripts' mail functions over a running session: names and groups of the book,
// the choice and plain letters sent to the user's own box, refused without the grant.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "a_vector.h"
#include "bas_run.h"
#include "bookfixture.h"
#include "dialogdriver.h"
#include "envcopy.h"
#include "fakeplatform.h"
#include "mailfixture.h"
#include "postkit.h"
#include "q7adrdlg.h"
#include "q7session.h"
#include "q7text.h"

namespace {

using namespace q7test;

// The client keeps every header and reads the files of what is delivered.
std::vector<EmEnvelope*> headers;
std::vector<std::pair<std::string, std::string>> letters;  // subject, "name=content;..."

LRESULT CALLBACK ClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* e = reinterpret_cast<EmEnvelope*>(lParam);
  switch (message) {
    case kPKHeader:
      // The client keeps headers after this handler has returned, so it stores copies, which
      // FreeHeaders or ReceiveAll later releases.
      headers.push_back(CopyEnvelope(e));
      return 1;
    case kPKReceived: {
      // The files are read within the message, while the delivered envelope is still at hand; the
      // tests later compare only the collected text.
      AVector files;
      PKEnvelope(e).GetFiles(&files);
      std::string content;
      for (int i = 0; i < files.Count(); ++i) {
        std::string path = static_cast<AString*>(files[static_cast<short>(i)])->Val();
        // Only the file name is recorded, as the delivery folder is of no interest. Without a
        // backslash npos + 1 wraps to 0 and the whole path stays.
        content += path.substr(path.find_last_of('\\') + 1) + "=" + ReadAll(path) + ";";
      }
      letters.emplace_back(e->subject ? e->subject : "", content);
      return 1;
    }
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

std::string Dos(const char* utf8) { return q7::To866(W(utf8)); }

// The book: Ivanov (the user) and Petrov in the department, whose member group, the
// store, holds Sidorov.
class PKScript : public ::testing::Test {
 protected:
  void SetUp() override {
    // The library's state and the collected letters outlive a single test, so both are reset
    // before anything is built.
    q7::ResetLibraryState();
    letters.clear();
    mail.Build("PKSCRIPT");
    WriteAll(mail.InOffice("IVANOV.BOX"), "");
    CreateDirectoryW(L"PKSCRIPT\\LOCAL", nullptr);
    CreateDirectoryW(L"PKSCRIPT\\SESSION", nullptr);
    // Each record gives 0 for a person or 1 for a group, its number, its name and the two halves
    // of the address, as in IVANOV.MSK. Each pair is a group and a member: group 3 holds persons 1
    // and 2 and group 4, which in turn holds person 5.
    WriteAll(mail.local + "\\q7mail.dic",
             BookBytes({{0, 1, Dos("Иванов"), "IVANOV", "MSK"},
                        {0, 2, Dos("Петров"), "PETROV", "MSK"},
                        {1, 3, Dos("Отдел"), "", ""},
                        {1, 4, Dos("Склад"), "", ""},
                        {0, 5, Dos("Сидоров"), "SIDOROV", "MSK"}},
                       {{3, 1}, {3, 2}, {3, 4}, {4, 5}}, 5));
    // InitMail finds the mail settings through this file, so it has to be in place before the
    // session starts.
    fake.winIni = mail.root + "\\win.ini";
    WriteAll(fake.winIni, "[Q7WMail]\r\nMailINI=" + AbsolutePath(mail.root) + "\r\n");
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = ClientProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"PKScriptClient";
    // The class stays registered after the first test, so later calls fail harmlessly; the window
    // creation below is what gets checked.
    RegisterClassW(&windowClass);
    client = CreateWindowW(L"PKScriptClient", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           windowClass.hInstance, nullptr);
    ASSERT_NE(client, nullptr);
    // The session starts last, since it needs the settings, the book and the window that receives
    // its messages.
    ASSERT_EQ(InitMail(client, AbsolutePath(mail.root + "\\SESSION").c_str(), kPKReceiveMail), 1);
  }
  void TearDown() override {
    CloseAddressBook();
    // The session ends before the window is destroyed, so no message is sent to a window that is
    // gone.
    DoneMail();
    FreeHeaders();
    q7::ResetLibraryState();
    DestroyWindow(client);
  }
  static void FreeHeaders() {
    for (EmEnvelope* e : headers) FreeEnvelopeCopy(e);
    headers.clear();
  }
  // The value of a UTF-8 expression, run with those grants.
  Outcome Eval(const char* expression, unsigned grants) {
    VBaseContext context;
    context.SetGrants(grants);
    // The expression becomes the result of a function F: MyMailAddress() turns into the line F =
    // MyMailAddress() between its head and its end.
    std::string source = std::string("Function F()\r\nF = ") + expression + "\r\nEnd Function\r\n";
    return RunScript(W(source.c_str()), "F", {}, &context);
  }
  // Receives what reached the user's box in the post office.
  void ReceiveAll() {
    FreeHeaders();
    RequestEnvelopeHeaders(kPKBoxPostOffice);
    // The headers move to a local list first, because ClientProc appends to the global one and a
    // header arriving during the loop would invalidate its iterators. The request has delivered
    // its headers by the time it returns.
    std::vector<EmEnvelope*> listed = headers;
    headers.clear();
    for (EmEnvelope* e : listed) {
      EXPECT_EQ(ReceiveEnvelope(e, 1), 0);
      FreeEnvelopeCopy(e);
    }
  }
  // Queues two steps for the dialog: the first picks the line and presses the select button, the
  // second confirms. Call it before UnderDialog, which runs them.
  void ChooseAndConfirm(int line) {
    driver.On(7200, [line](HWND d) {
      Choose(d, q7::kListAddressees, line);
      Click(d, q7::kButtonSelect);
    });
    driver.On(7200, [](HWND d) { Click(d, IDOK); });
  }
  Outcome UnderDialog(const char* expression, unsigned grants) {
    Outcome o;
    driver.Run([&] { o = Eval(expression, grants); });
    // A fresh driver drops any step that was not used, so it cannot act on the dialog of the next
    // call.
    driver = DialogDriver();
    return o;
  }

  FakePlatform fake;
  MailFixture mail;
  DialogDriver driver;
  HWND client = nullptr;
};

// Reading the book needs no grant: a script that arrived by mail may compute names.
TEST_F(PKScript, NamesAndGroupsOfTheBook) {
  // Nested members count: the department has 3 people, Ivanov, Petrov and Sidorov from the store,
  // while the store has 1. Positions start at 1, so 0 and 4 give an empty text, and the position
  // may also come as a text such as "3".
  struct {
    const char* expression;
    const char* text;  // null: a number
    double number;
  } const cases[] = {
      {"MailName(\"PETROV.MSK\")", "Петров", 0},
      {"MailName(\"petrov.msk  \")", "Петров", 0},
      {"MailName(\"NOBODY.MSK\")", "", 0},
      {"MyMailAddress()", "IVANOV.MSK", 0},
      {"GetGroupName(\"PETROV.MSK\")", "Отдел", 0},
      {"GetGroupName(\"SIDOROV.MSK\")", "Склад", 0},
      {"GetGroupName(\"NOBODY.MSK\")", "", 0},
      {"GeStaffCount(\"IVANOV.MSK\")", nullptr, 3},
      {"GetStaffCount(\"SIDOROV.MSK\")", nullptr, 1},
      {"GetStaffCount(\"NOBODY.MSK\")", nullptr, 0},
      {"GetStaffName(\"IVANOV.MSK\", 2)", "Петров", 0},
      {"GetStaffName(\"IVANOV.MSK\", 3)", "Сидоров", 0},
      {"GetStaffName(\"IVANOV.MSK\", 4)", "", 0},
      {"GetStaffAddress(\"PETROV.MSK\", 1)", "IVANOV.MSK", 0},
      {"GetStaffAddress(\"PETROV.MSK\", 0)", "", 0},
      {"GetGroupStaffCount(\"Отдел\")", nullptr, 3},
      {"GetGroupStaffCount(\"Склад\")", nullptr, 1},
      {"GetGroupStaffCount(\"Нет такой\")", nullptr, 0},
      {"GetGroupStaff(\"Отдел\", \"3\")", "SIDOROV.MSK", 0},
      {"GetGroupStaff(\"Нет такой\", 1)", "", 0},
      {"GetDirector(\"IVANOV.MSK\")", "", 0},
      {"GetGroupDirector(\"Отдел\")", "", 0},
      {"IsDirector(\"IVANOV.MSK\")", nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    Outcome o = Eval(c.expression, 0);
    ASSERT_EQ(o.status, kBasFinished) << o.errorText;
    if (c.text)
      EXPECT_EQ(o.text(), c.text);
    else
      EXPECT_EQ(o.num(), c.number);
  }
  // The session goes first and the library state second, so that the missing own address and the
  // missing book are seen apart.
  DoneMail();
  EXPECT_EQ(Eval("MyMailAddress()", 0).text(), "") << "no session";
  q7::ResetLibraryState();
  EXPECT_EQ(Eval("GetGroupStaffCount(\"Отдел\")", 0).num(), 0) << "no book";
  EXPECT_EQ(Eval("MailName(\"PETROV.MSK\")", 0).text(), "");

  // The client's own book is read when open, with or without a session.
  std::string path = AbsolutePath(mail.root) + "\\addrbook.dhd";
  // This book reuses the department's name with another member, so G.MSK as the answer proves that
  // the lookup reads this book.
  WriteAll(path, BookBytes({{1, 7, Dos("Отдел"), "", ""}, {0, 8, Dos("Гамма"), "G", "MSK"}}, {{7, 8}}, 8));
  ASSERT_EQ(OpenAddressBook(path.c_str()), 1);
  EXPECT_EQ(Eval("GetGroupStaff(\"Отдел\", 1)", 0).text(), "G.MSK");
  EXPECT_EQ(Eval("MailName(\"G.MSK\")", 0).text(), "Гамма");
  EXPECT_EQ(Eval("GetGroupName(\"G.MSK\")", 0).text(), "Отдел");
}

TEST_F(PKScript, SendMessageDeliversAPlainLetter) {
  // The status alone would not show whether a letter slipped out before the refusal, so the user's
  // box is read as well.
  Outcome refused = Eval("SendMessage(\"Тема\", \"Текст\", \"IVANOV.MSK\")", 0);
  EXPECT_EQ(refused.status, kBasRefused);
  ReceiveAll();
  EXPECT_TRUE(letters.empty()) << "nothing sent without the grant";

  // The address is in lower case although the book has capitals, and the line break inside the
  // text has to survive into the delivered file.
  Outcome sent = Eval("SendMessage(\"Тема\", \"Текст\" & Chr(13) & Chr(10) & \"письма\", \"ivanov.msk\")",
                      kGrantMail);
  ASSERT_EQ(sent.status, kBasFinished) << sent.errorText;
  EXPECT_EQ(sent.num(), 1);
  ReceiveAll();
  ASSERT_EQ(letters.size(), 1u);
  EXPECT_EQ(letters[0].first, Dos("Тема"));
  // The text arrives as one attached file in the DOS code page, its name supplied by the mail
  // function rather than the script.
  EXPECT_EQ(letters[0].second, "q7mail.txt=" + Dos("Текст\r\nписьма") + ";");

  // With the grant held, a letter that cannot be sent gives 0, which the script can test.
  EXPECT_EQ(Eval("SendMessage(\"s\", \"m\", \"\")", kGrantMail).num(), 0) << "no addressee";
  DoneMail();
  EXPECT_EQ(Eval("SendMessage(\"s\", \"m\", \"IVANOV.MSK\")", kGrantMail).num(), 0) << "no session";
}

TEST_F(PKScript, ChoiceAndQuickMessageNeedTheGrant) {
  for (const char* expression : {"SelectAddress(\"PETROV.MSK\")", "QuickMessage(\"m\")"}) {
    Outcome o = Eval(expression, 0);
    EXPECT_EQ(o.status, kBasRefused) << expression;
  }

  // Steps are queued before the dialog opens, since the script call does not return until it
  // closes.
  driver.On(7200, [](HWND d) { Click(d, IDCANCEL); });
  EXPECT_EQ(UnderDialog("SelectAddress(\"PETROV.MSK\")", kGrantMail).text(), "PETROV.MSK")
      << "cancelled: the address given";
  ChooseAndConfirm(0);
  EXPECT_EQ(UnderDialog("SelectAddress()", kGrantMail).text(), "IVANOV.MSK");

  driver.On(7200, [](HWND d) { Click(d, IDCANCEL); });
  EXPECT_EQ(UnderDialog("QuickMessage(\"m\")", kGrantMail).num(), 0) << "cancelled";
  ChooseAndConfirm(0);
  Outcome quick = UnderDialog("QuickMessage(\"Завтра в 10\" & Chr(13) & Chr(10) & \"у меня\")", kGrantMail);
  ASSERT_EQ(quick.status, kBasFinished) << quick.errorText;
  EXPECT_EQ(quick.num(), 1);
  ReceiveAll();
  // Exactly one letter: the cancelled message before it left nothing in the box.
  ASSERT_EQ(letters.size(), 1u);
  EXPECT_EQ(letters[0].first, Dos("Завтра в 10")) << "the first line is the subject";
  // The first line also stays in the text; using it as the subject does not remove it.
  EXPECT_EQ(letters[0].second, "q7mail.txt=" + Dos("Завтра в 10\r\nу меня") + ";");
}

}  // namespace
