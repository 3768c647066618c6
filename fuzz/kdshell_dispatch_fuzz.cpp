// An envelope made from the input goes through the dispatch: the first byte names the
// first file (and whether the mail library calls it plain mail), then come files as
// 16-bit lengths and bytes, the first file first. The tree window and the mail library
// are recorders, the form library a fixture. Whatever a document or form names, what
// reaches the tree window links only into the link folder, without grants.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <string>
#include <vector>

#include "../client/shell/tests/dispatch_recorder.h"
#include "../docmodel/tests/link_test_files.h"
#include "dmboxes.h"
#include "formstore.h"
#include "platform_capture.h"
#include "vdecor.h"
#include "doc_test_envelope.h"
#include "vglobal.h"

namespace {

const char* const kFirstNames[] = {"KD_SEND.TMP", "NEWSS.FRM", "RECEIPT.TMP", "CSC10.TMP",
                                   "ARD10.TMP",   "KD2KD.TMP", "q7mail.txt",  "other.bin"};
const std::string kRoot = "dispatchfuzz\\";
const std::string kIn = kRoot + "in\\";
const std::string kLink = kRoot + "link\\";

int Quiet(const char*, const char*, unsigned) { return kBoxAnswerOk; }

struct Fixture {
  Fixture() {
    std::filesystem::remove_all(NativePath(kRoot));
    for (const char* f : {"in", "link", "temp", "system", "kev", "resource\\template", "ADDRBOOK"})
      std::filesystem::create_directories(NativePath(kRoot + f));
    DOCMODELEXTERNALREGISTER();
    SetMarkupBoxHook(&Quiet);
    SETGLOBAL(new VGlobal("kd.exe"));
    VGlobal* s = GETGLOBAL();
    s->RootPath = kRoot.c_str();
    s->LinkPath = kLink.c_str();
    s->TempPath = (kRoot + "temp\\").c_str();
    s->SystemFormsPath = (kRoot + "system\\").c_str();
    s->TemplatePath = (kRoot + "resource\\template\\").c_str();
    s->KevStoragePath = (kRoot + "kev\\pubkev.dwh").c_str();
    VFormInfo stored;
    stored.Name = "Stored";
    StoreReceivedForm(&stored, library().c_str(), kFormStorageName);
    libraryBytes = GetBytes(library());
  }
  std::string library() const { return kRoot + "resource\\template\\" + kFormLibraryName; }
  FileBytes libraryBytes;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ACapturePlatform quiet;
  static Fixture fixture;
  if (size < 1) return 0;
  quiet.Clear();
  PutBytes(fixture.library(), fixture.libraryBytes);
  const bool plain = data[0] & 0x80;
  std::vector<std::string> paths;
  for (size_t at = 1; at + 2 <= size && paths.size() < 8;) {
    size_t length = data[at] | data[at + 1] << 8;
    at += 2;
    length = std::min(length, size - at);
    std::string name = paths.empty() ? kFirstNames[data[0] % 8] : "f" + std::to_string(paths.size()) + ".dat";
    PutBytes(kIn + name, FileBytes(data + at, data + at + length));
    paths.push_back(kIn + name);
    at += length;
  }
  ReceivedEnvelope envelope(paths);
  if (!plain) {
    envelope.envelope->idLength = 3;
    std::memcpy(envelope.envelope->id, "PK2", 3);
  }
  DispatchRecorder host;
  DispatchResult result = Dispatch(envelope.envelope, host);
  if (result.answer != 0 && result.answer != 1) std::abort();
  for (const DispatchRecorder::Placed& placed : host.placed) {
    if (placed.grants != 0) std::abort();
    for (const std::string& link : placed.links)
      if (!link.empty() && link.compare(0, kLink.size(), kLink) != 0) std::abort();
  }
  return 0;
}
