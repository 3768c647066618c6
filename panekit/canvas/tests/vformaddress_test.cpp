// The address actions of the button fields over a running mail session: the address
// book's choice answered by the test reaches the designer's selected field, Cancel
// changes nothing, and without a session no dialog opens.
#include <memory>

#include "bookfixture.h"
#include "dialogdriver.h"
#include "fakeplatform.h"
#include "mailfixture.h"
#include "propforms.h"
#include "q7adrdlg.h"
#include "q7session.h"
#include "sheet_fixture.h"

using namespace q7test;

// Runs action codes on the property sheet's canvas and checks what the dialog's choice leaves in
// the description of the field selected in the designer. SetUp lays out a mail folder with a
// one-entry address book and installs the sheet before the designer opens, but starts no mail
// session. The test opens the session after its first call, so that call meets none. Answers must
// be queued on the driver before Run.
class AddressActionTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    q7::ResetLibraryState();
    mail.Build("ADDRACT");
    CreateDirectoryW(L"ADDRACT\\LOCAL", nullptr);
    WriteAll(mail.local + "\\q7mail.dic", BookBytes({{0, 1, "Beta", "B", "MSK"}}, {}, 1));
    fake.winIni = mail.root + "\\win.ini";
    WriteAll(fake.winIni, "[Q7WMail]\r\nMailINI=" + AbsolutePath(mail.root) + "\r\n");
    Settings->PropSheetShown = 1;
    // The form object dies at the end of SetUp, so SystemForms gets its packed bytes; the stream
    // is handed over and not freed here.
    std::unique_ptr<VFormInfo> system(BuildPropForm(0));
    auto* stream = new AMemPack;
    system->Pack(stream);
    Settings->SystemForms.Change(0, stream);
    ASSERT_TRUE(Sheet.Install());
    VFormInfo* form = Form(1);
    form->AddElem(Edit("field", 10, 10, 60, 20));
    Designer = MakeView(kViewDesigner, form);
    Designer->Canvas->SelectElem("field");
    Info = static_cast<VDocElem*>(Designer->Canvas->Selected)->Info;
  }
  void TearDown() override {
    DoneMail();
    q7::ResetLibraryState();
    OwnAddress = Me;
    CanvasTest::TearDown();
  }
  // Replaces the driver afterwards, so an answer left over from one action cannot meet the dialog
  // of the next. The 0 is a constant, not ButtonProcessor's result.
  int Run(int action) {
    driver.Run([&] { Sheet.View->Canvas->ButtonProcessor(action); });
    driver = DialogDriver();
    return 0;
  }
  FakePlatform fake;
  MailFixture mail;
  DialogDriver driver;
  TestSheet Sheet;
  TestView* Designer = nullptr;
  VDocElemInfo* Info = nullptr;
};

TEST_F(AddressActionTest, TheBooksChoiceReachesTheSelectedField) {
  Sheet.View->Canvas->ButtonProcessor(10);
  EXPECT_EQ(Info->Address.Count(), 0) << "no session: no dialog, nothing changes";

  ASSERT_EQ(InitMail(nullptr, AbsolutePath(mail.root).c_str(), kPKReceiveMail), 1);
  driver.On(7200, [](HWND d) { Click(d, IDCANCEL); });
  Run(10);
  EXPECT_EQ(Info->Address.Count(), 0) << "cancelled";

  Sheet.Values.clear();
  driver.On(7200, [](HWND d) {
    Choose(d, q7::kListAddressees, 0);
    Click(d, q7::kButtonSelect);
  });
  driver.On(7200, [](HWND d) { Click(d, IDOK); });
  Run(10);
  ASSERT_EQ(Info->Address.Count(), 1);
  PKAddressInfo chosen;
  Info->Address.GetInfo(&chosen, 0);
  // Joins the last two texts of the book entry from SetUp, B and MSK, with a dot.
  EXPECT_EQ(chosen.Address, "B.MSK");
  EXPECT_EQ(Designer->Canvas->Form->Route.Count(), 1) << "the field became a route point";
  EXPECT_EQ(Sheet.Values, std::vector<std::string>{"103"});

  Designer->Canvas->SelectElem("field");  // the test field makes no drawing tool to keep it selected
  driver.On(7200, [](HWND d) {
    // LB_SETSEL does not notify the parent window, so the LBN_SELCHANGE that a user's click would
    // cause is posted by hand.
    HWND list = ::GetDlgItem(d, q7::kListAddressees);  // a list of several choices
    ::SendMessageW(list, LB_SETSEL, TRUE, 0);
    ::PostMessageW(d, WM_COMMAND, MAKEWPARAM(q7::kListAddressees, LBN_SELCHANGE), LPARAM(list));
    Click(d, q7::kButtonSelect);
  });
  driver.On(7200, [](HWND d) { Click(d, IDOK); });
  Run(12);
  EXPECT_EQ(Info->VisibleAccess.Count(), 1) << "action 12: the visible-access list";
}
