// The sending workstation of the mail road test: starts postkit's session on its own
// WIN.INI and sends, with the data model, a document and a copy of it, a server message
// and a command with their files, and a plain letter with an attachment, to the address
// given. Arguments: WIN.INI, session folder, work folder, addressee, signal file. The
// report, "name result" a line, appears whole in the signal file.
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "fakeplatform.h"
#include "postkit.h"
#include "vdoc.h"
#include "vfields.h"
#include "vform.h"
#include "vglobal.h"
#include "vlinkfile.h"
#include "vmail.h"
#include "vroute.h"
#include "vservermsg.h"
#include "wintext.h"

namespace {

VLinkedFileInfo* Link(VFormInfo& form, const std::string& path) {
  auto* link = new VLinkedFileInfo;
  link->Path = path.c_str();
  form.Page(0)->Elements.Add(link);
  return link;
}

VEditElemInfo* Edit(VFormInfo& form, const char* name, const char* text) {
  auto* edit = new VEditElemInfo;
  edit->Name = name;
  edit->Text = text;
  form.Page(0)->Elements.Add(edit);
  return edit;
}

}  // namespace

int main() {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) args.push_back(win::Narrow(wide[i]));
  LocalFree(wide);
  if (args.size() != 6) return 1;
  q7test::FakePlatform fake;
  fake.winIni = args[1];
  const std::string work = args[3] + "\\";
  SETGLOBAL(new VGlobal("kd.exe"));
  VGlobal* settings = GETGLOBAL();
  settings->LinkPath = (work + "link\\").c_str();
  settings->TempPath = (work + "temp\\").c_str();
  std::string report;
  if (InitMail(nullptr, args[2].c_str(), 1) != 1) {
    report = "no session\n";
  } else {
    PKAddress to(args[4].c_str());
    const std::string docs = work + "docs\\";
    CreateDirectoryW(win::FileName(docs).c_str(), nullptr);
    for (const char* name : {"scan.txt", "note.txt", "one.dat", "two.dat", "attach.txt"})
      q7test::WriteAll(docs + name, std::string("content of ") + name);

    VDocInfo document;
    document.Name = "Contract";
    auto* boss = new VEditElemInfo;
    boss->Name = "boss";
    boss->Address = to;
    document.Form->Page(0)->Elements.Add(boss);
    document.Form->Route.Add(new VRoutePoint("boss"));
    Edit(*document.Form, "sum", "125");
    Link(*document.Form, docs + "scan.txt");
    Link(*document.Form, docs + "note.txt");
    report += "document " + std::to_string(SENDDOCUMENTTO(&document, &to)) + "\n";
    report += "copy " + std::to_string(SENDCOPYOFDOCUMENT(&document, to)) + "\n";

    VServerMsg message(&document, &to, nullptr, 1);
    report += "message " + std::to_string(message.SendTo(&to)) + "\n";

    VClientServerCommand command;
    command.Command = "LIST 5";
    command.AddFile((docs + "one.dat").c_str());
    command.AddFile((docs + "two.dat").c_str());
    report += "command " + std::to_string(command.SendTo(to)) + "\n";

    VFormInfo letter;
    letter.Name = "letter";
    Edit(letter, "Subject", "\xCF\xF0\xE8\xE2\xE5\xF2");             // "Привет"
    Edit(letter, "Message", "\xD2\xE5\xEA\xF1\xF2 \xEF\xE8\xF1\xFC\xEC\xE0");  // "Текст письма"
    Link(letter, docs + "attach.txt");
    report += "letter " + std::to_string(SENDASEASYMAIL(&letter, &to)) + "\n";
    DoneMail();
  }
  DELETEGLOBAL();
  q7test::WriteAll(args[5] + ".tmp", report);
  MoveFileW(win::FileName(args[5] + ".tmp").c_str(), win::FileName(args[5]).c_str());
  return 0;
}
