// Sending one document: the route, chosen and batch addressees, the server modes, the
// return, copies, archive, queries and letters, over a mail that records and refuses as told.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "a_vector.h"
#include "basrun.h"
#include "dmfile.h"
#include "docpost.h"
#include "docs_fixture.h"
#include "platform_faults.h"
#include "receipt.h"
#include "vlinkfile.h"
#include "vlinkcheck.h"
#include "vservermsg.h"

namespace {

// Sends stored documents through DBMan->SendDocument while a TestPost stands in for the global
// DocPost, so the outcome can be read from memory. The post logs a send as its kind and the
// addressees, which Text joins with semicolons, and answers 0 for the kinds named in `refuse`. A
// test builds a document, stores it in the work folder, sets the server state and the host's
// answers where it needs them, and then sends. It compares the return code, the log in its order,
// the host's boxes and the document loaded anew from the base.
std::string Text(const PKAddress& list) {
  std::string text;
  for (int i = 0; i < list.Count(); ++i) {
    PKAddressInfo info;
    list.GetInfo(&info, i);
    text += std::string(i ? ";" : "") + info.Address.Val();
  }
  return text;
}

// Records every send as "kind:addressees" and refuses the kinds it is told to.
class TestPost : public CDocPost {
 public:
  // The constructor puts this post in place of the current one and the destructor gives the old
  // one back, so posts must be destroyed in the reverse order of their making.
  TestPost() : previous_(DocPost) { DocPost = this; }
  ~TestPost() override { DocPost = previous_; }

  void ServerAddress(PKAddress& out) override { out = PKAddress(server.c_str()); }
  AString ServerMode() override { return AString(mode.c_str()); }
  // Reads the first file back during the send, while it holds what this envelope carries; a later
  // send writes the same name again. `sent` is made new first, so a file that does not load leaves
  // no document of an earlier send behind.
  int SendEnvelope(PKEnvelope& envelope) override {
    AVector files(1);
    envelope.GetFiles(&files);
    envelopeFiles.clear();
    for (int i = 0; i < files.Count(); ++i)
      envelopeFiles.emplace_back(static_cast<AString*>(files[short(i)])->Val());
    subject = envelope.Subject.Val();
    kind = envelope.GetKind();
    AMemPack record;
    sent.reset(new VDocInfo);
    if (!envelopeFiles.empty() && dm::LoadRecordFile(envelopeFiles[0].c_str(), record)) sent->UnPack(&record);
    return Log("envelope", envelope.Addressees());
  }
  // The code and the copy addressees are noted before the answer is chosen, so a refused message
  // is in both lists too.
  int SendServerMessage(VServerMsg& message) override {
    codes.push_back(message.Code);
    messageCopies.push_back(Text(message.CopyAddressees));
    return Log("server", message.Addressees);
  }
  int SendCopy(VDocInfo&, PKAddress& to) override { return Log("copy", to); }
  int SendPlainMail(VFormInfo&, PKAddress& to) override { return Log("mail", to); }
  int SendReceipt(VDocReceipt& receipt) override { return Log("receipt", receipt.Event.NextAddressees); }

  std::string server, mode;
  std::set<std::string> refuse;
  std::vector<std::string> log, envelopeFiles, messageCopies;
  std::vector<int32_t> codes;
  std::string subject;
  int kind = 0;
  std::unique_ptr<VDocInfo> sent;  // the document as "KD_SEND.TMP" held it

 private:
  // Logs first and then looks at `refuse`: a refused send still leaves its entry, and the tests
  // count on that to see how far a send got.
  int Log(const char* what, const PKAddress& to) {
    log.push_back(std::string(what) + ":" + Text(to));
    return refuse.count(what) ? 0 : 1;
  }
  CDocPost* previous_;
};

// Set on a place by Store; a finished route send takes it off and a refused one leaves it.
constexpr uint32_t kUnderControl = 0x20000000;
// "Активный", "Пассивный", "Нет"
const char kActive[] = "\xC0\xEA\xF2\xE8\xE2\xED\xFB\xE9";
const char kPassive[] = "\xCF\xE0\xF1\xF1\xE8\xE2\xED\xFB\xE9";
const char kNone[] = "\xCD\xE5\xF2";

}  // namespace

class SendTest : public DocsTest {
 protected:
  void SetUp() override {
    DocsTest::SetUp();
    OpenBase();
    petrov = Address("Petrov", "PETROV.PO");
    // The host answers address choices with this, so CHOSEN.PO in the log means that the addressee
    // came from a choice.
    host.selected = Address("Chosen", "CHOSEN.PO");
  }

  // A stored document whose route passed the user's point and goes on to Petrov (copies
  // to Copy); with `pending` false the route is at its end.
  CDocument* Routed(const char* name = "Order", bool pending = true) {
    VDocInfo document;
    AddField(document, "mine", own);
    AddPoint(document, "mine", true);
    VDocElemInfo* next = AddField(document, "next", petrov);
    next->CopyList = Address("Copy", "COPY.PO");
    // With `pending` false both points are passed, and the send finds no next addressee on the
    // route.
    AddPoint(document, "next", !pending);
    return Store(name, document);
  }
  // Stores the document and sets the control flag by hand, so that a test can see whether the send
  // cleared it.
  CDocument* Store(const char* name, VDocInfo& document) {
    CDocument* place = DBMan->CreateDocument(name, Work(), &document);
    place->Flags |= kUnderControl;
    return place;
  }
  std::unique_ptr<VDocInfo> Stored(CDocument* place) {
    return std::unique_ptr<VDocInfo>(DBMan->LoadDocument(place, 1));
  }
  // Packs the stored document into one string, so a before and after comparison covers whatever
  // Pack writes. The length is passed on because the data may hold zero bytes.
  std::string Bytes(CDocument* place) {
    AMemPack pack;
    Stored(place)->Pack(&pack);
    return std::string(pack.GetData(), pack.Length());
  }

  TestPost post;
  PKAddress petrov;
};

TEST_F(SendTest, RouteSendGoesToTheNextAddresseeAndLeavesASentCopy) {
  CDocument* place = Routed("\xC7\xE0\xEA\xE0\xE7");  // "Заказ"
  const int history = Stored(place)->History.Count();
  EXPECT_EQ(DBMan->SendDocument(place, 0, nullptr), kSendRouted);
  EXPECT_EQ(post.log, (std::vector<std::string>{"envelope:PETROV.PO", "receipt:PETROV.PO", "copy:COPY.PO"}));
  EXPECT_TRUE(host.selections.empty());
  ASSERT_EQ(post.envelopeFiles.size(), 1u);
  EXPECT_EQ(post.envelopeFiles[0], temp + "KD_SEND.TMP");
  EXPECT_EQ(post.kind, 2);
  EXPECT_EQ(post.subject, "\x87\xA0\xAA\xA0\xA7");  // the name in the DOS code page
  ASSERT_TRUE(post.sent->IsValid());
  EXPECT_EQ(post.sent->History.Count(), history + 1);  // the sender's event travels
  std::unique_ptr<VDocInfo> stored = Stored(place);
  // Both bits have to be set; a test for non-zero would pass with one of them.
  EXPECT_EQ(stored->State & 0xC000, 0xC000);
  EXPECT_EQ(stored->History.Count(), history);
  EXPECT_TRUE(place->Flags & kPlaceSentCopy);
  EXPECT_FALSE(place->Flags & kUnderControl);
}

// Which sends each server state makes, and that a named server without a mode it knows
// still lets the envelope go.
TEST_F(SendTest, ServerStatesDecideBetweenEnvelopeAndServerMessage) {
  struct Case {
    const char* server;
    const char* mode;
    std::vector<std::string> log;
  };
  // An empty server name wins over the mode, so the first row sends as if there were no server. An
  // active server replaces both the envelope and the copies; a passive one gets its message beside
  // them.
  const std::vector<Case> cases = {
      {"", kActive, {"envelope:PETROV.PO", "receipt:PETROV.PO", "copy:COPY.PO"}},
      {"SERVER.PO", kActive, {"server:PETROV.PO", "receipt:PETROV.PO"}},
      {"SERVER.PO", kPassive,
       {"envelope:PETROV.PO", "server:PETROV.PO", "receipt:PETROV.PO", "copy:COPY.PO"}},
      {"SERVER.PO", kNone, {"envelope:PETROV.PO", "receipt:PETROV.PO", "copy:COPY.PO"}},
      {"SERVER.PO", "odd", {"envelope:PETROV.PO", "receipt:PETROV.PO", "copy:COPY.PO"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.server) + " " + c.mode);
    post.server = c.server;
    post.mode = c.mode;
    post.log.clear();
    post.messageCopies.clear();
    EXPECT_EQ(DBMan->SendDocument(Routed(), 0, nullptr), kSendRouted);
    EXPECT_EQ(post.log, c.log);
    // The pointers are compared, which works because the table holds these very arrays. The active
    // server is handed the copy addressees, as no copy is sent from here; the passive one gets an
    // empty list because the copies do go out from here.
    if (c.mode == kActive && *c.server) EXPECT_EQ(post.messageCopies, std::vector<std::string>{"COPY.PO"});
    if (c.mode == kPassive) EXPECT_EQ(post.messageCopies, std::vector<std::string>{""});
  }
}

// The document's own send refused: nothing else goes, the stored document and the place
// stay, and the deadline control goes on.
TEST_F(SendTest, RefusedOwnSendChangesNothing) {
  struct Case {
    const char* mode;
    const char* refused;
  };
  // With a passive server the envelope comes before the message, so refusing it must also hold
  // back the server message.
  for (const Case& c : {Case{"", "envelope"}, Case{kActive, "server"}, Case{kPassive, "envelope"}}) {
    SCOPED_TRACE(c.refused);
    post.server = *c.mode ? "SERVER.PO" : "";
    post.mode = c.mode;
    post.refuse = {c.refused};
    post.log.clear();
    CDocument* place = Routed();
    // Both are taken after Store has set the control flag, so the comparison below also shows that
    // it stayed.
    const std::string before = Bytes(place);
    const uint32_t flags = place->Flags;
    EXPECT_EQ(DBMan->SendDocument(place, 0, nullptr), 0);
    ASSERT_EQ(post.log.size(), 1u);
    EXPECT_EQ(post.log[0].substr(0, post.log[0].find(':')), c.refused);
    EXPECT_EQ(Bytes(place), before);
    EXPECT_EQ(place->Flags, flags);
  }
}

TEST_F(SendTest, RefusedCompanionsAreLoggedAndTheSendStands) {
  post.server = "SERVER.PO";
  post.mode = kPassive;
  post.refuse = {"server", "receipt", "copy"};
  CDocument* place = Routed();
  EXPECT_EQ(DBMan->SendDocument(place, 0, nullptr), kSendRouted);
  // The envelope and the three refused companions: one refusal does not stop the next, and each
  // leaves one warning.
  EXPECT_EQ(post.log.size(), 4u);
  EXPECT_EQ(host.warnings.size(), 3u);
  EXPECT_EQ(Stored(place)->State & 0xC000, 0xC000);
}

TEST_F(SendTest, EnvelopeFileNotWrittenWholeSendsNothing) {
  CDocument* place = Routed();
  const std::string before = Bytes(place);
  {
    // The faults are limited to this block: the document is stored before it and read back after
    // it with the ordinary platform.
    AFaultPlatform faults;
    faults.shortWrite = 1;
    EXPECT_EQ(DBMan->SendDocument(place, 0, nullptr), 0);
  }
  EXPECT_TRUE(post.log.empty());
  EXPECT_EQ(Bytes(place), before);
  EXPECT_TRUE(place->Flags & kUnderControl);
}

TEST_F(SendTest, OffRouteSendAsksWithTheRouteAddressee) {
  CDocument* place = Routed("Order");
  const std::string before = Bytes(place);
  // 7 is No and 6 is Yes, as MessageBox returns them; the style 4 below is its Yes/No pair.
  host.markupAnswers = {7};
  EXPECT_EQ(DBMan->SendDocument(place, kSendChosen, nullptr), 0);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].caption, kOffRouteCaption);
  EXPECT_EQ(host.boxes[0].style, 4u);
  EXPECT_EQ(host.boxes[0].text, std::string(kOffRouteStart) + "Order" + kOffRouteMiddle + "Petrov" +
                                    kOffRouteAddress + "PETROV.PO" + kOffRouteEnd);
  EXPECT_TRUE(post.log.empty());
  EXPECT_EQ(Bytes(place), before);
  EXPECT_TRUE(place->Flags & kUnderControl);

  host.markupAnswers = {6};
  EXPECT_EQ(DBMan->SendDocument(place, kSendChosen, nullptr), kSendRouted);
  // One choice after two calls: the No ended the first before the address was asked. The 0 asks
  // for a single addressee.
  EXPECT_EQ(host.selections, std::vector<int>{0});
  // Off the route no copies follow it; the receipt names the chosen addressee.
  EXPECT_EQ(post.log, (std::vector<std::string>{"envelope:CHOSEN.PO", "receipt:CHOSEN.PO"}));
}

TEST_F(SendTest, EndOfRouteAsksForOneAddresseeAndCancelSendsNothing) {
  CDocument* place = Routed("Order", false);
  host.selectAnswer = 0;
  EXPECT_EQ(DBMan->SendDocument(place, 0, nullptr), 0);
  EXPECT_TRUE(post.log.empty());
  host.selectAnswer = 1;
  EXPECT_EQ(DBMan->SendDocument(place, 0, nullptr), kSendRouted);
  EXPECT_EQ(host.selections, (std::vector<int>{0, 0}));
  EXPECT_EQ(post.log[0], "envelope:CHOSEN.PO");
}

TEST_F(SendTest, BatchAsksOnceUntilTheBatchAddresseeIsCleared) {
  std::vector<CDocument*> places;
  for (int i = 0; i < 4; ++i) places.push_back(Routed("Order", false));
  // The first send asks and its answer serves the next two; after the clearing the fourth asks
  // again, which makes two choices for four sends.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(DBMan->SendDocument(places[size_t(i)], kSendBatch, nullptr), kSendRouted);
  EXPECT_EQ(host.selections.size(), 1u);
  DBMan->ClearBatchAddress();
  EXPECT_EQ(DBMan->SendDocument(places[3], kSendBatch, nullptr), kSendRouted);
  EXPECT_EQ(host.selections.size(), 2u);
  EXPECT_EQ(post.log[0], "envelope:CHOSEN.PO");
}

// In a batch the first text becomes the batch addressee, which the next letters keep.
TEST_F(SendTest, CallersTextNamesTheAddresseeUpToTwelveCharacters) {
  // TWELVE.CHARS has 6 + 1 + 5 = 12 characters, the longest text that is taken; THIRTEEN.CHRS
  // below has 13, and that send stops before it reaches the post.
  for (const char* text : {"TWELVE.CHARS", "OTHER"}) {
    VDocInfo letter;
    letter.Form->Name = kMailForm;
    EXPECT_EQ(DBMan->SendDocument(Store("Letter", letter), kSendBatch, text), kSendMail);
  }
  EXPECT_TRUE(host.selections.empty());
  EXPECT_EQ(post.log, (std::vector<std::string>{"mail:TWELVE.CHARS", "mail:TWELVE.CHARS"}));

  post.log.clear();
  host.markupAnswers = {6};  // off the route
  EXPECT_EQ(DBMan->SendDocument(Routed("C", false), kSendChosen, "PETROV.PO"), kSendRouted);
  EXPECT_EQ(post.log[0], "envelope:PETROV.PO");
  post.log.clear();
  CDocument* place = Routed("D", false);
  EXPECT_EQ(DBMan->SendDocument(place, 0, "THIRTEEN.CHRS"), 0);
  EXPECT_TRUE(post.log.empty());
  EXPECT_TRUE(place->Flags & kUnderControl);
}

// A copy forwarded: a chosen addressee, no receipt, and its history stays whole.
TEST_F(SendTest, ForwardedCopyKeepsItsHistory) {
  VDocInfo document;
  document.StayCopy();
  // Two events, so that an added one would show as 3 and a cleared history as 0.
  document.AddSelfToHistory();
  document.AddSelfToHistory();
  CDocument* place = Store("Copy", document);
  EXPECT_EQ(DBMan->SendDocument(place, 0, nullptr), kSendRouted);
  EXPECT_EQ(post.log, std::vector<std::string>{"envelope:CHOSEN.PO"});
  EXPECT_EQ(Stored(place)->History.Count(), 2);
}

TEST_F(SendTest, ReturnGoesToTheLastOtherActorAndRewindsTheUsersPoints) {
  VDocInfo document;
  AddField(document, "first", petrov);
  AddField(document, "mine", own);
  AddField(document, "later", own);
  AddPoint(document, "first", true);
  AddPoint(document, "mine", true);
  AddPoint(document, "later", true);
  auto* event = new VDocStoryEvent;
  event->Actor = petrov;
  document.History.Add(event);
  // The user's own event comes last in the history, so the search for the addressee has to step
  // over it to Petrov.
  document.AddSelfToHistory();
  CDocument* place = Store("Back", document);
  host.markupAnswers = {6};
  EXPECT_EQ(DBMan->SendDocument(place, kSendReturn, nullptr), kSendRouted);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text,
            std::string(kReturnAskStart) + "Back" + kReturnAskTo + "Petrov  (PETROV.PO)");
  // 36 is 32 + 4, the question icon and the Yes/No buttons of MessageBox.
  EXPECT_EQ(host.boxes[0].style, 36u);
  EXPECT_EQ(post.log, (std::vector<std::string>{"envelope:PETROV.PO", "receipt:PETROV.PO"}));
  ASSERT_EQ(post.sent->History.Count(), 3);
  EXPECT_EQ(Text(post.sent->History[2].NextAddressees), "PETROV.PO");
  EXPECT_EQ(post.sent->History[2].CopyAddressees.Count(), 0);
  std::unique_ptr<VDocInfo> stored = Stored(place);
  EXPECT_EQ(stored->History.Count(), 2);
  // Petrov's point stays passed, while both points of the user are open again, also the later one.
  const uint8_t passed[] = {1, 0, 0};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(static_cast<VRoutePoint*>(stored->Form->Route[short(i)])->Ref.RefFlags & 1, passed[i]) << i;
}

TEST_F(SendTest, ReturnRefusalsShowTheirBoxes) {
  VDocInfo copy;
  copy.StayCopy();
  VDocInfo query;
  query.Form->Flags |= kFormQuery;
  VDocInfo ownOnly;
  ownOnly.AddSelfToHistory();
  VDocInfo missing;
  AddPoint(missing, "gone", true);
  auto* event = new VDocStoryEvent;
  event->Actor = petrov;
  missing.History.Add(event);
  const std::vector<std::pair<VDocInfo*, std::string>> cases = {
      {&copy, std::string(kNoReturnStart) + kNoReturnCopy},
      {&query, std::string(kNoReturnStart) + kNoReturnQuery},
      {&ownOnly, std::string(kNoReturnPointStart) + "Doc" + kNoReturnPointEnd},
  };
  for (const auto& c : cases) {
    host.boxes.clear();
    EXPECT_EQ(DBMan->SendDocument(Store("Doc", *c.first), kSendReturn, nullptr), 0);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, c.second);
    EXPECT_EQ(host.boxes[0].caption, kReturnCaption);
  }
  // A passed point whose field is gone: the plain box, and the return asked for as usual.
  host.boxes.clear();
  // A single answer is enough: the first box is a PlainBox, which does not draw from this queue,
  // so the No meets the return question.
  host.markupAnswers = {7};
  EXPECT_EQ(DBMan->SendDocument(Store("Doc", missing), kSendReturn, nullptr), 0);
  ASSERT_EQ(host.boxes.size(), 2u);
  EXPECT_EQ(host.boxes[0].text, "Can't find field: gone");
  EXPECT_EQ(host.boxes[0].caption, "System error");
  EXPECT_TRUE(post.log.empty());
}

TEST_F(SendTest, CopiesArchiveAndQueries) {
  post.server = "SERVER.PO";
  post.mode = kActive;
  EXPECT_EQ(DBMan->SendDocument(Routed(), kSendCopies, nullptr), kSendCopied);
  EXPECT_EQ(host.selections, std::vector<int>{1});
  EXPECT_EQ(DBMan->SendDocument(Routed(), kSendArchive, nullptr), kSendArchived);
  VDocInfo query;
  query.Form->Flags |= kFormQuery;
  CDocument* queryPlace = Store("Query", query);
  EXPECT_TRUE(queryPlace->Flags & kPlaceQuery);
  EXPECT_EQ(DBMan->SendDocument(queryPlace, 0, nullptr), kSendQueried);
  // Copies chosen by hand go out directly even with an active server. Archive and query both go as
  // server messages, with the codes 2 and 5 in that order; the archive message names ME.PO, the
  // query message no addressee.
  EXPECT_EQ(post.log, (std::vector<std::string>{"copy:CHOSEN.PO", "server:ME.PO", "server:"}));
  EXPECT_EQ(post.codes, (std::vector<int32_t>{2, 5}));

  post.log.clear();
  EXPECT_EQ(DBMan->SendDocument(queryPlace, kSendCopies, nullptr), 0);
  EXPECT_EQ(DBMan->SendDocument(queryPlace, kSendArchive, nullptr), 0);
  post.refuse = {"server"};
  EXPECT_EQ(DBMan->SendDocument(queryPlace, 0, nullptr), 0);
  post.server = "";
  post.mode = kNone;
  EXPECT_EQ(DBMan->SendDocument(queryPlace, 0, nullptr), 0);
  EXPECT_EQ(DBMan->SendDocument(Routed(), kSendArchive, nullptr), 0);
  std::vector<std::string> captions;
  for (const auto& box : host.boxes) captions.push_back(box.caption);
  // A server that refuses the query gives 0 without a box, so five failed sends leave four
  // captions.
  EXPECT_EQ(captions, (std::vector<std::string>{kCopyCaption, kArchiveCaption, kSendCaption,
                                                kArchiveCaptionMode}));
  EXPECT_EQ(host.boxes[2].text, kQueryNeedsServer);
}

TEST_F(SendTest, PlainMailFormGoesAsALetterAndLeavesTheDocument) {
  VDocInfo letter;
  letter.Form->Name = kMailForm;
  CDocument* place = Store("Letter", letter);
  const std::string before = Bytes(place);
  EXPECT_EQ(DBMan->SendDocument(place, 0, nullptr), kSendMail);
  EXPECT_EQ(host.selections, std::vector<int>{1});
  EXPECT_EQ(post.log, std::vector<std::string>{"mail:CHOSEN.PO"});
  // Neither the history nor the sent state is written for a letter.
  EXPECT_EQ(Bytes(place), before);
}

// Linked files: one that does not open is asked about (Yes tries again, No gives up); a
// document without grants attaches only files of the link folder.
TEST_F(SendTest, LinkedFilesAreCheckedAndGuarded) {
  const std::string linked = link + "plan.txt";
  ASSERT_TRUE(dm::WriteWholeFile(linked.c_str(), "x", 1));
  const std::string outside = "docwork\\outside.txt";
  ASSERT_TRUE(dm::WriteWholeFile(outside.c_str(), "y", 1));
  struct Case {
    std::string path;
    unsigned grants;
    bool attached;
  };
  // The same outside file goes with the grant and is held back without it, so the path alone does
  // not decide; a grant does not help a file that is missing.
  const std::vector<Case> cases = {
      {linked, 0, true}, {outside, kGrantFiles, true}, {outside, 0, false},
      {FilePath(), 0, false},  // a received link changed to name "DOCUMENT.DWH"
      {link + "missing.txt", kGrantFiles, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + std::to_string(c.grants));
    VDocInfo document;
    auto* field = new VLinkedFileInfo(VPoint(0, 0), VPoint(10, 10));
    field->Path = c.path.c_str();
    document.Form->Page(0)->Elements.Add(field);
    document.Form->SetScriptGrants(c.grants);
    CDocument* place = Store("Linked", document);
    post.log.clear();
    host.boxes.clear();
    // Yes leads to a second try and a second box, No ends the send. The queue is set anew in each
    // round, as an attached file leaves both answers unused.
    host.markupAnswers = {6, 7};
    const uint16_t result = DBMan->SendDocument(place, 0, "PETROV.PO");
    if (c.attached) {
      EXPECT_EQ(result, kSendRouted);
      // The record comes first and the linked file after it, which SendEnvelope above relies on
      // when it loads file 0.
      EXPECT_EQ(post.envelopeFiles, (std::vector<std::string>{temp + "KD_SEND.TMP", c.path}));
      EXPECT_TRUE(host.boxes.empty());
      continue;
    }
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(post.log.empty());
    ASSERT_EQ(host.boxes.size(), 2u);
    // A forbidden file that exists is reported with the same number 2 as the missing one, so the
    // box does not tell them apart.
    EXPECT_EQ(host.boxes[1].text, dm::LinkTroubleText("Linked", c.path.c_str(), 2, kLinkAskTail).Val());
    EXPECT_EQ(host.boxes[1].caption, host.caption);
    EXPECT_EQ(host.boxes[1].style, 36u);
  }
}
