/*
 * Checks what a receipt takes from its document, what its file holds and when nothing is written.
 * The fixture fixes the clock and builds one document with four history events and a next
 * addressee, from which the tests make their receipts. There is no mail session, so Send answers 0
 * throughout, and the file in the temporary folder shows how far it got.
 */
#include "receipt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "a_file16.h"
#include "doc_test_fixture.h"
#include "platform_faults.h"

namespace {

constexpr int64_t kNow = 1700000000;  // the fixed calendar time of the receipts

std::string Bytes(const APack& pack) {
  // The cast is not checked at run time, so callers must pass a memory pack.
  const auto& mem = static_cast<const AMemPack&>(pack);
  return std::string(mem.GetData(), mem.Length());
}
std::string Packed(const AObject& object) {
  AMemPack pack;
  object.Pack(&pack);
  return Bytes(pack);
}
std::string Entry(const PKAddress& list, int i) {
  PKAddressInfo info;
  list.GetInfo(&info, i);
  return info.Address.Val();
}

}  // namespace

class Receipt : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    clock.calendarTime = kNow;
    document.ReceiveTime = ATime(1234567);
    // A.PO acts three times so that repeats can be seen: four addressees are expected where a list
    // without repeats would have two.
    for (const char* actor : {"A.PO", "B.PO", "A.PO", "A.PO"}) {
      auto* event = new VDocStoryEvent;
      event->Actor = Address("", actor);
      document.AddEvent(event);
    }
    // The field holds the address and the point refers to the field by its name; a receipt of kind
    // kReceiptSent finds its next addressee this way.
    AddField(document, "next", Address("Next", "NEXT.PO"));
    AddPoint(document, "next", false);
  }
  AFaultPlatform clock;
  VDocInfo document;
};

TEST_F(Receipt, TheKindsFillTheEventAsTheyShould) {
  const ATime now;  // the receipt's moment under the fixed clock
  // Only kReceiptSent stamps the two times and names a next addressee. The number 7 ends with the
  // same result as kReceiptReceived.
  const struct {
    int kind;
    uint32_t deadline, eventTime;
    std::string next;
    uint16_t storedKind;
  } cases[] = {{kReceiptSent, now.Seconds(), now.Seconds(), "NEXT.PO", kEventSentOn},
               {kReceiptReceived, 0, 0, "", kEventReached},
               {7, 0, 0, "", kEventReached}};
  for (const auto& c : cases) {
    VDocReceipt receipt(document, c.kind);
    EXPECT_EQ(receipt.Ident, document.Id) << c.kind;
    EXPECT_EQ(receipt.Event.ReceiveTime.Seconds(), 1234567u) << c.kind;
    EXPECT_EQ(receipt.Event.Deadline.Seconds(), c.deadline) << c.kind;
    EXPECT_EQ(receipt.Event.EventTime.Seconds(), c.eventTime) << c.kind;
    EXPECT_EQ(receipt.Event.Text.Val(), std::string()) << c.kind;
    EXPECT_EQ(Entry(receipt.Event.Actor, 0), "ME.PO") << c.kind;
    EXPECT_EQ(receipt.Event.Actor.Count(), 1) << c.kind;
    EXPECT_EQ(Entry(receipt.Event.NextAddressees, 0), c.next) << c.kind;
    EXPECT_EQ(receipt.Event.Kind, c.storedKind) << c.kind;
    // Every actor of the history, in order, repeats kept.
    ASSERT_EQ(receipt.Count(), 4) << c.kind;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Entry(receipt, i), i == 1 ? "B.PO" : "A.PO");
  }
}

TEST_F(Receipt, TheFileHoldsTheIdentifierThenTheEventAndUnpacksAgain) {
  VDocReceipt receipt(document, kReceiptSent);
  EXPECT_EQ(receipt.Send(), 0);  // no mail session here, but the file is written
  const std::string path = temp + kReceiptFileName;
  AFile16 file(path.c_str());
  ASSERT_EQ(file.Open(), AFile16::kOk);
  AMemPack pack;
  pack.Load(&file, 0);
  file.Close();
  ASSERT_TRUE(pack.IsValid());
  // The event follows the identifier directly, with nothing between them or after.
  EXPECT_EQ(Bytes(pack), Packed(receipt.Ident) + Packed(receipt.Event));
  // One memory-pack record: length, check field, the data, check field.
  const FileBytes raw = GetBytes(path);
  const std::string data = Bytes(pack);
  // Four bytes of length and four of check field precede the data and four more follow it, which
  // makes the 12; the data thus runs from byte 8 to four before the end.
  ASSERT_EQ(raw.size(), data.size() + 12);
  // The length is stored low byte first. The top byte is widened before its shift, since 24 places
  // could push it into the sign bit of an int.
  EXPECT_EQ(raw[0] | raw[1] << 8 | raw[2] << 16 | uint32_t(raw[3]) << 24, data.size());
  EXPECT_EQ(std::string(raw.begin() + 8, raw.end() - 4), data);
  EXPECT_EQ(uint8_t(data[0]) | uint8_t(data[1]) << 8, receipt.Ident.Word(0) & 0xFFFF);

  VDocReceipt back;
  // UnPack reads on from the current position, so the pack is set back to its start.
  pack.ResetRead();
  back.UnPack(&pack);
  EXPECT_TRUE(back.IsValid());
  EXPECT_EQ(back.Ident, document.Id);
  EXPECT_EQ(Packed(back), Packed(receipt));
  EXPECT_EQ(back.Count(), 0);  // the addressees travel on the envelope, not in the file
}

TEST_F(Receipt, ADocumentWithoutHistoryWritesAndSendsNothing) {
  VDocInfo fresh;
  VDocReceipt receipt(fresh, kReceiptSent);
  EXPECT_EQ(receipt.Count(), 0);
  EXPECT_EQ(receipt.Send(), 0);
  EXPECT_FALSE(AFile16::FileExists((temp + kReceiptFileName).c_str()));
  PKAddress empty;
  // The document does have four actors, but the empty list given here takes their place, and the
  // file is not even written.
  EXPECT_EQ(VDocReceipt(document, kReceiptSent).Send(&empty), 0);
  EXPECT_FALSE(AFile16::FileExists((temp + kReceiptFileName).c_str()));
}

TEST_F(Receipt, EveryCutOfTheStreamUnpacksAsNotValid) {
  VDocReceipt receipt(document, kReceiptSent);
  const std::string whole = Packed(receipt);
  // Length 0 covers the empty pack. The loop ends one byte short of the whole, as the full stream
  // is the one that unpacks as valid.
  for (size_t length = 0; length < whole.size(); ++length) {
    AMemPack cut;
    cut.Write(whole.data(), static_cast<long>(length));
    VDocReceipt back;
    back.UnPack(&cut);
    EXPECT_FALSE(back.IsValid()) << length;
  }
}
