/*
 * Checks how names that come from elsewhere are turned into mailbox file names, and which box a
 * user and host lead to. The first test tables the names that are accepted or refused. The fixture
 * then sets up a post office with two connected nodes, one further node reached through them and a
 * few box files, and the lookups run against the shared settings and configuration, which are
 * reset afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "fakeplatform.h"
#include "mailfixture.h"
#include "q7config.h"
#include "q7files.h"
#include "q7names.h"
#include "q7pocnf.h"

using namespace q7test;

namespace {

TEST(PeerNames, OnlyPlainPartsPass) {
  struct Case {
    const char* part;
    const char* plain;  // empty: refused
  } cases[] = {
      {"IVANOV ", "IVANOV"}, {"PLAN    ", "PLAN"}, {"A B", "A B"}, {"\x88\xA2\xA0\xAD", "\x88\xA2\xA0\xAD"},
      {"TXT", "TXT"},        {"a..b", "a..b"},
      {"", ""},              {"       ", ""},       {"..", ""},    {".", ""},
      {"..\\X", ""},         {"A/B", ""},          {"C:", ""},    {"A:B", ""},
      {"CON", ""},           {"con    ", ""},       {"LPT1", ""},  {"NUL.X", ""},
      {"A\tB", ""},          {"A\x01", ""},         {"A*", ""},    {"A?B", ""},
  };
  // Trailing blanks are cut and inner ones stay. Device names are refused in either case, with
  // trailing blanks or with an extension, as Windows would still open the device. Both functions
  // must agree on every row.
  for (const Case& c : cases) {
    EXPECT_EQ(q7::PlainPart(c.part), c.plain) << '"' << c.part << '"';
    EXPECT_EQ(q7::PlainNamePart(c.part), *c.plain != 0) << '"' << c.part << '"';
  }
}

class AddresseeBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    root = "names_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());
    RemoveTree(root);
    office = AbsolutePath(root) + "\\PO";
    q7::MakeDirectoryTree(office);
    q7::Settings() = q7::MailSettings{};
    q7::Settings().postOfficeDir = office;
    q7::Settings().host = "MSK";
    q7::PostOffice() = q7::PostOfficeConfig{};
    q7::PostOffice().connected = {"SPB", "NSK"};
    // The number is a position in the connected list, so KIV is reached through entry 1, NSK. SPB,
    // entry 0, gets no box file below.
    q7::PostOffice().reached = {{"KIV", 1}};
    for (const char* box : {"IVANOV.BOX", "NSK.BOX", "A B.BOX"}) WriteAll(office + "\\" + box, "");
  }
  void TearDown() override {
    q7::Settings() = q7::MailSettings{};
    q7::PostOffice() = q7::PostOfficeConfig{};
  }
  FakePlatform fake;
  std::string root, office;
};

TEST_F(AddresseeBoxes, OwnHostForeignHostsAndNoBox) {
  q7::AddresseeBox own = q7::FindAddresseeBox("IVANOV ", "MSK");
  EXPECT_EQ(own.path, office + "\\IVANOV.BOX");
  EXPECT_FALSE(own.foreign);
  // A blank host means the own one, and the host is compared without regard to case.
  EXPECT_EQ(q7::FindAddresseeBox("IVANOV", "   ").path, office + "\\IVANOV.BOX");
  EXPECT_EQ(q7::FindAddresseeBox("A B", "msk").path, office + "\\A B.BOX");

  q7::AddresseeBox viaNode = q7::FindAddresseeBox("PETROV", "KIV");
  // Mail for a foreign host goes into the box of the node that leads there, not into one named
  // after the user.
  EXPECT_EQ(viaNode.path, office + "\\NSK.BOX");
  EXPECT_TRUE(viaNode.foreign);
  EXPECT_EQ(viaNode.node, 1u);
  EXPECT_EQ(q7::FindAddresseeBox("PETROV", "NSK").node, 1u);

  // A connected node without its box file, an unknown host, a user without a box.
  EXPECT_TRUE(q7::FindAddresseeBox("PETROV", "SPB").path.empty());
  EXPECT_TRUE(q7::FindAddresseeBox("PETROV", "XYZ").path.empty());
  EXPECT_TRUE(q7::FindAddresseeBox("SIDOROV", "MSK").path.empty());
}

TEST_F(AddresseeBoxes, NamesThatAreNotPlainGiveNoBoxAndALine) {
  // Files that a path made of these names would reach.
  WriteAll(office + "\\..\\X.BOX", "");
  WriteAll(AbsolutePath(root) + "\\X.BOX", "");
  for (const char* name : {"..\\X", "../X", "CON", "C:X", ".."}) {
    // Cleared for each name, so the count of 3 below means one line from each of the three calls.
    fake.lines.clear();
    EXPECT_TRUE(q7::FindAddresseeBox(name, "MSK").path.empty()) << name;
    EXPECT_TRUE(q7::UserBoxPath(name).empty()) << name;
    EXPECT_TRUE(q7::UserAddPath(name).empty()) << name;
    EXPECT_EQ(fake.lines.size(), 3u) << name;
  }
  // These two build a path without asking whether the file exists: SIDOROV has no box here.
  EXPECT_EQ(q7::UserBoxPath("SIDOROV"), office + "\\SIDOROV.BOX");
  EXPECT_EQ(q7::UserAddPath("SIDOROV "), office + "\\SIDOROV.ADD");
}

}  // namespace
