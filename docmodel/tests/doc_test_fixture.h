/*
 * Gives each document test its own folders and settings record, and puts the process-wide state
 * back afterwards. SetUp empties the working folder, installs the settings, then swaps in the own
 * address, the time zone and the box hook; TearDown undoes these before the fixture's members are
 * destroyed. Boxes raised meanwhile land in `boxes` and get `answer`, which a test may change
 * after SetUp. The static helpers build addresses, fields and route points for a document.
 */
#pragma once
// Documents under test: a settings record whose link, temporary and system-form folders
// are fresh folders of the test's working folder, a known own address, the time zone at
// Greenwich, and every box recorded (mark-up boxes answered as the test says).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "a_date.h"
#include "dmboxes.h"
#include "link_test_files.h"
#include "platform_capture.h"
#include "postkit.h"
#include "vdoc.h"
#include "vform.h"
#include "vglobal.h"
#include "vroute.h"

class DocTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears what an interrupted run may have left behind.
    std::filesystem::remove_all(NativePath(kWork));
    for (const std::string& folder : {link, temp, forms, in})
      std::filesystem::create_directories(NativePath(folder));
    DOCMODELEXTERNALREGISTER();
    settings = new VGlobal("kd.exe");
    SETGLOBAL(settings);
    // Read back so that the paths below go into the record GETGLOBAL hands out.
    settings = GETGLOBAL();
    settings->LinkPath = link.c_str();
    settings->TempPath = temp.c_str();
    settings->SystemFormsPath = forms.c_str();
    savedOwn = OwnAddress;
    own.Add("Me", "ME.PO");
    // The global points into this fixture, so TearDown must restore the saved pointer before `own`
    // dies.
    OwnAddress = &own;
    TBorlandTime::SetZone(0, 0);
    boxes.clear();
    answer = kBoxAnswerOk;
    previousBox = SetMarkupBoxHook(&Record);
    capture.Clear();
  }
  void TearDown() override {
    SetMarkupBoxHook(previousBox);
    OwnAddress = savedOwn;
    DELETEGLOBAL();
    TBorlandTime::ReadZone();
    std::filesystem::remove_all(NativePath(kWork));
  }
  static int Record(const char* text, const char* caption, unsigned) {
    boxes.emplace_back(text, caption);
    return answer;
  }

  static PKAddress Address(const char* name, const char* text) {
    PKAddress address;
    address.Add(name, text);
    return address;
  }
  // A field on the first page addressed to `address`.
  static VDocElemInfo* AddField(VDocInfo& document, const char* name, const PKAddress& address) {
    auto* field = new VDocElemInfo;
    field->Name = name;
    field->Address = address;
    document.Form->Page(0)->Elements.Add(field);
    return field;
  }
  // `passed` sets the whole flag word, not one bit of it, and `amount` is cut to 16 bits.
  static VRoutePoint* AddPoint(VDocInfo& document, const char* field, bool passed,
                               int amount = 0, uint8_t flags = VRoutePoint::kHours) {
    auto* point = new VRoutePoint(field);
    point->Ref.RefFlags = passed ? VElemReference::kPassed : 0;
    point->Amount = static_cast<int16_t>(amount);
    point->PointFlags = flags;
    document.Form->Route.Add(point);
    return point;
  }

  static constexpr const char* kWork = "docwork";
  const std::string link = "docwork\\link\\";
  const std::string temp = "docwork\\temp\\";
  const std::string forms = "docwork\\system\\";
  const std::string in = "docwork\\in\\";
  ACapturePlatform capture;
  VGlobal* settings = nullptr;
  PKAddress own;
  PKAddress* savedOwn = nullptr;
  VMarkupBoxHook previousBox = nullptr;
  // Static because the hook is a plain function without an object; hence the reset in SetUp.
  static inline std::vector<std::pair<std::string, std::string>> boxes;
  static inline int answer = kBoxAnswerOk;
};
