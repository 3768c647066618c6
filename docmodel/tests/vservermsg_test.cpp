// Server messages and commands: their files byte for byte, sending without a mail
// session or with a failing write, and rebuilding them from crafted envelopes.
#include "vservermsg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dmfile.h"
#include "doc_test_fixture.h"
#include "form_test_bytes.h"
#include "platform_faults.h"
#include "vlinkfile.h"
#include "vlinkcheck.h"
#include "vreceive.h"

using namespace fb;

namespace {

// Gives the bare record in memory; the files written by the tests below carry further bytes around
// such a record.
Bytes Packed(const AObject& object) {
  AMemPack pack;
  object.Pack(&pack);
  return Contents(pack);
}

// A received envelope whose files lie at the given paths.
struct Received {
  // Each file item gets the part of its path after the last backslash as its name. A path without
  // one is used whole, because npos + 1 is 0. The order of the paths matters: the first is the
  // message or command file, the others are the files that came with it.
  explicit Received(const std::vector<std::string>& paths, const char* sender = "ANN.PO") {
    envelope = EmNewEnvelope();
    for (const std::string& path : paths) {
      const std::string name = path.substr(path.find_last_of('\\') + 1);
      EmAddFileItem(envelope->files, EmMakeFileItem(name.c_str(), path.c_str(), 0, 0));
    }
    // Copies the three characters without a terminator, so idLength has to be set along with them.
    std::memcpy(envelope->id, "PK2", 3);
    envelope->idLength = 3;
    EmAddressItem* from = EmMakeItem(sender, nullptr, 0);
    // The temporary item is copied into the envelope's own sender and then freed here, as the
    // envelope's release does not reach it.
    EmCopyItem(&envelope->sender, from);
    EmFreeItem(from);
    wrapper = std::make_unique<PKEnvelope>(envelope);
  }
  ~Received() {
    // The wrapper was built over the envelope, so it goes first. Left to the member's own
    // destructor, it would be destroyed after this body, when the envelope is already freed.
    wrapper.reset();
    EMLFreeEnvelope(envelope);
  }
  EmEnvelope* envelope;
  std::unique_ptr<PKEnvelope> wrapper;
};

// Puts the link into the elements of page 0 and returns it, so a test can look at its path after
// the call under test. The tests never delete it themselves.
VLinkedFileInfo* AddLink(VDocInfo& document, const std::string& path) {
  auto* link = new VLinkedFileInfo;
  link->Path = path.c_str();
  document.Form->Page(0)->Elements.Add(link);
  return link;
}

// The answer "?" keeps an element that is no link apart from a link whose path was emptied, which
// gives "".
std::string LinkPath(VDocInfo& document, int i) {
  auto* link = dynamic_cast<VLinkedFileInfo*>(document.Form->Page(0)->Elem(i));
  return link ? link->Path.Val() : "?";
}

using ServerMsg = DocTest;

TEST_F(ServerMsg, TheMessageFileByteForByte) {
  VDocInfo document;
  document.Name = "Doc";
  const PKAddress to = Address("Boss", "BOSS.PO");
  VServerMsg message(&document, const_cast<PKAddress*>(&to), nullptr, 7);
  EXPECT_EQ(message.Code, 7);
  ASSERT_NE(message.Document, nullptr);
  // The message holds a document of its own, so later changes to message.Document do not reach the
  // caller's document.
  EXPECT_NE(message.Document, &document);
  // The record is the document, the sender, the addressees, the copy addressees, then the code and
  // a zero word, each of these two in four bytes. The null passed for the copy addressees still
  // takes its place as an empty list, without which the code would be read from the wrong
  // position.
  const Bytes expected = Cat({Packed(*message.Document), Addr({{"Me", "ME.PO"}}),
                              Addr({{"Boss", "BOSS.PO"}}), Addr(), Le32(7), Le32(0)});
  EXPECT_EQ(Packed(message), expected);

  VServerMsg back;
  EXPECT_EQ(back.Code, 1);
  // A new message has no document, so an empty one is supplied before UnPack fills it. The code
  // then changes from its default 1 to the stored 7.
  back.Document = new VDocInfo;
  AMemPack pack;
  Fill(pack, expected);
  back.UnPack(&pack);
  ASSERT_TRUE(back.IsValid());
  EXPECT_EQ(back.Document->Name, "Doc");
  EXPECT_EQ(back.CopyAddressees.Count(), 0);
  EXPECT_EQ(Packed(back), expected);

  // A message without its last word is damaged.
  VServerMsg cut;
  cut.Document = new VDocInfo;
  AMemPack part;
  Fill(part, Bytes(expected.begin(), expected.end() - 1));
  cut.UnPack(&part);
  EXPECT_FALSE(cut.IsValid());
}

TEST_F(ServerMsg, SendingWritesTheFileAndAnswersWhatTheMailLibraryDid) {
  VDocInfo document;
  document.Name = "Doc";
  VServerMsg message(&document, nullptr, nullptr, 1);
  PKAddress to = Address("", "SERVER.PO");
  // Without a mail session the library takes nothing.
  EXPECT_EQ(message.SendTo(&to), 0);
  AMemPack record;
  // A send that the mail library did not take still leaves its file in the temporary folder, which
  // lets the test compare it with the message's record.
  ASSERT_TRUE(dm::LoadRecordFile((temp + "ARD10.TMP").c_str(), record));
  EXPECT_EQ(Contents(record), Packed(message));
  EXPECT_EQ(message.Send(), 0) << "no document server";

  // A message file that cannot be written whole fails the send before any question.
  answer = 6;
  // The missing link would raise a question if the send got that far, and the answer 6 (Yes) would
  // ask for another try. The empty list of boxes shows that the failed write ended the send first.
  AddLink(*message.Document, in + "missing.doc");
  AFaultPlatform faults;
  faults.failWrite = 1;
  EXPECT_EQ(message.SendTo(&to), 0);
  // The earlier send left a file at this same path, so a failed write must also not leave the old
  // message lying there.
  EXPECT_FALSE(IsFile(temp + "ARD10.TMP"));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ServerMsg, AnUnreadableLinkedFileAsksUntilTheUserGivesUp) {
  VDocInfo document;
  document.Name = "Doc";
  AddLink(document, in + "missing.doc");
  VServerMsg message(&document, nullptr, nullptr, 1);
  PKAddress to = Address("", "SERVER.PO");
  answer = 7;  // No
  EXPECT_EQ(message.SendTo(&to), 0);
  // One box means that the answer No ended the send at once; Yes would have tried the linked file
  // again.
  ASSERT_EQ(boxes.size(), 1u);
  const std::string expected =
      "{b}\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5!\r\n\r\n{n}\xCF\xF0\xE8 \xEE\xF2\xEF\xF0\xE0\xE2\xEA"
      "\xE5 \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xE0 {b}Doc {n}\xF1 \xEF\xF0\xE8\xF1\xEE\xE5\xE4\xE8"
      "\xED\xE5\xED\xED\xFB\xEC \xF4\xE0\xE9\xEB\xEE\xEC {b}" +
      in + "missing.doc {n}\xE2\xEE\xE7\xED\xE8\xEA\xEB\xE8 \xEF\xF0\xEE\xE1\xEB\xE5\xEC\xFB - "
           "\xF4\xE0\xE9\xEB \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED. \r\n\xCF\xEE\xEF\xFB\xF2\xE0\xF2"
           "\xFC\xF1\xFF \xEE\xF2\xEF\xF0\xE0\xE2\xE8\xF2\xFC \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2 "
           "\xE5\xF9\xE5 \xF0\xE0\xE7 ?";
  EXPECT_EQ(boxes[0].first, expected);
  EXPECT_EQ(boxes[0].second, "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5");
}

// Errors 5 and 32 share one reason. A number without a text of its own, such as 1224, is printed
// inside the reason. The search includes the dash before the reason, so it is matched at its place
// in the text.
TEST(LinkTrouble, ReasonsFollowTheSystemErrorNumbers) {
  struct Case {
    unsigned long error;
    std::string reason;
  } const cases[] = {
      {2, "\xF4\xE0\xE9\xEB \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED"},
      {3, "\xEF\xF3\xF2\xFC \xEA \xF4\xE0\xE9\xEB\xF3 \xED\xE5 \xE2\xE5\xF0\xE5\xED"},
      {5, "\xF4\xE0\xE9\xEB \xEE\xE1\xF0\xE0\xE1\xE0\xF2\xFB\xE2\xE0\xE5\xF2\xF1\xFF"},
      {32, "\xF4\xE0\xE9\xEB \xEE\xE1\xF0\xE0\xE1\xE0\xF2\xFB\xE2\xE0\xE5\xF2\xF1\xFF"},
      {1224, "\xED\xE5\xF2 \xE4\xEE\xF1\xF2\xF3\xEF\xE0 \xEA \xF4\xE0\xE9\xEB\xF3, \xEE\xF8\xE8"
             "\xE1\xEA\xE0 1224. "},
  };
  for (const Case& c : cases) {
    const std::string text = dm::LinkTroubleText("D", "P", c.error).Val();
    EXPECT_NE(text.find(" - " + c.reason), std::string::npos) << c.error;
  }
  // The result is the system error number. The folder is missing as well as the file, so it is 3
  // (path not found) and not 2 (file not found).
  EXPECT_EQ(dmsys::TryOpenDenyWrite("no such folder\\no such file"), 3u);
}

TEST_F(ServerMsg, AReceivedMessageTakesItsLinkedFilesIntoTheLinkFolder) {
  VDocInfo document;
  document.Name = "Doc";
  AddLink(document, "C:\\sender\\a.txt");
  AddLink(document, "C:\\sender\\b.txt");
  AddLink(document, "C:\\sender\\c.txt");
  AddField(document, "boss", Address("", "BOSS.PO"));
  // The point names the field "boss", whose address is the message's addressee. It is added as not
  // passed, so the one passed point counted at the end comes from loading the message.
  AddPoint(document, "boss", false);
  PKAddress to = Address("", "BOSS.PO");
  VServerMsg sent(&document, &to, nullptr, 1);
  AMemPack record;
  sent.Pack(&record);
  ASSERT_TRUE(dm::SaveRecordFile((in + "ARD10.TMP").c_str(), record));
  ASSERT_TRUE(PutBytes(in + "a.txt", {1}));
  // Three linked files, two files beside the message, one of them missing: the second
  // and third paths are emptied.
  Received envelope({in + "ARD10.TMP", in + "a.txt", in + "gone.txt"});
  VServerMsg message;
  ASSERT_EQ(message.LoadFromFile(envelope.wrapper.get()), 1);
  ASSERT_NE(message.Document, nullptr);
  // The sender's folder is dropped: C:\sender\a.txt becomes the copy in the receiver's link
  // folder, made from the file beside the message.
  EXPECT_EQ(LinkPath(*message.Document, 0), link + "a.txt");
  EXPECT_EQ(GetBytes(link + "a.txt"), FileBytes({1}));
  EXPECT_EQ(LinkPath(*message.Document, 1), "");
  EXPECT_EQ(LinkPath(*message.Document, 2), "");
  EXPECT_TRUE(message.Addressees.Contains(&to));
  EXPECT_EQ(message.Document->GetRPCount(1), 1) << "the addressees' points are passed";
  EXPECT_GT(message.Document->ReceiveTime.Seconds(), 0u);
}

TEST_F(ServerMsg, WhatIsNoMessageGivesZeroAndKeepsNothing) {
  // The leading count 5 agrees with the five bytes between the two runs of 0xFF, so the file's
  // frame holds and it is the document inside that cannot be read.
  ASSERT_TRUE(PutBytes(in + "ARD10.TMP", {5, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 'O', 'D', 4, 0,
                                          '1', 0xFF, 0xFF, 0xFF, 0xFF}));
  ASSERT_TRUE(PutBytes(in + "other.tmp", {1}));
  struct Case {
    const char* what;
    std::vector<std::string> files;
  } const cases[] = {
      {"no files", {}},
      {"another first file", {in + "other.tmp"}},
      {"a first file that is missing", {in + "gone\\ARD10.TMP"}},
      {"a damaged message", {in + "ARD10.TMP"}},
  };
  for (const Case& c : cases) {
    Received envelope(c.files);
    VServerMsg message;
    EXPECT_EQ(message.LoadFromFile(envelope.wrapper.get()), 0) << c.what;
    // The damaged case matters most here: a document that was partly read must not stay in the
    // message after a 0.
    EXPECT_EQ(message.Document, nullptr) << c.what;
  }
  VServerMsg message;
  EXPECT_EQ(message.LoadFromFile(nullptr), 0);
}

TEST_F(ServerMsg, ReceivedPathsAreCopiesOrEmpty) {
  VDocInfo document;
  // This path may well exist on the receiving machine too. It still has to be replaced by the
  // received copy, since the sender's path says nothing about the receiver's files.
  VLinkedFileInfo* a = AddLink(document, "C:\\Windows\\win.ini");
  VLinkedFileInfo* b = AddLink(document, "\\\\host\\share\\b.txt");
  ASSERT_TRUE(PutBytes(in + "win.ini", {9}));
  AVector files(1);
  // The first entry stands for the carrying message and is skipped, so the first link takes the
  // second entry. No entry is left for the other link, and its path is emptied instead of keeping
  // the sender's share.
  files.Add(new AString("carrier"));
  files.Add(new AString((in + "win.ini").c_str()));
  EXPECT_EQ(RECEIVEFORMLINKS(document.Form, &files), 1);
  EXPECT_EQ(std::string(a->Path.Val()), link + "win.ini");
  EXPECT_EQ(std::string(b->Path.Val()), "");
  EXPECT_EQ(RECEIVEFORMLINKS(nullptr, &files), 0);
}

TEST_F(ServerMsg, AReceivedDocumentFileReadsWholeOrGivesNothing) {
  VDocInfo sent;
  sent.Name = "Doc";
  AddLink(sent, "C:\\sender\\a.txt");
  AMemPack record;
  sent.Pack(&record);
  ASSERT_TRUE(dm::SaveRecordFile((in + "kd_send.tmp").c_str(), record));
  ASSERT_TRUE(PutBytes(in + "a.txt", {7}));
  AVector files(1);
  files.Add(new AString((in + "kd_send.tmp").c_str()));
  files.Add(new AString((in + "a.txt").c_str()));
  // The caller owns the returned document, and null stands for every failure.
  std::unique_ptr<VDocInfo> document(RECEIVEDOCUMENT(&files));
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->Name, "Doc");
  EXPECT_EQ(LinkPath(*document, 0), link + "a.txt");

  ASSERT_TRUE(PutBytes(in + "kd_send.tmp", {4, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 'O', 'D', 9, 9,
                                            0xFF, 0xFF, 0xFF, 0xFF}));
  // A new name is used because a.txt already lies in the link folder from the first call and could
  // not show whether a second copy was made.
  ASSERT_TRUE(PutBytes(in + "b.txt", {8}));
  *static_cast<AString*>(files[1]) = (in + "b.txt").c_str();
  EXPECT_EQ(RECEIVEDOCUMENT(&files), nullptr);
  EXPECT_FALSE(IsFile(link + "b.txt")) << "nothing copied for a damaged document";
  AVector none(1);
  EXPECT_EQ(RECEIVEDOCUMENT(&none), nullptr);
  EXPECT_EQ(RECEIVEDOCUMENT(nullptr), nullptr);
}

using Command = DocTest;

TEST_F(Command, TheCommandFileAndItsFilesAfterSending) {
  VClientServerCommand command;
  // A new command starts with the user's own address, the one the receiver will see as the sender.
  EXPECT_TRUE(command.Address.Contains(&own));
  command.Command = "GET 12";
  command.AddFile((in + "one.txt").c_str());
  command.AddFile((in + "two.txt").c_str());
  PKAddress to = Address("", "SERVER.PO");
  EXPECT_EQ(command.SendTo(to), 0) << "no mail session";
  ASSERT_EQ(command.Files.Count(), 2);
  // Sending must leave the list as the caller filled it, with the same paths in the same order, so
  // the command can be sent again.
  EXPECT_EQ(std::string(command.Files[0].Val()), in + "one.txt");
  EXPECT_EQ(std::string(command.Files[1].Val()), in + "two.txt");
  // The count 8 covers the two length bytes and the six letters of "GET 12". Four bytes of 0xFF
  // stand on each side of the record.
  EXPECT_EQ(GetBytes(temp + "csc10.tmp"),
            FileBytes({8, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 6, 0, 'G', 'E', 'T', ' ', '1', '2',
                       0xFF, 0xFF, 0xFF, 0xFF}));
  AFaultPlatform faults;
  faults.shortWrite = 1;
  EXPECT_EQ(command.SendTo(to), 0);
  // The first send left a complete file here. After the short write neither that one nor a partial
  // one may remain, while the list of files is kept.
  EXPECT_FALSE(IsFile(temp + "csc10.tmp"));
  EXPECT_EQ(command.Files.Count(), 2);
}

TEST_F(Command, AReceivedCommandOwnsOnlyTheCopiesItMade) {
  AMemPack record;
  AString("PUT").Pack(&record);
  ASSERT_TRUE(dm::SaveRecordFile((in + "csc10.tmp").c_str(), record));
  ASSERT_TRUE(PutBytes(in + "x.dat", {1, 2}));
  ASSERT_TRUE(PutBytes(in + "y.dat", {3}));
  ASSERT_TRUE(PutBytes(link + "mine.dat", {4}));  // the user's own file in the link folder
  {
    // The inner block ends the command's life before the checks that follow it: its destructor
    // deletes the copies in the link folder and leaves the received originals alone.
    Received envelope({in + "csc10.tmp", in + "x.dat", in + "gone.dat", in + "y.dat"},
                      "SERVER.PO");
    VClientServerCommand command;
    // Added before loading, this path is replaced by the received list, so it must be neither
    // counted among the three files nor deleted with them, although it lies in the same folder as
    // the copies.
    command.AddFile((link + "mine.dat").c_str());
    ASSERT_EQ(command.LoadFromFile(envelope.wrapper.get()), 1);
    EXPECT_EQ(command.Command, "PUT");
    PKAddressInfo sender;
    command.Address.GetInfo(&sender, 0);
    EXPECT_EQ(sender.Address, "SERVER.PO");
    ASSERT_EQ(command.Files.Count(), 3);
    EXPECT_EQ(std::string(command.Files[0].Val()), link + "x.dat");
    // A file that cannot be copied keeps its place as an empty path, so y.dat stays at index 2 and
    // the positions still match those in the envelope.
    EXPECT_EQ(std::string(command.Files[1].Val()), "");
    EXPECT_EQ(std::string(command.Files[2].Val()), link + "y.dat");
    EXPECT_TRUE(IsFile(link + "x.dat"));
  }
  EXPECT_FALSE(IsFile(link + "x.dat"));
  EXPECT_FALSE(IsFile(link + "y.dat"));
  EXPECT_TRUE(IsFile(in + "x.dat"));
  EXPECT_TRUE(IsFile(link + "mine.dat"));
  {
    // This command was never loaded, so its destructor has no copies to delete, even when a listed
    // file lies in the link folder.
    VClientServerCommand sender;
    sender.AddFile((link + "mine.dat").c_str());
  }
  EXPECT_TRUE(IsFile(link + "mine.dat")) << "a sender's files are the user's";
}

TEST_F(Command, WhatIsNoCommandReadsInvalid) {
  // The count promises nine bytes, but three follow, and the closing bytes are absent.
  ASSERT_TRUE(PutBytes(in + "csc10.tmp", {9, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 20, 0, 'a'}));
  ASSERT_TRUE(PutBytes(in + "x.dat", {1}));
  const std::vector<std::vector<std::string>> cases = {
      {}, {in + "csc10.tmp", in + "x.dat"}, {in + "gone.tmp"}};
  for (const auto& files : cases) {
    Received envelope(files);
    VClientServerCommand command;
    // A text set beforehand shows that a failed load replaces it with kInvalidCommand, so a caller
    // cannot take the earlier command for a received one.
    command.Command = "before";
    EXPECT_EQ(command.LoadFromFile(envelope.wrapper.get()), 0) << files.size();
    EXPECT_EQ(command.Command, kInvalidCommand);
    EXPECT_EQ(command.Files.Count(), 0);
  }
  // This file came beside the damaged command, so the command has to be read before anything is
  // copied.
  EXPECT_FALSE(IsFile(link + "x.dat"));
}

}  // namespace
