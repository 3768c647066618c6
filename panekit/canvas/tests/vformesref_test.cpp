/*
 * Checks what a designer canvas hands over for editing and checking scripts: the form's own script
 * list, a context tied to form, canvas and grants, and the lists of events, methods and
 * properties.
 */
#include "canvas_fixture.h"
#include "scriptkit.h"

namespace {

using ScriptRefTest = CanvasTest;

TEST_F(ScriptRefTest, TheFormsReferenceForTheEditorAndTheCheck) {
  TestView* view = MakeView(kViewDesigner, Form(1));
  VFormWindow* canvas = view->Canvas;
  canvas->Form->SetScriptGrants(kGrantFiles);
  VESRef ref;
  canvas->FillVESRef(&ref);
  // The addresses are compared, so a change made through the reference is a change to the form
  // itself.
  EXPECT_EQ(ref.Scripts, &canvas->Form->Scripts);
  auto* context = dynamic_cast<VFormContext*>(ref.Context);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->GetForm(), canvas->Form);
  EXPECT_EQ(context->GetCanvas(), canvas);
  EXPECT_EQ(context->GetGrants(), unsigned(kGrantFiles));
  std::vector<int> events;
  for (int i = 0; i < ref.Events.Count(); ++i) events.push_back(ref.Events[short(i)]);
  // The whole vector is compared, so order counts as well as membership: 61 comes before 4 and 1.
  EXPECT_EQ(events, (std::vector<int>{2, 3, 5, 6, 7, 8, 9, 10, 61, 4, 1}));
  ASSERT_EQ(ref.Methods.Count(), 40);
  const std::pair<int, const char*> methods[] = {
      {0, "SetAddress(field, address)"}, {1, "GetAddress( field )"}, {15, "InsertPage( num, name )"},
      {18, "SetTimeOut( field, num, days, absolute )"}, {29, "GetClientHDC()"},
      {33, "SetPageHeight( PageNum, Height )"}, {38, "GetDeadLinePer( Address )"}, {39, "GetLastDeadLine()"}};
  for (auto [i, text] : methods) EXPECT_STREQ(ref.Methods[short(i)].Val(), text) << i;
  ASSERT_EQ(ref.Properties.Count(), 1);
  EXPECT_STREQ(ref.Properties[0].Val(), "");
}

}  // namespace
