/*
 * Feeds small configuration texts to the post-office reader and checks the fields it fills in.
 * Read writes a text to a file and parses it into a fresh object, so one case cannot leak into
 * another. The tests cover key syntax, the order in which nodes must be named, the drive put
 * before a rooted directory, the state value, and the limits on lines and lists.
 */
#include "q7pocnf.h"

#include <gtest/gtest.h>

#include "fakeplatform.h"

namespace {

using q7test::FakePlatform;
using q7test::WriteAll;

// The return value is dropped because the tests look at the state kept in the object.
q7::PostOfficeConfig Read(const std::string& text, const std::string& path = "po.cnf") {
  WriteAll(path, text);
  q7::PostOfficeConfig config;
  q7::ReadPostOfficeConfig(path, &config);
  return config;
}

TEST(PostOfficeConfig, KeysValuesAndDefaults) {
  FakePlatform fake;
  q7::PostOfficeConfig config = Read(
      "; comment\r\n"
      "idmail = msk1\r\n"
      " MAILDIR=ignored, not in the first column\r\n"
      "maildir = f:\\post\r\n"
      "NUMDAYSTORE=0\r\n"
      "CONNECTMAIL=SPB\r\n"
      "CONNECTMAIL  KZN\n"
      "DISCONMAIL=NOV(KZN)\n"
      "DISCONMAIL=OMS [ SPB]\n"
      "DISCONMAIL=TOM KZN\n"
      "DISCONMAIL=EKB(XYZ)\n");
  EXPECT_EQ(config.state, 1);
  // Raised to capitals and cut to three characters: "msk1" gives "MSK".
  EXPECT_EQ(config.nodeId, "MSK");
  EXPECT_EQ(config.mailDir, "F:\\POST");
  // The 0 in the text is not accepted, so the default of 30 days stands.
  EXPECT_EQ(config.daysToKeep, 30);
  ASSERT_EQ(config.connected.size(), 2u);
  EXPECT_EQ(config.connected[0], "SPB");
  EXPECT_EQ(config.connected[1], "KZN");
  ASSERT_EQ(config.reached.size(), 2u);  // no bracket and an unknown gateway are dropped
  EXPECT_EQ(config.reached[0].node, "NOV");
  // The gateway is kept as a position in the connected list: KZN is entry 1, and SPB, found in
  // square brackets after a blank, is entry 0.
  EXPECT_EQ(config.reached[0].via, 1);
  EXPECT_EQ(config.reached[1].node, "OMS");
  EXPECT_EQ(config.reached[1].via, 0);
}

TEST(PostOfficeConfig, GatewayMustBeConnectedBeforeTheLine) {
  FakePlatform fake;
  q7::PostOfficeConfig config =
      Read("IDMAIL=A\nMAILDIR=C:\\P\nDISCONMAIL=NOV(XYZ)\nCONNECTMAIL=XYZ\nDISCONMAIL=OMS(XYZ)\n"
           "NUMDAYSTORE=45\n");
  // Lines are taken in order. NOV names XYZ before it is connected and is dropped; OMS names it
  // afterwards and is kept.
  ASSERT_EQ(config.reached.size(), 1u);
  EXPECT_EQ(config.reached[0].node, "OMS");
  EXPECT_EQ(config.daysToKeep, 45);
  EXPECT_EQ(config.nodeId, "A");
}

TEST(PostOfficeConfig, RootedDirectoryTakesADrive) {
  FakePlatform fake;
  // The path has no drive here, so the platform's own is used; with none to offer, the directory
  // stays as written.
  EXPECT_EQ(Read("IDMAIL=A\nMAILDIR=\\POST\n", "po.cnf").mailDir, "Q:\\POST");
  fake.drive = "";
  EXPECT_EQ(Read("IDMAIL=A\nMAILDIR=\\POST\n", "po.cnf").mailDir, "\\POST");
  // Through a path with a drive, that drive stands in front (the file itself is
  // read through the test's own folder here).
  std::string text = "IDMAIL=A\nMAILDIR=\\POST\n";
  WriteAll("po.cnf", text);
  q7::PostOfficeConfig config;
  fake.openHook = [&fake](const std::string&, const char* mode, int share, int* error) {
    return fake.real.Open("po.cnf", mode, share, error);
  };
  q7::ReadPostOfficeConfig("f:\\MAIL\\tb64.cnf", &config);
  fake.openHook = nullptr;
  EXPECT_EQ(config.mailDir, "F:\\POST");
}

TEST(PostOfficeConfig, StatesOfMissingAndIncompleteFiles) {
  FakePlatform fake;
  q7::PostOfficeConfig config;
  // Shows that old contents are cleared even when the file is missing. State 0 means no file, -1
  // that IDMAIL or MAILDIR is absent.
  config.nodeId = "OLD";
  EXPECT_EQ(q7::ReadPostOfficeConfig("no-such.cnf", &config), 0);
  EXPECT_EQ(config.nodeId, "");
  EXPECT_EQ(Read("IDMAIL=ABC\n").state, -1);
  EXPECT_EQ(Read("MAILDIR=C:\\X\n").state, -1);
  EXPECT_EQ(Read("").state, -1);
}

TEST(PostOfficeConfig, LongLinesReadInPiecesAndNodeListsAreBounded) {
  FakePlatform fake;
  // The tail of a 150-character line is a line of its own.
  std::string text = "REM" + std::string(96, 'x') + "IDMAIL=ZZZ\nMAILDIR=C:\\P\n";
  q7::PostOfficeConfig config = Read(text);
  EXPECT_EQ(config.nodeId, "ZZZ");
  std::string many = "IDMAIL=A\nMAILDIR=C:\\P\n";
  // The names repeat after 100, yet 1000 entries are kept, so duplicates take up room too. The
  // five lines beyond the limit each produce one log line.
  for (int i = 0; i < 1005; ++i) many += "CONNECTMAIL=N" + std::to_string(i % 100) + "\n";
  fake.lines.clear();
  config = Read(many);
  EXPECT_EQ(config.connected.size(), 1000u);
  EXPECT_EQ(fake.lines.size(), 5u);
}

}  // namespace
