#pragma once
// The printing tests' fixture: the settings record and printer of a fresh run on the test
// run's print queue, the data model's boxes captured, and forms with a frame on each page.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform_capture.h"
#include "printing.h"
#include "vform.h"
#include "vframe.h"
#include "vglobal.h"
#include "vpage.h"

class PrintingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!GetApplicationObject()) new TApplication("printing_test");
  }
  void SetUp() override {
    SETGLOBAL(new VGlobal("kd.exe"));
    GETGLOBAL()->RootPath = (std::filesystem::current_path().string() + "\\").c_str();
    std::filesystem::remove("papyrix.ini");
    INITIALIZEPRINTER();
    ASSERT_EQ(PrintPrinter()->GetSetup().Error, 0u) << "no print queue: ./test.sh starts one";
    Quiet.boxes.clear();
  }
  void TearDown() override {
    DEINITIALIZEPRINTER();
    DELETEGLOBAL();
  }
  // A form of `pages` pages of w x h, page i holding a frame at (40 + 100 i, 40).
  static VFormInfo* Form(int pages, int w = 600, int h = 800) {
    auto* form = new VFormInfo;
    for (int i = 1; i < pages; ++i) form->AddNewPage();
    for (int i = 0; i < pages; ++i) {
      form->Page(i)->Size = VPoint(w, h);
      form->CurrentPage = int16_t(i);
      form->AddDecor(new VFrameDecoration(40 + 100 * i, 40, 80, 80, kFrameRect, 12, 0));
    }
    form->CurrentPage = 0;
    form->Name = "Form";
    return form;
  }
  void PrintTo(const char* file, VFormInfo* form, int showDialog = 0) {
    std::filesystem::remove(file);
    PrintPrinter()->SetOutputFile((std::filesystem::current_path() / file).string().c_str());
    PRINT(form, nullptr, showDialog);
  }
  ACapturePlatform Quiet;
};
