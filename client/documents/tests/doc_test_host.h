/*
 * Replaces the global DocHost from construction to destruction, so the documents' core runs
 * without windows and a test decides what the user answers. What the core shows goes into public
 * lists in call order; what it asks is drawn from public fields, which must be set before the call
 * under test. By default boxes, name prompts and address choices are confirmed, while the form
 * chooser and the password change act as cancelled. Hosts may nest, as the earlier one comes back,
 * but they must end in reverse order.
 */
#pragma once
// A host for the documents' tests and fuzz targets: it records what the core shows and
// logs, answers boxes, hooks and prompts as told, and leaves an internal logic error by
// throwing CDocStop.
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "DWH/a_key.h"
#include "dochost.h"
#include "doctexts.h"
#include "postkit.h"

struct CDocStop {
  int line;
  std::string module;
  int exitCode;
};

class CTestDocHost : public CDocHost {
 public:
  struct Box {
    std::string text, caption;
    unsigned style;
  };

  CTestDocHost() : previous_(DocHost) { DocHost = this; }
  ~CTestDocHost() override { DocHost = previous_; }

  void Warning(int line, const char* module) override {
    warnings.push_back(std::string(module) + ":" + std::to_string(line));
  }
  // Throwing keeps the promise of [[noreturn]]: the core's code after the call does not run, and
  // the stop carries the line, module and exit code.
  [[noreturn]] void Error(int line, const char* module, int exitCode) override {
    throw CDocStop{line, module, exitCode};
  }
  // Answered from `markupAnswers` in turn, then with 1.
  int MarkupBox(const char* text, const char* caption, unsigned style) override {
    boxes.push_back({text, caption, style});
    // With the queue empty the answer is 1, which is neither Yes (6) nor No (7), so a test of a
    // question must queue its answer.
    if (markupAnswers.empty()) return 1;
    const int answer = markupAnswers.front();
    markupAnswers.pop_front();
    return answer;
  }
  int PlainBox(const char* text, const char* caption, unsigned style) override {
    // Goes into the same list as MarkupBox, so the order across both kinds is kept; the one answer
    // stays until it is changed.
    boxes.push_back({text, caption, style});
    return plainAnswer;
  }
  void DocumentDamaged() override { ++damaged; }
  void Status(const char* text) override { statuses.emplace_back(text); }
  void DebugStatus(const char* text) override { debugStatuses.emplace_back(text); }
  void BeginWait(const char* text) override { waits.emplace_back(text); }
  void EndWait() override {}
  // Opening counts up and closing down, so 0 afterwards means the calls were paired.
  void OpenRecovery() override { ++recoveries; }
  void CloseRecovery() override { --recoveries; }
  void OpenProgress(long total, const char* text) override {
    progressTotals.push_back(total);
    progressTexts.emplace_back(text);
  }
  void StepProgress(const char* text) override {
    ++steps;
    if (text) stepTexts.emplace_back(text);
  }
  void CloseProgress() override {}
  void WaitCursor(bool) override {}
  int Pump() override { return 0; }
  int32_t Hook(int32_t event, intptr_t arg1, intptr_t) override {
    hooks.push_back({event, arg1});
    return hookAnswer;
  }
  int WasNotClosed() override { return notClosed; }
  void CloseSplash() override {}
  int AskPassword(KeyInfo* key, const char*) override {
    ++prompts;
    // The typed text is checked against the key itself, so a wrong one fails here as a user's
    // would.
    return CHECKKEY(key, typed.c_str());
  }
  int ChangePassword(KeyInfo* newKey, KeyInfo*) override {
    // An empty newPassword plays the user who cancels; newKey is left as it was.
    if (newPassword.empty()) return 0;
    newKey->SetKey(newPassword.c_str());
    return 1;
  }
  void SetLockMenuItem(int enciphered) override { lockItem = enciphered ? 3277 : 3276; }
  bool ShiftPressed() override { return shift; }
  VFormInfo* ChooseForm(const char* libraryPath) override {
    chooserPaths.emplace_back(libraryPath);
    return chooser ? chooser() : nullptr;
  }
  // Records the buffer it starts with; OK puts `typedName` in unless it is null.
  int InputBox(const char* caption, const char* prompt, char* buffer, int size) override {
    // Noted before the buffer is overwritten; the Box carries the starting text, and its style is
    // not used.
    inputs.push_back({buffer, caption, 0});
    inputPrompts.emplace_back(prompt);
    if (inputAnswer == 1 && typedName) std::snprintf(buffer, size_t(size), "%s", typedName);
    return inputAnswer;
  }
  int CheckName(const char* name) override {
    if (*name) return 1;
    boxes.push_back({"empty name", "", 0});
    return 0;
  }
  // Confirms with `selected` unless `selectAnswer` is 0.
  int SelectAddress(PKAddress& list, int several) override {
    selections.push_back(several);
    if (selectAnswer) list = selected;
    return selectAnswer;
  }
  const void* Icon(uint16_t id) override {
    // The id itself serves as the icon pointer, good for telling icons apart; it points at no icon
    // data.
    return missingIcons.count(id) ? nullptr : reinterpret_cast<const void*>(uintptr_t(id));
  }
  const char* Caption() override { return caption.c_str(); }
  bool ReceiveMail() override { return receiveMail; }

  std::vector<std::string> warnings, statuses, debugStatuses, waits, progressTexts, stepTexts;
  std::vector<std::string> chooserPaths, inputPrompts;
  std::vector<Box> boxes, inputs;  // inputs: the starting buffer and the caption
  std::function<VFormInfo*()> chooser;
  std::deque<int> markupAnswers;
  std::vector<int> selections;  // `several` of each address choice
  PKAddress selected;
  int selectAnswer = 1;
  const char* typedName = nullptr;
  int inputAnswer = 1;
  bool shift = false;
  std::vector<long> progressTotals;
  std::vector<std::pair<int32_t, intptr_t>> hooks;
  std::set<uint16_t> missingIcons;
  std::string typed, newPassword, caption = kDefaultCaption;
  int plainAnswer = 6, hookAnswer = 0, notClosed = 0, damaged = 0, recoveries = 0, steps = 0;
  int prompts = 0, lockItem = 0;
  bool receiveMail = true;

 private:
  CDocHost* previous_;
};
