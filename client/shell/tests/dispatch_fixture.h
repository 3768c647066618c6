#pragma once
// A settings record whose root, template and directory folders lie in the test's working
// folder, envelopes of the document system over files of the test, and the recorder host.
#include <filesystem>
#include <string>
#include <vector>

#include "dispatch.h"
#include "dispatch_recorder.h"
#include "dmfile.h"
#include "doc_test_envelope.h"
#include "doc_test_fixture.h"

class DispatchTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    for (const std::string& folder : {root, templates, root + "kev\\"})
      std::filesystem::create_directories(NativePath(folder));
    settings->RootPath = root.c_str();
    settings->TemplatePath = templates.c_str();
    settings->KevStoragePath = (root + "kev\\pubkev.dwh").c_str();
    FormsReceived = 0;
    LastFormName = "";
  }

  // An envelope that the document system sent, with the files in envelope order.
  DispatchResult Deliver(const std::vector<std::string>& files, const char* sender = "ANN.PO") {
    ReceivedEnvelope envelope(files, sender);
    envelope.envelope->idLength = 3;
    std::memcpy(envelope.envelope->id, "PK2", 3);
    return Dispatch(envelope.envelope, host);
  }
  static void Save(const std::string& path, const AObject& object) {
    AMemPack record;
    object.Pack(&record);
    ASSERT_TRUE(dm::SaveRecordFile(path.c_str(), record));
  }

  const std::string root = "docwork\\root\\";
  const std::string templates = "docwork\\root\\resource\\template\\";
  DispatchRecorder host;
};
