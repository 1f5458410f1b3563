// Dialog data exchange and validation: the class library's prompts, the focus going back to
// the failing control, and the values reaching the members only when every check passes.
#include <gtest/gtest.h>
#include "afxwin.h"
#include "dialogtemplate.h"
#include <vector>
#include <string>

namespace {

// IDC_RADIO1 and IDC_RADIO2 must stay consecutive, because CheckRadioButton in OnDrive treats them
// as one range; 1008 for IDC_UINT is the number the missing-control message expects.
enum { IDC_INT = 1001, IDC_REAL = 1002, IDC_TEXT = 1003, IDC_CHECK = 1004, IDC_COMBO = 1005, IDC_RADIO1 = 1006,
       IDC_RADIO2 = 1007, IDC_UINT = 1008 };
// A message in the WM_APP range, posted to the dialog so that its script runs from the modal loop
// rather than from inside OnInitDialog.
const UINT WM_DRIVE = WM_APP + 1;

struct Prompts {
    std::vector<CString> texts;
};

// Message-box hook: it records each prompt's text and answers IDOK, so no box appears and the
// tests compare the texts afterwards.
int RecordPrompt(LPCTSTR text, UINT, void* user)
{
    ((Prompts*)user)->texts.push_back(text);
    return IDOK;
}

// The test's dialog; after it has come up, it runs the script of steps given to it.
class CValuesDlg : public CDialog {
public:
    // These initial values are loaded into the controls, and a scripted OK that changes nothing
    // must give them back; all sit inside their DDV ranges.
    int m_nInt = 5;
    double m_dReal = 1.5;
    UINT m_nUint = 7;
    CString m_strText = L"abc";
    int m_bCheck = 1;
    int m_nCombo = 1;
    // DDX_Radio counts from the first button of the group, so 1 means IDC_RADIO2 is chosen.
    int m_nRadio = 1;
    CComboBox m_combo;

    // For IDC_CHECK only the first character matters ('1' checks); for IDC_COMBO the text is
    // parsed as a list index; for IDC_RADIO2 it is ignored.
    struct Step { int id; LPCWSTR text; };   // id 0: press OK; id -1: press Cancel
    std::vector<Step> script;
    std::vector<int> focusAfterOk;           // control with the focus after each OK that did not close
    // Index of the next step, kept across the posted WM_DRIVE messages so each round resumes where
    // the last OK stopped.
    size_t next = 0;

    CValuesDlg() : CDialog() {}

    BOOL OnInitDialog() override
    {
        // The base call loads the members into the controls and attaches m_combo; the list is
        // still empty then, so the selection is set again below once the strings exist.
        CDialog::OnInitDialog();
        m_combo.AddString(L"zero");
        m_combo.AddString(L"one");
        m_combo.AddString(L"two");
        m_combo.SetCurSel(m_nCombo);
        // Posted, not sent, so the script starts only once the modal loop is pumping messages.
        PostMessage(WM_DRIVE);
        return TRUE;
    }

protected:
    // Each DDV follows its own DDX, so a failed check refers to the control just exchanged, and
    // the focus returns to that control. No later member is exchanged.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_INT, m_nInt);
        DDV_MinMaxInt(pDX, m_nInt, 1, 10);
        DDX_Text(pDX, IDC_REAL, m_dReal);
        DDV_MinMaxDouble(pDX, m_dReal, 0.5, 2.5);
        DDX_Text(pDX, IDC_UINT, m_nUint);
        DDX_Text(pDX, IDC_TEXT, m_strText);
        DDV_MaxChars(pDX, m_strText, 5);
        DDX_Check(pDX, IDC_CHECK, m_bCheck);
        DDX_Control(pDX, IDC_COMBO, m_combo);
        DDX_CBIndex(pDX, IDC_COMBO, m_nCombo);
        DDX_Radio(pDX, IDC_RADIO1, m_nRadio);
    }

    // Steps run until an OK or a Cancel. Each OK returns at once, so its outcome is seen before
    // any further step.
    afx_msg LRESULT OnDrive(WPARAM, LPARAM)
    {
        while (next < script.size()) {
            Step s = script[next++];
            if (s.id == 0) {
                SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(m_hWnd, IDOK));
                // A refused OK leaves the modal loop running. Only then is the focused control
                // recorded and the rest of the script resumed; an accepted OK ends the dialog.
                if (m_hWnd != nullptr && ContinueModal()) {
                    focusAfterOk.push_back(::GetDlgCtrlID(::GetFocus()));
                    PostMessage(WM_DRIVE);   // the rest after this round of messages
                }
                return 0;
            }
            if (s.id == -1) {
                // Cancel closes without saving the controls into the members, which the cancelled
                // dialog of the load test relies on.
                SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)::GetDlgItem(m_hWnd, IDCANCEL));
                return 0;
            }
            if (s.id == IDC_CHECK) {
                CheckDlgButton(IDC_CHECK, s.text[0] == L'1' ? BST_CHECKED : BST_UNCHECKED);
            } else if (s.id == IDC_COMBO) {
                m_combo.SetCurSel(_wtoi(s.text));
            } else if (s.id == IDC_RADIO2) {
                // Checking IDC_RADIO2 unchecks IDC_RADIO1, giving radio index 1.
                CheckRadioButton(IDC_RADIO1, IDC_RADIO2, IDC_RADIO2);
            } else {
                SetDlgItemText(s.id, s.text);
            }
        }
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CValuesDlg, CDialog)
    ON_MESSAGE(WM_DRIVE, OnDrive)
END_MESSAGE_MAP()

// The test's dialog template; without the control leftOut when one is named.
DialogTemplate MakeTemplate(int leftOut = 0)
{
    DialogTemplate t(L"Values", 200, 160);
    t.Item(0x0081, IDC_INT, L"", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 10, 10, 60, 12);
    t.Item(0x0081, IDC_REAL, L"", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 10, 26, 60, 12);
    // Leaving out IDC_UINT makes DDX_Text find no control 1008, as the failure test expects.
    if (leftOut != IDC_UINT)
        t.Item(0x0081, IDC_UINT, L"", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 10, 42, 60, 12);
    t.Item(0x0081, IDC_TEXT, L"", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 10, 58, 60, 12);
    t.Item(0x0080, IDC_CHECK, L"Check", BS_AUTOCHECKBOX | WS_TABSTOP, 10, 74, 60, 12);
    t.Item(0x0085, IDC_COMBO, L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 10, 90, 60, 60);
    t.Item(0x0080, IDC_RADIO1, L"One", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 100, 10, 50, 12);
    t.Item(0x0080, IDC_RADIO2, L"Two", BS_AUTORADIOBUTTON, 100, 26, 50, 12);
    t.Item(0x0080, IDOK, L"OK", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 100, 130, 40, 14);
    t.Item(0x0080, IDCANCEL, L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 150, 130, 40, 14);
    return t;
}

// name becomes the test's name; bad is typed into control id; prompt is the one message expected.
struct DdxCase {
    const char* name;
    int id;
    LPCWSTR bad;
    LPCWSTR prompt;
};

class DialogDataExchange : public ::testing::TestWithParam<DdxCase> {
protected:
    void SetUp() override { AfxSetMessageBoxHook(RecordPrompt, &prompts); }
    void TearDown() override { AfxSetMessageBoxHook(nullptr); }
    Prompts prompts;
};

TEST_P(DialogDataExchange, BadValuePromptsRefocusesAndKeepsTheDialogOpen)
{
    const DdxCase& c = GetParam();
    DialogTemplate t = MakeTemplate();
    CValuesDlg dlg;
    dlg.InitModalIndirect(t.Get());
    // Matches the "9" the script types after the refusal.
    int goodInt = 9;
    // One bad value and a refused OK, then every field fixed and a second OK. This yields exactly
    // one prompt and one recorded focus.
    dlg.script = {{c.id, c.bad}, {0, nullptr},
                  {IDC_INT, L"9"}, {IDC_REAL, L" 2.25 "}, {IDC_UINT, L"12"}, {IDC_TEXT, L"hello"}, {IDC_CHECK, L"0"},
                  {IDC_COMBO, L"2"}, {IDC_RADIO2, L""}, {0, nullptr}};
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(prompts.texts.size(), 1u);
    EXPECT_EQ(prompts.texts[0], c.prompt);
    ASSERT_EQ(dlg.focusAfterOk.size(), 1u);
    EXPECT_EQ(dlg.focusAfterOk[0], c.id);
    EXPECT_EQ(dlg.m_nInt, goodInt);
    EXPECT_DOUBLE_EQ(dlg.m_dReal, 2.25);
    EXPECT_EQ(dlg.m_nUint, 12u);
    EXPECT_EQ(dlg.m_strText, L"hello");
    EXPECT_EQ(dlg.m_bCheck, 0);
    EXPECT_EQ(dlg.m_nCombo, 2);
    // The script selects IDC_RADIO2, so the index is 1.
    EXPECT_EQ(dlg.m_nRadio, 1);
}

// "99999999999" does not fit an int, so it gets the plain integer prompt rather than the range
// prompt. "1,5" is refused because only a point separates decimals. The script's " 2.25 " shows
// that surrounding spaces are accepted.
const DdxCase kCases[] = {
    {"NotAnInteger", IDC_INT, L"12x", L"Please enter an integer."},
    {"EmptyInteger", IDC_INT, L"", L"Please enter an integer."},
    {"IntegerTooLarge", IDC_INT, L"11", L"Please enter an integer between 1 and 10."},
    {"IntegerTooSmall", IDC_INT, L"0", L"Please enter an integer between 1 and 10."},
    {"IntegerOverflow", IDC_INT, L"99999999999", L"Please enter an integer."},
    {"NotANumber", IDC_REAL, L"1,5", L"Please enter a number."},
    {"NumberOutOfRange", IDC_REAL, L"2.6", L"Please enter a number between 0.5 and 2.5."},
    {"NegativeUnsigned", IDC_UINT, L"-1", L"Please enter a positive integer."},
    {"TextTooLong", IDC_TEXT, L"abcdef", L"Enter no more than 5 characters."},
};

INSTANTIATE_TEST_SUITE_P(Cases, DialogDataExchange, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DdxCase>& info) { return std::string(info.param.name); });

TEST(DialogDataExchangeLoad, CancelKeepsMembersAndUnchangedControlsGiveTheSameValuesBack)
{
    Prompts prompts;
    AfxSetMessageBoxHook(RecordPrompt, &prompts);
    DialogTemplate t = MakeTemplate();

    CValuesDlg cancelled;
    cancelled.InitModalIndirect(t.Get());
    // The control shows 3 and the script types 4; Cancel must leave 3.
    cancelled.m_nInt = 3;
    cancelled.script = {{IDC_INT, L"4"}, {-1, nullptr}};
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.m_nInt, 3);

    // Values shown with 15 significant digits come back as they were to that precision.
    CValuesDlg dlg;
    dlg.InitModalIndirect(t.Get());
    // 4/3 has no exact decimal form, so the round trip is compared to 1e-14 rather than exactly.
    dlg.m_dReal = 1.0 / 3.0 + 1.0;
    dlg.m_nInt = 3;
    const double before = dlg.m_dReal;
    // A lone OK: every unchanged control must give its member back.
    dlg.script = {{0, nullptr}};
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_NEAR(dlg.m_dReal, before, 1e-14);
    EXPECT_EQ(dlg.m_nInt, 3);
    EXPECT_EQ(dlg.m_strText, L"abc");
    EXPECT_EQ(dlg.m_nCombo, 1);
    EXPECT_EQ(dlg.m_nRadio, 1);
    // Neither dialog may have raised a prompt.
    EXPECT_TRUE(prompts.texts.empty());
    AfxSetMessageBoxHook(nullptr);
}

// The data exchange that cannot find a control, or cannot attach one, says which control of
// which dialog, and why an attach failed: a rare failure then shows its path.
class CComboTakenDlg : public CValuesDlg {
public:
    CComboBox m_other;   // holds the combo box's window before the exchange attaches it
    BOOL OnInitDialog() override
    {
        // Attached before the base OnInitDialog, so the DDX_Control there finds the combo box
        // already owned by m_other.
        m_other.Attach(::GetDlgItem(m_hWnd, IDC_COMBO));
        return CValuesDlg::OnInitDialog();
    }
    // Releases the handle, so m_other does not keep the window once the dialog is gone.
    ~CComboTakenDlg() override { m_other.Detach(); }
};

TEST(DialogDataExchangeFailure, TheMessageNamesTheDialogAndTheControl)
{
    Prompts prompts;
    AfxSetMessageBoxHook(RecordPrompt, &prompts);
    const DialogTemplate full = MakeTemplate(), noUint = MakeTemplate(IDC_UINT);

    CValuesDlg missing;
    missing.InitModalIndirect(noUint.Get());
    // Each dialog ends through its scripted Cancel; the assertion below expects exactly one prompt
    // from each.
    missing.script = {{0, nullptr}, {-1, nullptr}};
    EXPECT_EQ(missing.DoModal(), IDCANCEL);
    CComboTakenDlg taken;
    taken.InitModalIndirect(full.Get());
    taken.script = {{0, nullptr}, {-1, nullptr}};
    EXPECT_EQ(taken.DoModal(), IDCANCEL);

    ASSERT_EQ(prompts.texts.size(), 2u);
    EXPECT_EQ(prompts.texts[0], L"An unsupported operation was attempted.\n\nThe data exchange found no control 1008 "
                                L"in the dialog \"Values\".");
    EXPECT_EQ(prompts.texts[1], L"An unsupported operation was attempted.\n\nThe data exchange could not attach "
                                L"control 1005 (ComboBox \"\") of the dialog \"Values\" to its CComboBox object: the "
                                L"window belongs to another CComboBox object already.");
    AfxSetMessageBoxHook(nullptr);
}

}  // namespace
