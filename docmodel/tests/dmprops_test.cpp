// Property-sheet forms of decorations: system forms filled by key, and what a missing,
// damaged or mismatched form gives.
#include "dmprops.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dm_test_settings.h"
#include "vfields.h"
#include "vframe.h"
#include "vline.h"

namespace {

class PropFormTest : public SystemFormsTest {
 protected:
  // A small form with one field a key, of the kinds given.
  static std::unique_ptr<VFormInfo> Form(std::initializer_list<std::pair<const char*, char>> fields) {
    auto form = std::make_unique<VFormInfo>();
    for (const auto& [key, kind] : fields) {
      VDocElemInfo* field = kind == 'e'   ? static_cast<VDocElemInfo*>(new VEditElemInfo)
                            : kind == 'c' ? static_cast<VDocElemInfo*>(new VCheckBoxInfo)
                                          : static_cast<VDocElemInfo*>(new VComboBoxInfo);
      if (kind == 'l')
        for (int i = 0; i < 7; ++i) static_cast<VComboBoxInfo*>(field)->AddString("s");
      field->Name = key;
      form->AddElem(field);
    }
    return form;
  }
  template <class T>
  static T* Get(VFormInfo& form, const char* key) {
    auto* field = dynamic_cast<T*>(form.FindElem(key, 0));
    EXPECT_NE(field, nullptr) << key;
    return field;
  }
  static std::string EditText(VFormInfo& form, const char* key) {
    auto* edit = Get<VEditElemInfo>(form, key);
    return edit ? edit->Text.Val() : "?";
  }
  static int CheckState(VFormInfo& form, const char* key) {
    auto* box = Get<VCheckBoxInfo>(form, key);
    return box ? box->State : -1;
  }
  static int Selection(VFormInfo& form, const char* key) {
    auto* list = Get<VComboBoxInfo>(form, key);
    return list ? list->Selection : -1;
  }
};

// A decoration kind that keeps the base's property form (the picture's way).
class BaseFormDecoration : public VDecoration {
 public:
  int GetKind() override { return kDecorPicture; }
};

TEST_F(PropFormTest, FrameFillsTheKeysItShows) {
  Install(10, *Form({{"2", 'e'}, {"3", 'e'}, {"4", 'e'}, {"5", 'e'}, {"9", 'c'}, {"12", 'e'},
                     {"53", 'l'}, {"100", 'e'}}));
  VFrameDecoration frame(10, 20, 100, 50, kFrameShadow, 2, 0);
  frame.Name = "box";
  frame.Filled = 1;
  std::unique_ptr<VFormInfo> form(frame.CreatePropInfo());
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->IsValid());
  EXPECT_EQ(EditText(*form, "2"), "10");
  EXPECT_EQ(EditText(*form, "3"), "20");
  EXPECT_EQ(EditText(*form, "4"), "99");
  EXPECT_EQ(EditText(*form, "5"), "49");
  EXPECT_EQ(EditText(*form, "12"), "2");
  EXPECT_EQ(CheckState(*form, "9"), 1);
  EXPECT_EQ(Selection(*form, "53"), kFrameShadow);
  EXPECT_EQ(EditText(*form, "100"), "");  // the frame leaves the name to the base's key
  EXPECT_TRUE(capture.boxes.empty());

  // The width shown goes back through the key and keeps the frame as it was.
  EXPECT_EQ(frame.SetProp("4", const_cast<char*>(EditText(*form, "4").c_str())), 1);
  EXPECT_EQ(frame.Bounds.right, 109);
}

TEST_F(PropFormTest, LineFillsTheKeysItShows) {
  Install(11, *Form({{"2", 'e'}, {"3", 'e'}, {"6", 'e'}, {"7", 'e'}, {"12", 'e'}, {"53", 'c'},
                     {"54", 'c'}}));
  VLineDecoration line(5, 6, 70, 80, 3, kLineDouble);
  std::unique_ptr<VFormInfo> form(line.CreatePropInfo());
  ASSERT_TRUE(form->IsValid());
  EXPECT_EQ(EditText(*form, "2"), "5");
  EXPECT_EQ(EditText(*form, "3"), "6");
  EXPECT_EQ(EditText(*form, "6"), "70");
  EXPECT_EQ(EditText(*form, "7"), "80");
  EXPECT_EQ(EditText(*form, "12"), "3");
  EXPECT_EQ(CheckState(*form, "53"), 1);
  EXPECT_EQ(CheckState(*form, "54"), 0);
}

TEST_F(PropFormTest, TheBaseFormCarriesTheName) {
  Install(13, *Form({{"100", 'e'}}));
  BaseFormDecoration decoration;
  decoration.Name = std::string(300, 'n').c_str();
  std::unique_ptr<VFormInfo> form(decoration.CreatePropInfo());
  ASSERT_TRUE(form->IsValid());
  EXPECT_EQ(EditText(*form, "100"), std::string(300, 'n'));
}

TEST_F(PropFormTest, MissingOrDamagedFormsGiveAnInvalidFormWithAPage) {
  VFrameDecoration frame;
  std::unique_ptr<VFormInfo> missing(frame.CreatePropInfo());  // no file: an empty pack
  ASSERT_NE(missing, nullptr);
  EXPECT_FALSE(missing->IsValid());
  EXPECT_EQ(missing->PageCount(), 1);
  EXPECT_EQ(missing->Current()->ElemCount(), 0);
  EXPECT_FALSE(capture.boxes.empty());  // the user is told the form could not be read

  VDecoration plain;  // kind 0 has no system form at all
  std::unique_ptr<VFormInfo> none(plain.CreatePropInfo());
  EXPECT_FALSE(none->IsValid());
  EXPECT_EQ(none->PageCount(), 1);

  AMemPack whole;
  Form({{"2", 'e'}, {"3", 'e'}, {"12", 'e'}})->Pack(&whole);
  for (long cut : {2L, 40L, static_cast<long>(whole.Length()) - 3}) {
    InstallBytes(11, whole.GetData(), cut);
    VLineDecoration line(1, 2, 3, 4, 1, 0);
    std::unique_ptr<VFormInfo> form(line.CreatePropInfo());
    EXPECT_FALSE(form->IsValid()) << cut;
    EXPECT_GE(form->PageCount(), 1) << cut;
    ASSERT_NE(form->Current(), nullptr);
  }
}

TEST_F(PropFormTest, AFieldOfAnotherKindReadsItsValueSafely) {
  // Numbers for boxes reach an edit field as a short text, texts reach a box as 16 bits.
  Install(10, *Form({{"9", 'e'}, {"53", 'e'}, {"2", 'c'}, {"12", 'l'}}));
  VFrameDecoration frame(7, 0, 5, 5, kFrameGray, 1, 0);
  frame.Filled = 0x0101;
  std::unique_ptr<VFormInfo> form(frame.CreatePropInfo());
  ASSERT_TRUE(form->IsValid());
  EXPECT_EQ(EditText(*form, "9"), "\x01\x01");
  EXPECT_EQ(EditText(*form, "53"), "\x04");
  EXPECT_EQ(CheckState(*form, "2"), 1);
  EXPECT_EQ(Selection(*form, "12"), '1');  // "1" and its terminator
}

TEST(PropFormNoSettings, WithoutSettingsTheFormIsNotValid) {
  ACapturePlatform capture;
  ASSERT_EQ(GETGLOBAL(), nullptr);
  VFrameDecoration frame;
  std::unique_ptr<VFormInfo> form(frame.CreatePropInfo());
  EXPECT_FALSE(form->IsValid());
  EXPECT_EQ(form->PageCount(), 1);
}

}  // namespace
