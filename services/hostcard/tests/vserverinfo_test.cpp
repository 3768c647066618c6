/*
 * Tests the server's settings record against real files in the working folder. The fixture
 * installs a data model settings record whose root is that folder and removes old ini files, so a
 * test starts without saved settings. Tests then change fields, save or load, and compare the
 * result both through a second record and through the Windows profile functions, which read the
 * file independently of the class. The remaining tests cover the active storage file, the storage
 * names and the published pointer.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "hostcard.h"
#include "platform_capture.h"
#include "postkit.h"
#include "scriptkit.h"
#include "vglobal.h"

namespace {

// Ends in a backslash because callers append file names directly. The ini paths must be full ones,
// since the profile functions look for a bare name in the Windows folder.
std::string Cwd() {
  char buffer[MAX_PATH];
  DWORD n = ::GetCurrentDirectoryA(MAX_PATH, buffer);
  return std::string(buffer, n) + "\\";
}

// Binary mode keeps the line ends as given, and the temporary stream closes the file before the
// function returns.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The "key=value" lines of one section, in file order, as the profile functions read them.
std::vector<std::wstring> Section(const std::string& file, const wchar_t* section) {
  std::wstring buffer(32768, L'\0');
  // Widens byte by byte, which suits plain ASCII paths.
  std::wstring path(file.begin(), file.end());
  DWORD n = ::GetPrivateProfileSectionW(section, buffer.data(), DWORD(buffer.size()), path.c_str());
  std::vector<std::wstring> lines;
  // The buffer holds strings that each end in a null, with one more null after the last. For "A=1"
  // and "B=2" the position goes 0, 4, 8 and the loop stops at 8.
  for (size_t at = 0; at < n && buffer[at];) {
    std::wstring line(buffer.c_str() + at);
    at += line.size() + 1;
    lines.push_back(line);
  }
  return lines;
}

std::wstring Value(const std::string& file, const wchar_t* section, const wchar_t* key) {
  // The equals sign is part of the prefix, so asking for Server#1 does not match Server#10. A
  // missing key gives the marker below, which differs from a key with an empty value.
  for (const std::wstring& line : Section(file, section))
    if (line.rfind(std::wstring(key) + L"=", 0) == 0) return line.substr(wcslen(key) + 1);
  return L"<none>";
}

// A settings record of the data model whose root is the test's working folder; its boxes
// (mail does not start here) are captured.
class ServerInfo : public ::testing::Test {
 protected:
  // As a member it is built before the constructor body sets the global record and destroyed after
  // the destructor body deletes it, so it covers the global's whole life.
  ACapturePlatform platform;
  ServerInfo() {
    SETGLOBAL(new VGlobal((Cwd() + "kd.exe").c_str()));
    GETGLOBAL()->RootPath = Cwd().c_str();
    ::DeleteFileA((Cwd() + "hc.ini").c_str());
    ::DeleteFileA((Cwd() + "hc2.ini").c_str());
  }
  ~ServerInfo() override { DELETEGLOBAL(); }
};

TEST_F(ServerInfo, ConstructionDefaultsAndTheStorageSize) {
  ::CreateDirectoryA((Cwd() + "archive").c_str(), nullptr);
  // Has to exist before the record is constructed, because the constructor measures it once and
  // keeps the size.
  WriteText(Cwd() + "archive\\data0001.dwh", std::string(1234, 'x'));
  VServerInfo info;
  EXPECT_EQ(info.MRQ, 60);
  EXPECT_EQ(info.ActiveDWH, nullptr);
  EXPECT_EQ(std::string(info.StoragePath.Val()), Cwd() + "archive\\data0001.dwh");
  EXPECT_EQ(std::string(info.IniPath.Val()), Cwd() + "hc.ini");
  EXPECT_EQ(info.Replications.Count(), 0);
  EXPECT_EQ(info.CheckMessage, 0);
  EXPECT_EQ(info.StartStorageSize, 1234u);
  EXPECT_EQ(info.StorageSize, 1234u);
  EXPECT_EQ(info.DiskSpace, 5000000u);
  EXPECT_EQ(info.DWHSize, 100000000u);
  EXPECT_EQ(info.UserResource, 10);
  EXPECT_EQ(info.GDIResource, 10);
  EXPECT_EQ(info.Messages, 1000);
  EXPECT_EQ(info.ClientServer, 1);
  EXPECT_EQ(info.MessageBeep, 1);
  EXPECT_EQ(info.ARQ, 3600);
  EXPECT_EQ(info.WriteLog, 1);
  EXPECT_STREQ(info.Start.Val(), "start.wav");
  EXPECT_STREQ(info.Scan.Val(), "scan.wav");
  ::DeleteFileA((Cwd() + "archive\\data0001.dwh").c_str());
  EXPECT_EQ(VServerInfo().StartStorageSize, 0u);  // no file
}

// The fields are first moved off their constructor values, so the results tell apart the keys that
// fall back to a fixed default and those that keep the current value. The record counts as loaded
// even without a file.
TEST_F(ServerInfo, AMissingFileGivesTheReadingDefaults) {
  VServerInfo info;
  info.MRQ = 5;
  info.ClientServer = 1;
  info.DiskSpace = 77;
  info.Messages = 9;
  info.Start = "mine.wav";
  info.LoadIni();
  EXPECT_EQ(info.MRQ, 60);
  EXPECT_EQ(info.ClientServer, 0);  // the constructor's 1 is not the reading default
  EXPECT_EQ(info.DiskSpace, 77u);   // the limits and sounds keep their current values
  EXPECT_EQ(info.Messages, 9);
  EXPECT_STREQ(info.Start.Val(), "mine.wav");
  ASSERT_EQ(info.Replications.Count(), 10);
  EXPECT_STREQ(info.Replications[9].Val(), "");
}

TEST_F(ServerInfo, RoundTripKeepsEveryKeyAndValue) {
  {
    VServerInfo info;
    info.MRQ = 61;
    info.StoragePath = "D:\\SRV\\DATA.DWH";
    info.ClientServer = 2;
    info.MessageBeep = 0;
    info.ARQ = 7200;
    info.WriteLog = 0;
    info.CheckMessage = 3;
    // Larger than 2147483647, so it survives only if it is written and parsed as unsigned.
    info.DiskSpace = 4000000000u;
    info.DWHSize = 123;
    info.UserResource = 11;
    info.GDIResource = 12;
    info.Messages = 13;
    info.Scan = "\xF1\xEA\xE0\xED.wav";  // 1251 text
    // The empty middle entry must still get its key, or S3 would move to another number.
    for (const char* server : {"S1", "", "S3"}) info.Replications.Add(new AString(server));
    info.SaveIni();
  }
  const std::string first = Cwd() + "hc.ini", second = Cwd() + "hc2.ini";
  EXPECT_EQ(Value(first, L"ServerLimits", L"DiskSpace"), L"4000000000");
  EXPECT_EQ(Section(first, L"Replications"), (std::vector<std::wstring>{L"Server#0=S1", L"Server#1=", L"Server#2=S3"}));
  EXPECT_EQ(Section(first, L"Options"), (std::vector<std::wstring>{L"MRQ=61", L"ADWH=D:\\SRV\\DATA.DWH",
                                                                  L"ClientServer=2", L"MessageBeep=0",
                                                                  L"ARQ=7200", L"WriteLog=0"}));

  // Starts from the constructor defaults, so the values checked below can only have come from the
  // file.
  VServerInfo copy;
  copy.LoadIni();
  EXPECT_EQ(copy.MRQ, 61);
  EXPECT_STREQ(copy.StoragePath.Val(), "D:\\SRV\\DATA.DWH");
  EXPECT_EQ(copy.ClientServer, 2);
  EXPECT_EQ(copy.MessageBeep, 0);
  EXPECT_EQ(copy.ARQ, 7200);
  EXPECT_EQ(copy.WriteLog, 0);
  EXPECT_EQ(copy.CheckMessage, 3);
  EXPECT_EQ(copy.DiskSpace, 4000000000u);
  EXPECT_EQ(copy.DWHSize, 123u);
  EXPECT_EQ(copy.UserResource, 11);
  EXPECT_EQ(copy.GDIResource, 12);
  EXPECT_EQ(copy.Messages, 13);
  EXPECT_STREQ(copy.Scan.Val(), "\xF1\xEA\xE0\xED.wav");
  EXPECT_STREQ(copy.Replications[0].Val(), "S1");
  EXPECT_STREQ(copy.Replications[2].Val(), "S3");
  // Sends the second save to another file, leaving the first as the reference. The destructor will
  // also save there, since this record was loaded.
  copy.IniPath = second.c_str();
  copy.SaveIni();
  // Replications is left out because its length differs: three entries were written first, ten
  // after loading.
  for (const wchar_t* section : {L"Options", L"Quest", L"ServerLimits", L"Waves"})
    EXPECT_EQ(Section(second, section), Section(first, section)) << section;
  // The four bytes given to Scan turn into these letters when the system's ANSI code page is 1251.
  EXPECT_EQ(Value(second, L"Waves", L"Scan"), L"скан.wav");
  // The read list has ten entries, the first three as written.
  std::vector<std::wstring> servers = Section(second, L"Replications");
  ASSERT_EQ(servers.size(), 10u);
  EXPECT_EQ(servers[2], L"Server#2=S3");
  EXPECT_EQ(servers[9], L"Server#9=");
}

TEST_F(ServerInfo, LoadingTwiceGivesTheSameTenReplications) {
  WriteText(Cwd() + "hc.ini", "[Replications]\r\nServer#0=A\r\nServer#9=J\r\n");
  VServerInfo info;
  info.LoadIni();
  // Appending without emptying the list first would give twenty entries here, and the save would
  // then write Server#10.
  info.LoadIni();
  ASSERT_EQ(info.Replications.Count(), 10);
  EXPECT_STREQ(info.Replications[0].Val(), "A");
  EXPECT_STREQ(info.Replications[9].Val(), "J");
  info.SaveIni();
  EXPECT_EQ(Section(Cwd() + "hc.ini", L"Replications").size(), 10u);
  EXPECT_EQ(Value(Cwd() + "hc.ini", L"Replications", L"Server#9"), L"J");
  EXPECT_EQ(Value(Cwd() + "hc.ini", L"Replications", L"Server#10"), L"<none>");
}

TEST_F(ServerInfo, BadNumbersReadAsZeroAndTextsAreCut) {
  WriteText(Cwd() + "hc.ini", "[Options]\r\nMRQ=abc\r\nADWH=" + std::string(300, 'p') +
                                  "\r\n[ServerLimits]\r\nDiskSpace=many\r\n");
  VServerInfo info;
  info.LoadIni();
  // The key exists, so its default of 60 does not apply; text that is no number reads as 0.
  EXPECT_EQ(info.MRQ, 0);
  EXPECT_EQ(info.DiskSpace, 0u);
  // Texts are read into 255 characters including the terminating null, which leaves 254 of the
  // 300.
  EXPECT_EQ(std::string(info.StoragePath.Val()), std::string(254, 'p'));
}

TEST_F(ServerInfo, TheDestructorSavesOnlyWhatWasLoaded) {
  {
    VServerInfo unread;
    unread.MRQ = 1;
  }
  // The changed MRQ was not saved, because the destructor writes only after a completed LoadIni.
  EXPECT_EQ(::GetFileAttributesA((Cwd() + "hc.ini").c_str()), INVALID_FILE_ATTRIBUTES);
  {
    VServerInfo info;
    info.LoadIni();
    info.ARQ = 42;
  }
  EXPECT_EQ(Value(Cwd() + "hc.ini", L"Options", L"ARQ"), L"42");
}

TEST_F(ServerInfo, WithoutTheSettingsRecordNothingIsReadOrWritten) {
  VServerInfo info;
  // Deleted only after the record is built, so IniPath already holds the full path and it is the
  // missing global alone that stops both calls.
  DELETEGLOBAL();
  info.MRQ = 5;
  info.LoadIni();
  info.SaveIni();
  EXPECT_EQ(info.MRQ, 5);
  EXPECT_EQ(::GetFileAttributesA((Cwd() + "hc.ini").c_str()), INVALID_FILE_ATTRIBUTES);
  SETGLOBAL(new VGlobal((Cwd() + "kd.exe").c_str()));  // for the fixture's release
}

TEST_F(ServerInfo, TheActiveStorageFileIsMadeAndOpened) {
  VServerInfo info;
  info.StoragePath = (Cwd() + "active.dwh").c_str();
  ::DeleteFileA(info.StoragePath.Val());
  // Creates the file but does not open it; that is left to OpenDWH.
  info.InitActiveDWH();
  ASSERT_NE(info.ActiveDWH, nullptr);
  EXPECT_NE(::GetFileAttributesA(info.StoragePath.Val()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(info.OpenDWH(info.ActiveDWH), 0);
  EXPECT_NE(info.ActiveDWH->AddStorage("box"), 0);
  EXPECT_EQ(info.CloseDWH(info.ActiveDWH), 0);
  EXPECT_EQ(info.OpenDWH(nullptr), 0);
  EXPECT_EQ(info.CloseDWH(nullptr), 0);

  VServerInfo again;  // an existing file is opened, not made anew
  again.StoragePath = info.StoragePath;
  again.InitActiveDWH();
  ASSERT_EQ(again.OpenDWH(again.ActiveDWH), 0);
  // Finding the storage added through the first record shows that the file's contents were kept.
  EXPECT_NE(again.ActiveDWH->GetStorage("box"), nullptr);
  again.CloseDWH(again.ActiveDWH);
}

TEST_F(ServerInfo, StorageNamesAndThePublishedRecord) {
  VServerInfo info;
  PKAddressInfo addressee("Name", "ABC");
  AString personal("x"), privateName;
  info.CreatePersonalStorageName(personal, addressee);
  info.CreatePrivateStorageName(privateName, addressee);
  EXPECT_STREQ(personal.Val(), "x(ABC)");
  EXPECT_STREQ(privateName.Val(), "<ABC>");

  EXPECT_EQ(GETSERVERINFO(), nullptr);
  EXPECT_EQ(SETSERVERINFO(&info), &info);
  EXPECT_EQ(GETSERVERINFO(), &info);
  VServerContext context(nullptr, GETSERVERINFO());
  EXPECT_EQ(context.GetServer(), &info);
  // Withdrawn before the local record goes out of scope, since only its address is held.
  SETSERVERINFO(nullptr);
  EXPECT_EQ(GETSERVERINFO(), nullptr);
}

}  // namespace
