#pragma once
// A settings record installed for a test, whose system forms the test chooses.
#include <gtest/gtest.h>

#include "dmboxes.h"
#include "platform_capture.h"
#include "vform.h"
#include "vglobal.h"

class SystemFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DOCMODELEXTERNALREGISTER();
    previousBox = SetMarkupBoxHook(&ToPlatform);
    settings = new VGlobal("kd.exe");
    SETGLOBAL(settings);
    settings = GETGLOBAL();
    settings->GetFormStream(0);  // loads the 14 forms (empty packs where files are missing)
    capture.Clear();             // the mail library is not started here
  }
  void TearDown() override {
    DELETEGLOBAL();
    SetMarkupBoxHook(previousBox);
  }
  // System form n becomes the stream of `form`, or the given bytes.
  void Install(int n, const VFormInfo& form) {
    auto* pack = new AMemPack;
    form.Pack(pack);
    settings->SystemForms.Change(static_cast<short>(n), pack);
  }
  void InstallBytes(int n, const char* data, long length) {
    auto* pack = new AMemPack;
    if (length) pack->Write(data, length);
    settings->SystemForms.Change(static_cast<short>(n), pack);
  }
  // Mark-up boxes go to the platform's plain box, which the capture records.
  static int ToPlatform(const char* text, const char* caption, unsigned) {
    APlatform::Current().ShowMessage(text, caption);
    return kBoxAnswerOk;
  }

  ACapturePlatform capture;
  VMarkupBoxHook previousBox = nullptr;
  VGlobal* settings = nullptr;
};
