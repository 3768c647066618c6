#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "box_test_util.h"
#include "notekit.h"
#include "textbound.h"

using namespace boxtest;

namespace {

std::string R(const char8_t* utf8) { return cp::Cp1251FromUtf8(reinterpret_cast<const char*>(utf8)); }

struct Seen {
  std::string caption, prompt, edit;
  bool readOnly = false;
};

// Opens the input box, notes what it shows, types the text (unless null) and ends it
// with the action.
int RunInput(char* buffer, int size, const char* typed, void (*end)(HWND), Seen& seen,
        const char* caption = "caption", const char* prompt = "prompt") {
  OnNextBox([&](HWND box) {
    HWND edit = Child(box, L"Edit");
    seen.caption = Text(box);
    seen.prompt = Text(Child(box, L"NotekitMarkupView"));
    seen.edit = Text(edit);
    seen.readOnly = ::GetWindowLongPtrW(edit, GWL_STYLE) & ES_READONLY;
    if (typed) win::SetText(edit, typed);
    end(box);
  });
  return InputBox(nullptr, caption, prompt, buffer, size);
}

void PressOk(HWND box) { Click(box, IDOK); }
void PressCancel(HWND box) { Click(box, IDCANCEL); }
void PressEnter(HWND) { ::PostMessageW(::GetFocus(), WM_KEYDOWN, VK_RETURN, 0x001C0001); }
void PressEsc(HWND) { PressEscape(); }
void CloseBox(HWND box) { ::PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0); }

TEST(InputBox, ShowsCaptionPromptAndInitialTextAndAnswersOk) {
  char buffer[255] = {};
  std::strcpy(buffer, R(u8"Безымянная").c_str());
  Seen seen;
  const std::string answer = R(u8"Договор №7");
  EXPECT_EQ(RunInput(buffer, sizeof buffer, answer.c_str(), PressOk, seen, R(u8"Имя формы").c_str(),
                R(u8"{b}Имя:{n} формы").c_str()),
            1);
  EXPECT_EQ(seen.caption, R(u8"Имя формы"));
  EXPECT_EQ(seen.prompt, R(u8"Имя: формы"));
  EXPECT_EQ(seen.edit, R(u8"Безымянная"));
  EXPECT_EQ(std::string(buffer), answer);

  // Enter is OK as well; an untouched text comes back as it was.
  EXPECT_EQ(RunInput(buffer, sizeof buffer, nullptr, PressEnter, seen), 1);
  EXPECT_EQ(std::string(buffer), answer);
}

TEST(InputBox, CancelEscapeAndTheCloseBoxLeaveTheBufferAlone) {
  for (void (*end)(HWND) : {PressCancel, PressEsc, CloseBox}) {
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    std::memcpy(buffer, "old", 4);
    char before[16];
    std::memcpy(before, buffer, sizeof buffer);
    Seen seen;
    EXPECT_EQ(RunInput(buffer, sizeof buffer, "typed", end, seen), 2);
    EXPECT_EQ(std::memcmp(buffer, before, sizeof buffer), 0);
  }
}

TEST(InputBox, TheAnswerStaysInsideTheBuffer) {
  struct Case {
    int size;
    const char* typed;
    std::string expected;  // the bytes the box may write, terminator included
  } cases[] = {
      {5, "1234567890", std::string("1234\0", 5)},
      {1, "abc", std::string("\0", 1)},
      {0, "abc", std::string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    char buffer[12];
    std::memset(buffer, '#', sizeof buffer);
    Seen seen;
    EXPECT_EQ(RunInput(buffer, c.size, c.typed, PressOk, seen), 1);
    EXPECT_EQ(std::string(buffer, c.expected.size()), c.expected);
    for (size_t i = c.expected.size(); i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], '#') << i;
    EXPECT_EQ(seen.readOnly, c.size <= 1);
  }
}

TEST(InputBox, ReadsNoInitialTextBeyondTheBufferSize) {
  char buffer[8] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};  // not terminated
  Seen seen;
  EXPECT_EQ(RunInput(buffer, 4, nullptr, PressOk, seen, nullptr, nullptr), 1);
  EXPECT_EQ(seen.edit, "ABC");
  EXPECT_EQ(seen.caption, "");
  EXPECT_EQ(seen.prompt, "");
  EXPECT_EQ(std::string(buffer, 4), std::string("ABC\0", 4));
  // A null buffer shows an empty line and writes nothing.
  EXPECT_EQ(RunInput(nullptr, 10, "abc", PressOk, seen), 1);
  EXPECT_EQ(seen.edit, "");
}

}  // namespace
