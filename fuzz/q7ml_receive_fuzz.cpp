// A post office and a local mail directory made from the input: the boxes, "date.rec"
// and "FILES.REC" of both. Every box code is listed on two sessions (one with a
// session directory, one of a task user without), and each header is fetched,
// refused or removed and handed to a window that the platform stands in for. The
// window passes every header through the client's copy and every handed-over
// envelope through the mail library's wrapper.
//
// Input: a flags byte, then the files in this order, separated by "\xFFQ7\xFF":
// MAIL.BOX, IVANOV.BOX, VSEM.BOX, date.rec, FILES.REC, SPB.BOX of the post office;
// LMAIL.BOX, LOCAL.BOX, date.rec, FILES.REC of the local directory. A file after the
// last separator given is absent.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "../mail/tests/fakeplatform.h"
#include "a_str.h"
#include "a_vector.h"
#include "arczip.h"
#include "envcopy.h"
#include "packrun.h"
#include "q7config.h"
#include "q7files.h"
#include "q7mailfile.h"
#include "q7ml.h"
#include "q7pocnf.h"
#include "postkit.h"

namespace {

namespace fs = std::filesystem;

void* const kWindow = reinterpret_cast<void*>(0x4711);
constexpr size_t kMostHeaders = 24;

class Window : public q7test::FakePlatform {
 public:
  std::vector<EmEnvelope*> headers;
  bool stopFirst = false, accept = true;
  intptr_t SendToWindow(void*, unsigned message, uintptr_t, intptr_t lParam) override {
    auto* e = reinterpret_cast<EmEnvelope*>(lParam);
    if (message == UWM_EML_HEADER && e) {
      if (e->storePosition < 0 || e->indexPosition < 0) __builtin_trap();
      FreeEnvelopeCopy(CopyEnvelope(e));
      if (headers.size() >= kMostHeaders) {
        EMLFreeEnvelope(e);
        return 0;
      }
      headers.push_back(e);
      return stopFirst ? 0 : 1;
    }
    if (message == UWM_EML_RECEIVED && e) {
      for (uint16_t i = 0; i < e->files->count; ++i)
        if (!e->files->items[i]->fileName) __builtin_trap();
      AVector files;
      PKEnvelope(e).GetFiles(&files);
      if (files.Count() > e->files->count) __builtin_trap();
    }
    return message == UWM_EML_RECEIVED && accept ? 1 : 2;
  }
};

void Write(const fs::path& path, std::string_view bytes) {
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
}

struct World {
  std::string root = "q7ml_receive_fuzz." + std::to_string(getpid());
  Window window;
  int16_t withDirectory = 0, task = 0;

  World() {
    window.debugPresent = false;
    // The archiver runs in-process from the line packrun would be given.
    window.packer = [](const std::string& line) -> uint16_t {
      std::vector<std::string> args = packrun::SplitCommandLine(line);
      if (args.empty()) return packrun::kRunFailed;
      for (std::string& a : args)
        for (char& c : a)
          if (c == '\\') c = '/';
      std::string program = args[0];
      args.erase(args.begin());
      return program == "q7unpack" ? static_cast<uint16_t>(arc::UnpackMain(args)) : packrun::kRunFailed;
    };
    fs::remove_all(root);
    for (const char* d : {"PO/MAILFIL", "LOCAL/MAILFIL", "LOCAL/TMP", "LOCAL/WORK"})
      fs::create_directories(fs::path(root) / d);
    q7::MailSettings& s = q7::Settings();
    s.localMailDir = root + "\\LOCAL";
    s.localMailFileDir = root + "\\LOCAL\\MAILFIL";
    s.postOfficeDir = root + "\\PO";
    s.postOfficeMailFileDir = root + "\\PO\\MAILFIL";
    s.cnfDir = root;
    s.userName = "IVANOV";
    s.host = "MSK";
    s.loaded = true;
    q7::PostOffice().connected = {"SPB"};
    q7::PostOffice().reached = {{"NOV", 0}};
    std::string session = root + "\\SESSION";
    withDirectory = EMLGlobalStart(kWindow, nullptr, 1, session.c_str());
    task = EMLGlobalStart(kWindow, nullptr, 7, nullptr);
    if (!withDirectory || !task || EMLConnect(withDirectory, 0) != 0) __builtin_trap();
  }

  // Mail files in both MAILFIL folders: plain texts and one archive of PLAN.TXT.
  void MailFiles() {
    fs::remove_all(fs::path(root) / "SESSION");
    fs::remove_all(fs::path(root) / "LOCAL/MAILFIL");
    fs::create_directories(fs::path(root) / "SESSION");
    fs::create_directories(fs::path(root) / "LOCAL/MAILFIL");
    static const std::string text = "mail file text";
    std::vector<uint8_t> zip = arc::PackOne(
        "PLAN.TXT", {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, {});
    std::string archive(zip.begin(), zip.end());
    for (const char* folder : {"PO/MAILFIL", "LOCAL/MAILFIL"})
      for (int n = 0; n < 4; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "m%06d.fil", n);
        Write(fs::path(root) / folder / name, n == 1 ? archive : text);
      }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World* world = new World();
  if (size == 0) return 0;
  Window& w = world->window;
  uint8_t flags = data[0];
  std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  static const char* const kFiles[] = {"PO/MAIL.BOX",    "PO/IVANOV.BOX", "PO/VSEM.BOX",
                                       "PO/date.rec",    "PO/FILES.REC",  "PO/SPB.BOX",
                                       "LOCAL/LMAIL.BOX", "LOCAL/LOCAL.BOX", "LOCAL/date.rec",
                                       "LOCAL/FILES.REC"};
  const std::string_view separator("\xFFQ7\xFF", 4);
  size_t at = 0;
  for (const char* file : kFiles) {
    fs::path path = fs::path(world->root) / file;
    if (at > input.size()) {
      fs::remove(path);
      continue;
    }
    size_t end = input.find(separator, at);
    if (end == std::string_view::npos) end = input.size();
    Write(path, input.substr(at, end - at));
    at = end + separator.size();
  }
  world->MailFiles();
  q7::ResetMailFileCounters();
  q7::ResetUniqueNameCounter();
  w.accept = flags & 1;
  w.stopFirst = flags & 2;

  static const uint16_t kBoxes[] = {1, 2, 3, 5, 16, 17, 18, 255};
  for (int16_t handle : {world->withDirectory, world->task})
    for (uint16_t box : kBoxes) {
      EMLGetEnvelopeHeader(handle, box, (flags & 4) ? 1 : 0);
      for (EmEnvelope* header : w.headers) {
        if (flags & 8)
          EMLCHStatEnvelope(handle, header, static_cast<int16_t>(1 + (flags >> 4) % 3));
        else
          EMLReceiveEnvelope(handle, header);
        EMLFreeEnvelope(header);
      }
      w.headers.clear();
    }
  w.sent.clear();
  w.boxes.clear();
  w.waits.clear();
  return 0;
}
