// Validators: the inline record, the number check and the pictures of the type codes.
#include "vvalid.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "a_pack.h"
#include "dm_test_bytes.h"
#include "dmids.h"
#include "vdecor.h"

namespace {

// A validator's answer as a string; "none" for null. Releases the answer.
std::string Answer(char* text) {
  // Null and an empty string are different answers: null leaves the text as it is, while "" is a
  // text of its own, so the two must not be merged here.
  if (!text) return "none";
  std::string s(text);
  delete[] text;
  return s;
}

TEST(VValidator, RecordIsTypeThenPicture) {
  VValidator v(3);
  v.SetPic("##.#");
  AMemPack pack;
  v.Pack(&pack);
  // Type and picture length are 16-bit values with the low byte first; the characters follow
  // without a closing zero.
  EXPECT_EQ(Contents(pack), (Bytes{3, 0, 4, 0, '#', '#', '.', '#'}));

  VValidator back;
  back.UnPack(&pack);
  EXPECT_TRUE(back.IsValid());
  EXPECT_EQ(back.GetType(), 3);
  EXPECT_EQ(back.Picture, "##.#");

  // Cut inside the picture: the type code was read, the validator is not valid.
  AMemPack cut;
  // The length promises four characters but one follows. The picture stays empty instead of
  // holding the piece that was read.
  Fill(cut, {2, 0, 4, 0, '#'});
  VValidator part;
  part.UnPack(&cut);
  EXPECT_FALSE(part.IsValid());
  EXPECT_EQ(part.GetType(), 2);
  EXPECT_EQ(part.Picture, "");
  AMemPack empty;
  part.UnPack(&empty);
  EXPECT_FALSE(part.IsValid());
}

TEST(VValidator, KindsAndCopies) {
  // Counts are compared with their values at the start, so objects living elsewhere do not matter.
  // The inner block destroys the validators before the final checks.
  const int32_t base = VValidator::Instances, num = VNumValidator::Instances;
  {
    VValidator plain;
    EXPECT_EQ(plain.GetClassId(), kIdValidator);
    EXPECT_EQ(plain.GetType(), 0);
    EXPECT_EQ(plain.Picture, "");
    VNumValidator number;
    EXPECT_EQ(number.GetClassId(), kIdNumValidator);
    EXPECT_EQ(number.GetType(), kCheckNumber);
    VDateValidator date;
    EXPECT_EQ(date.GetClassId(), kIdDateValidator);
    EXPECT_EQ(date.GetType(), kCheckDate);
    // The number and date validators count as base instances too, hence three.
    EXPECT_EQ(VValidator::Instances, base + 3);
    EXPECT_EQ(VNumValidator::Instances, num + 1);

    number.SetPic("#");
    // The cast picks the pointer constructor, which takes null and gives type 0. Copying a number
    // validator into the base class keeps its type code and picture.
    VValidator fromPointer(&number), fromReference(number), none(static_cast<VValidator*>(nullptr));
    EXPECT_EQ(fromPointer.GetType(), kCheckNumber);
    EXPECT_EQ(fromPointer.Picture, "#");
    EXPECT_EQ(fromReference.Picture, "#");
    EXPECT_EQ(none.GetType(), 0);
  }
  EXPECT_EQ(VValidator::Instances, base);
  EXPECT_EQ(VNumValidator::Instances, num);
}

TEST(VValidator, BaseAndDateAcceptEverything) {
  VValidator plain;
  VDateValidator date;
  EXPECT_EQ(Answer(plain.IsValid("x")), "none");
  EXPECT_EQ(Answer(plain.IsValidInput("", 'x')), "none");
  EXPECT_EQ(Answer(date.IsValid("99.99")), "none");
  EXPECT_EQ(Answer(date.IsValidInput("", 'q')), "none");
}

TEST(VNumValidator, InputMustKeepANonZeroLeadingNumber) {
  // The typed character is judged as if appended, by the number the text then starts with: "1" and
  // '0' give 10 and pass, "5x" still gives 5, while "0" and "abc1" give 0 and are refused with "".
  // A first '-' is refused too, although "-3" passes.
  VNumValidator v;
  const struct {
    const char* text;
    char ch;
    const char* answer;
  } cases[] = {
      {"1", '0', "none"}, {"", '0', ""},   {"5", 'x', "none"}, {"", '-', ""},
      {"", '7', "none"},  {"-", '3', "none"}, {"0", '5', "none"}, {"abc", '1', ""},
      {" ", '4', "none"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Answer(v.IsValidInput(c.text, c.ch)), c.answer) << c.text << " + " << c.ch;
}

TEST(VNumValidator, CompleteTextIsNormalisedWithoutAPicture) {
  // The leading number is written back as plain decimal, dropping blanks, a plus sign, zeros in
  // front and trailing letters; text without a number gives "0".
  VNumValidator v;
  const struct {
    const char* text;
    const char* answer;
  } cases[] = {{"007", "7"},
               {"12abc", "12"},
               {"abc", "0"},
               {"  -42", "-42"},
               {"+8", "8"},
               {"99999999999999999999", "2147483647"},  // held at the 32-bit edge
               {"-99999999999999999999", "-2147483648"},
               {"2147483648", "2147483647"}};
  for (const auto& c : cases) EXPECT_EQ(Answer(v.IsValid(c.text)), c.answer) << c.text;
  EXPECT_EQ(Answer(v.IsValid(nullptr)), "0");
  // Once a picture is set, the number is no longer rewritten and "007" stays.
  v.SetPic("#");
  EXPECT_EQ(Answer(v.IsValid("007")), "none");
}

TEST(VValidator, TypeCodesChooseTheFieldWindowsPicture) {
  const struct {
    int type;
    const char* picture;
    const char* checked;
  } cases[] = {{0, "", nullptr},         {1, "", "*#[.*#]"}, {2, "", "##.##.##[##]"},
               {3, "", "#@"},            {3, "&&", "&&"},    {4, "", nullptr},
               {9, "##", nullptr}};
  // Types 1 and 2 have a fixed picture. Type 3 uses its own and falls back to "#@" when that is
  // empty. The other types here give null, even type 9 with a picture set.
  for (const auto& c : cases) {
    VValidator v(c.type);
    v.SetPic(c.picture);
    const char* checked = v.CheckPicture();
    if (c.checked)
      EXPECT_STREQ(checked, c.checked) << c.type;
    else
      EXPECT_EQ(checked, nullptr) << c.type;
  }
}

TEST(VValidator, MakerRebuildsEachKind) {
  DOCMODELEXTERNALREGISTER();
  for (int id : {int{kIdValidator}, int{kIdNumValidator}, int{kIdDateValidator}}) {
    // The class id travels beside the bytes, which are the same for each kind. The type code 1
    // from the record replaces the one a number or date validator starts with.
    AObjectPack pack;
    pack.SetPackClassId(id);
    Fill(pack, {1, 0, 1, 0, '#'});
    std::unique_ptr<AObject> made(MAKEAOBJECT(&pack));
    ASSERT_NE(made, nullptr) << id;
    EXPECT_EQ(made->GetClassId(), id);
    auto* v = dynamic_cast<VValidator*>(made.get());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->GetType(), 1);
    EXPECT_EQ(v->Picture, "#");
  }
}

}  // namespace
