#pragma once
// A settings record whose link folder is a fresh folder of the test's working folder,
// and the boxes of the data model recorded instead of shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "dmboxes.h"
#include "link_test_files.h"
#include "platform_capture.h"
#include "vglobal.h"

class LinkFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove_all(NativePath(kWork));
    std::filesystem::create_directories(NativePath(link));
    std::filesystem::create_directories(NativePath(in));
    settings = new VGlobal("kd.exe");
    SETGLOBAL(settings);
    settings->LinkPath = link.c_str();
    boxes.clear();
    previousBox = SetMarkupBoxHook(&Record);
  }
  void TearDown() override {
    SetMarkupBoxHook(previousBox);
    DELETEGLOBAL();
    std::filesystem::remove_all(NativePath(kWork));
  }
  static int Record(const char* text, const char* caption, unsigned) {
    boxes.emplace_back(text, caption);
    return kBoxAnswerOk;
  }

  static constexpr const char* kWork = "linkwork";
  const std::string link = "linkwork\\link\\";
  const std::string in = "linkwork\\in\\";
  ACapturePlatform quiet;
  VGlobal* settings = nullptr;
  VMarkupBoxHook previousBox = nullptr;
  static inline std::vector<std::pair<std::string, std::string>> boxes;
};
