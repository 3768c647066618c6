/*
 * Tests how a hook event reaches the plug-in modules registered for it: who is called, how the
 * answers are added up, what a module may change meanwhile and what the status bar shows. Set()
 * prepares a module's answers and the messages it sends back during a call, and Calls() returns
 * the log of what the modules received. The manager, options and status bar are globals because
 * the message callbacks are plain functions without a context, so the fixtures must create them
 * before an event is fired.
 */
#include "hookman.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "coptions.h"
#include "plug_fixture.h"
#include "plugman.h"
#include "statbar.h"

namespace {

// MIDs 241 and 242 as the message interface hands them to the hook manager.
intptr_t ZVP_CALL HookMids(intptr_t mid, intptr_t p1, intptr_t p2) {
  // The parameters are the event and the module's id, cut to 32 bits; the result goes back to the
  // module, which logs it.
  if (mid == ZVP_MID_ADDHOOK) return HookManager->AddHook(int32_t(p1), int32_t(p2));
  if (mid == ZVP_MID_REMOVEHOOK) return HookManager->RemoveHook(int32_t(p1), int32_t(p2));
  return 0;
}

}  // namespace

class HookTest : public PlugTest {
 protected:
  void SetUp() override {
    PlugTest::SetUp();
    for (const char* tag : {"ALPHA", "BETA"}) Install(tag);
    Options = new COptions;
    man = new PlugMan(plugins.c_str(), HookMids);
    // Works on the plug-in manager by reference, so it is made after it and deleted before it.
    HookManager = new HookMan(*man);
    // Discards what was logged while the modules were set up, so that a test starts with an empty
    // log.
    Calls();
  }
  void TearDown() override {
    delete HookManager;
    HookManager = nullptr;
    delete man;
    delete Options;
    Options = nullptr;
    PlugTest::TearDown();
  }
  // The record is used unchecked, so the file must be one that SetUp installed.
  int32_t Id(const char* file) { return man->FindByFile(file)->id; }
  // The module entries the event reached, without the description queries.
  std::vector<std::string> Entries() {
    // Reading takes the lines out of the log, so each call covers only the events since the one
    // before.
    std::vector<std::string> entries;
    for (const std::string& line : Calls())
      if (line.find(" entry ") != std::string::npos || line.find(" mid ") != std::string::npos)
        entries.push_back(line);
    return entries;
  }

  PlugMan* man = nullptr;
};

TEST_F(HookTest, TheSumIsTakenIn32BitsOverEveryMatchingRegistration) {
  const struct {
    const char* what;
    std::vector<const char*> hooked;  // files, in registration order, for the event
    const char* alpha;                // the answers
    const char* beta;
    // Each answer is cut to a signed 32-bit value before it is added: 0xFFFFFFFF is -1, and with 2
    // gives 1; 0x100000003 is 3, and with -1 gives 2. A module registered twice is called twice, 5
    // + 5 = 10, and the answer of one not hooked does not count.
    int32_t total;
  } cases[] = {
      {"answers that cancel", {"ALPHA.ZVP", "BETA.ZVP"}, "1", "-1", 0},
      {"minus one in the low 32 bits", {"ALPHA.ZVP", "BETA.ZVP"}, "0xFFFFFFFF", "2", 1},
      {"only the low 32 bits", {"ALPHA.ZVP", "BETA.ZVP"}, "0x100000003", "0xFFFFFFFF", 2},
      {"a pair registered twice", {"ALPHA.ZVP", "ALPHA.ZVP"}, "5", "100", 10},
      {"above 16 bits", {"BETA.ZVP"}, "1", "0x10000", 0x10000},
      {"nobody hooked", {}, "1", "1", 0},
  };
  for (const auto& c : cases) {
    Set("ZVP_ALPHA_107", c.alpha);
    Set("ZVP_BETA_107", c.beta);
    for (const char* file : c.hooked) HookManager->AddHook(107, Id(file));
    HookManager->AddHook(106, Id("ALPHA.ZVP"));  // another event calls nothing
    HookManager->AddHook(107, 999);              // an id no record has calls nothing
    EXPECT_EQ(HookManager->FireEvent(107, -5, 0x20), c.total) << c.what;
    std::vector<std::string> entries = Entries();
    // An exact count also proves that the other event and the unknown id reached no module.
    ASSERT_EQ(entries.size(), c.hooked.size()) << c.what;
    for (size_t i = 0; i < entries.size(); ++i) {
      std::string tag(c.hooked[i], std::strlen(c.hooked[i]) - 4);
      EXPECT_EQ(entries[i], tag + " entry 107 -5 32") << c.what;
    }
    // One manager serves all the cases, so their registrations must go before the next; one call
    // is enough for a pair registered twice.
    for (int32_t id : {Id("ALPHA.ZVP"), Id("BETA.ZVP"), 999}) {
      HookManager->RemoveHook(107, id);
      HookManager->RemoveHook(106, id);
    }
  }
}

TEST_F(HookTest, NothingIsCalledWhilePlugInsOrHooksAreOff) {
  Set("ZVP_ALPHA_105", "1");
  HookManager->AddHook(105, Id("ALPHA.ZVP"));
  // The option and the manager's own switch each silence the event alone. Neither drops the
  // registration: once both are on, the module is called without being hooked again.
  Options->PlugInsHook = 0;
  EXPECT_EQ(HookManager->FireEvent(105, 1, 0x10), 0);
  Options->PlugInsHook = 1;
  man->SetEnabled(0);
  EXPECT_EQ(HookManager->FireEvent(105, 1, 0x10), 0);
  // A sum of 0 could also come from modules that answered 0; the empty log shows that none was
  // called.
  EXPECT_TRUE(Entries().empty());
  man->SetEnabled(1);
  EXPECT_EQ(HookManager->FireEvent(105, 1, 0x10), 1);
  EXPECT_EQ(Entries(), std::vector<std::string>{"ALPHA entry 105 1 16"});
}

TEST_F(HookTest, RemoveHookTakesEveryCopyOfThePairOnly) {
  const int32_t alpha = Id("ALPHA.ZVP"), beta = Id("BETA.ZVP");
  for (auto [event, id] : std::vector<std::pair<int32_t, int32_t>>{
           {102, alpha}, {102, beta}, {102, alpha}, {103, alpha}, {102, alpha}})
    EXPECT_EQ(HookManager->AddHook(event, id), 1);
  // Three of the four hooks on event 102 are this pair. The other module's hook and the same
  // module's hook on 103 stay, in their order.
  EXPECT_EQ(HookManager->RemoveHook(102, alpha), 3);
  EXPECT_EQ(HookManager->RemoveHook(102, alpha), 0);
  ASSERT_EQ(HookManager->Hooks().size(), 2u);
  EXPECT_EQ(HookManager->Hooks()[0].id, beta);
  EXPECT_EQ(HookManager->Hooks()[1].event, 103);
}

TEST_F(HookTest, AModuleMayChangeTheHooksWhileTheEventIsFired) {
  const int32_t alpha = Id("ALPHA.ZVP"), beta = Id("BETA.ZVP");
  // ALPHA removes its hook of 107 and hooks 108 while it is called for 107.
  Set("ZVP_ALPHA_107_MIDS", "242:107;241:108");
  Set("ZVP_ALPHA_107", "1");
  Set("ZVP_BETA_107", "2");
  HookManager->AddHook(107, alpha);
  HookManager->AddHook(107, beta);
  HookManager->AddHook(107, alpha);
  // The sum is 1 + 2 + 1: ALPHA's second registration is still called although its first call
  // removed it.
  EXPECT_EQ(HookManager->FireEvent(107, 0, 0), 4);  // the registrations of the moment it fired
  // The first call of ALPHA removes both its copies, hence 2, and the second finds none, hence 0.
  // Each call hooks 108 anew, which leaves two registrations of it.
  EXPECT_EQ(Entries(), (std::vector<std::string>{
                           "ALPHA entry 107 0 0", "ALPHA mid 242 107 -> 2", "ALPHA mid 241 108 -> 1",
                           "BETA entry 107 0 0", "ALPHA entry 107 0 0", "ALPHA mid 242 107 -> 0",
                           "ALPHA mid 241 108 -> 1"}));
  ASSERT_EQ(HookManager->Hooks().size(), 3u);
  EXPECT_EQ(HookManager->Hooks()[0].id, beta);
  EXPECT_EQ(HookManager->Hooks()[1].event, 108);
  EXPECT_EQ(HookManager->Hooks()[2].event, 108);
  EXPECT_EQ(HookManager->FireEvent(107, 0, 0), 2);
  EXPECT_EQ(Entries(), std::vector<std::string>{"BETA entry 107 0 0"});
}

TEST_F(HookTest, TheFormEventPassesItsTextsForTheCall) {
  HookManager->AddHook(kHookFormReceived, Id("BETA.ZVP"));
  std::string name = "\xD4\xEE\xF0\xEC\xE0 1", path = root + "temp\\FORM.FRM";
  // The two parameters carry pointers to the texts, so both strings must live until the event
  // returns; for this event the module logs the texts instead of numbers.
  HookManager->FireEvent(kHookFormReceived, reinterpret_cast<intptr_t>(name.c_str()),
                         reinterpret_cast<intptr_t>(path.c_str()));
  EXPECT_EQ(Entries(), std::vector<std::string>{"BETA entry 116 " + name + "|" + path});
}

namespace {

std::vector<std::string> shownDuringCalls;

// MID 999 of the test: what the status bar shows while the module runs.
intptr_t ZVP_CALL StatusMids(intptr_t mid, intptr_t, intptr_t) {
  // Read during the call itself, because the text is cleared once the event is over.
  if (mid == 999) shownDuringCalls.push_back(StatBar->TextGadget()->GetText());
  return 0;
}

}  // namespace

// The status bar names the running module while a hook event calls it.
class HookStatusTest : public PlugTest {
 protected:
  static void SetUpTestSuite() {
    if (!GetApplicationObject()) new TApplication("hookman_test");
  }
  void SetUp() override {
    PlugTest::SetUp();
    for (const char* tag : {"ALPHA", "NONAME"}) Install(tag);
    Options = new COptions;
    frame = new TDecoratedFrame(nullptr, "frame", new TWindow(nullptr, "client"));
    frame->Attr.Style = WS_POPUP | WS_VISIBLE;
    frame->Attr.W = 800;
    frame->Attr.H = 200;
    StatBar = new CStatBar;
    // Inserted before the frame is created, so that the bar has its window by the time a text is
    // set.
    frame->Insert(*StatBar, TDecoratedFrame::Bottom);
    ASSERT_TRUE(frame->Create());
    man = new PlugMan(plugins.c_str(), StatusMids);
    shownDuringCalls.clear();
  }
  void TearDown() override {
    delete man;
    delete frame;
    delete Options;
    Options = nullptr;
    PlugTest::TearDown();
  }
  TDecoratedFrame* frame = nullptr;
  PlugMan* man = nullptr;
};

TEST_F(HookStatusTest, TheRunningModuleIsNamedAndTheTextClearedAfter) {
  HookMan hooks(*man);
  // Hooked ahead of ALPHA so that it still finds the text set below; after ALPHA that text would
  // be replaced.
  hooks.AddHook(kHookSearch, man->FindByFile("NONAME.ZVP")->id);
  hooks.AddHook(kHookSearch, man->FindByFile("ALPHA.ZVP")->id);
  // Makes the module send message 999 while it handles event 108, which records the bar's text at
  // that moment.
  Set("ZVP_NONAME_108_MIDS", "999:0");
  Set("ZVP_ALPHA_108_MIDS", "999:0");
  StatBar->SetText("before");
  hooks.FireEvent(kHookSearch, 0, 0);
  // "Выполняется: Alpha"; the unnamed module changes nothing.
  EXPECT_EQ(shownDuringCalls,
            (std::vector<std::string>{"before", "\xC2\xFB\xEF\xEE\xEB\xED\xFF\xE5\xF2\xF1\xFF: Alpha"}));
  // The bar ends up empty; the text from before the event is not put back.
  EXPECT_EQ(StatBar->TextGadget()->GetText(), std::string());
}
