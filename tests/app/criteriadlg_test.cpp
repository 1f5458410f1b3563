// The Test Editor driven through its own controls: what it refuses (one message at a time,
// the definition left as it was), what it stores (lengths in inches whatever the unit shown),
// the fields a permission locks, and the switches between tolerance modes, units and region
// modes. Also the two small dialogs of definition editing.
#include <gtest/gtest.h>
#include "afxwin.h"
#include "dialogdriver.h"
#include "tempfolder.h"
#include "app/criteriadlg.h"
#include "app/percentdlg.h"
#include "app/tracenamedlg.h"
#include "app/peltascript.h"
#include "app/user.h"
#include "resource.h"
#include <functional>
#include <string>

namespace {

using D = DialogDriver;
using Action = std::function<void(HWND)>;

// Turns a definition into its serialized bytes, so two definitions can be compared field by field,
// fields no test names included. The const_cast is there because Serialize takes a non-const
// object.
std::vector<BYTE> Bytes(const CCriteria& c)
{
    return Archived([&](CArchive& ar) { const_cast<CCriteria&>(c).Serialize(ar); });
}

// Holds what one editor session leaves behind: the DoModal result, the definition the dialog holds
// afterwards, and the message boxes and unexpected texts copied from d once the dialog has closed.
struct EditorRun {
    INT_PTR result = 0;
    CCriteria out;
    std::vector<D::Box> boxes;
    std::vector<std::wstring> unexpected;
};

class CriteriaDlgTest : public ::testing::Test {
protected:
    // Puts the permission mask back to -1, every bit set, after each test, so a test that
    // withholds one permission does not leave it withheld for the next test.
    void TearDown() override { theApp.UserPermissions = -1; }

    // Opens the editor on a copy of in, lets act work its controls, and returns what the
    // caller would see.
    static EditorRun Run(const CCriteria& in, Action act)
    {
        D d;
        d.Then([act](HWND h) {
            ::ShowWindow(h, SW_SHOW);   // as the user sees it, whenever the modal loop gets idle
            act(h);
        });
        // dlg works on its own copy of in. r.out is read after DoModal however the session ended,
        // so a test can check what the dialog holds after Cancel as well as after Save.
        CCriteriaDlg dlg;
        dlg.m_criteria = in;
        EditorRun r;
        // Each action in this file ends with Save, Cancel or a posted Cancel, and that close is
        // what lets DoModal return here.
        r.result = dlg.DoModal();
        r.out = dlg.m_criteria;
        r.boxes = d.boxes;
        r.unexpected = d.unexpected;
        return r;
    }
    // Shorthand for typing into a field. CString arguments pass through the const wchar_t*
    // parameter by CString's implicit conversion.
    static void Type(HWND h, int id, const wchar_t* text) { D::SetText(h, id, text); }
};

// ---- refused inputs -----------------------------------------------------------------------

struct BadInput {
    // The label SCOPED_TRACE attaches to any failure of this case.
    const char* what;
    // May be null, and then the default definition is opened unchanged.
    std::function<void(CCriteria&)> prepare;   // the definition opened
    Action type;                                // what the user enters before Save
    const wchar_t* message;                     // the one message shown (prefix)
    bool validation;                            // "Criteria Validation" (else the number prompt)
    // 0 means no focus check, which is the choice for every validation message.
    int focus;                                  // the field focused after a bad number
};

// Picks the user velocity choice before typing v into the velocity field, the order all the
// velocity cases below use.
void UserVelocity(HWND h, const wchar_t* v)
{
    D::Click(h, IDC_CRIT_VELOCITY_USER);
    D::SetText(h, IDC_CRIT_VELOCITY, v);
}

// Each case breaks one rule while the rest of the default definition stays valid, so exactly one
// message is expected. The numbers traced below use the defaults the other tests show: a 50 Ohm
// target with a locked 10 % tolerance and a window from 0 to 10 inches.
const BadInput kBadInputs[] = {
    {"target not a number", nullptr, [](HWND h) { D::SetText(h, IDC_CRIT_TARGET, L"12abc"); },
     L"Enter a number.", false, IDC_CRIT_TARGET},
    {"plus tolerance infinite", nullptr, [](HWND h) { D::SetText(h, IDC_CRIT_PLUS, L"inf"); },
     L"Enter a number.", false, IDC_CRIT_PLUS},
    {"from not a number", nullptr, [](HWND h) { D::SetText(h, IDC_CRIT_FROM, L"nan"); },
     L"Enter a number.", false, IDC_CRIT_FROM},
    {"velocity in hexadecimal", nullptr, [](HWND h) { UserVelocity(h, L"0x10"); },
     L"Enter a number.", false, IDC_CRIT_VELOCITY},
    {"velocity zero", nullptr, [](HWND h) { UserVelocity(h, L"0"); },
     L"Propagation velocity must be greater than zero", true, 0},
    {"velocity negative", nullptr, [](HWND h) { UserVelocity(h, L"-0.66"); },
     L"Propagation velocity must be greater than zero", true, 0},
    {"window inside out", nullptr,
     [](HWND h) {
         // From 5 above To 3 turns the window inside out. Both numbers parse, so the validation
         // message appears rather than the number prompt.
         D::SetText(h, IDC_CRIT_FROM, L"5");
         D::SetText(h, IDC_CRIT_TO, L"3");
     },
     L"Trace window \"From\" value must be less than \"To\" value", true, 0},
    {"window beyond 30 inches", nullptr, [](HWND h) { D::SetText(h, IDC_CRIT_TO, L"31"); },
     L"Trace window may not extend beyond 30.00 Inches ", true, 0},
    {"window beyond 762 mm", [](CCriteria& c) { c.m_nUnits = UNITS_MILLIMETERS; },
     [](HWND h) { D::SetText(h, IDC_CRIT_TO, L"787.40"); },
     L"Trace window may not extend beyond 762.00 Millimeters ", true, 0},
    {"start outside the window", nullptr, [](HWND h) { D::SetText(h, IDC_CRIT_START, L"11"); },
     L"Start Position must be within trace window", true, 0},
    {"end outside the window", nullptr, [](HWND h) { D::SetText(h, IDC_CRIT_END, L"10.5"); },
     L"End Position must be within trace window", true, 0},
    {"start above 100 percent", nullptr,
     [](HWND h) {
         // Percent region mode comes first, so 101 is read as a percentage and not as a length
         // past the window.
         D::Click(h, IDC_CRIT_REGION_PERCENT);
         D::SetText(h, IDC_CRIT_START, L"101");
     },
     L"Start Position must be within 0 percent and 100 percent", true, 0},
    {"end below 0 percent", nullptr,
     [](HWND h) {
         // As above, percent mode first, so -1 is read as a percentage below 0.
         D::Click(h, IDC_CRIT_REGION_PERCENT);
         D::SetText(h, IDC_CRIT_END, L"-1");
     },
     L"End Position must be within 0 percent and 100 percent", true, 0},
    {"region inside out", nullptr,
     [](HWND h) {
         // Both 7 and 4 lie inside the 0 to 10 inch window, so only the order rule is broken.
         D::SetText(h, IDC_CRIT_START, L"7");
         D::SetText(h, IDC_CRIT_END, L"4");
     },
     L"Start Position must be less than End Position", true, 0},
    {"no tolerance", nullptr, [](HWND h) { D::SetText(h, IDC_CRIT_PLUS, L"0"); },
     L"Minimum Impedance must be less than Maximum Impedance", true, 0},
    {"upper limit above 200", nullptr,
     [](HWND h) {
         // 190 plus 10 % is 209, over the 200 cap. With the lock on, the minimum is 171, so only
         // the maximum rule fires.
         D::SetText(h, IDC_CRIT_TARGET, L"190");
         D::SetText(h, IDC_CRIT_PLUS, L"10");
     },
     L"Maximum Impedance must be less than 200.0", true, 0},
    {"start below zero", nullptr,
     [](HWND h) {
         // From -2 lets a start of -1 fall inside the window. The expected message is the start
         // rule, even though a From of -2 alone is also refused (see the case below).
         D::SetText(h, IDC_CRIT_FROM, L"-2");
         D::SetText(h, IDC_CRIT_START, L"-1");
     },
     L"Start Position must be greater than or equal to zero", true, 0},
    {"lower limit below zero", nullptr,
     [](HWND h) {
         // Unlocks first so minus can differ from plus. 120 % below 50 Ohms gives -10, under the
         // 0.0 floor.
         D::Click(h, IDC_CRIT_LOCKED);
         D::SetText(h, IDC_CRIT_MINUS, L"120");
     },
     L"Minimum Impedance must be at least 0.0", true, 0},
    {"window starting before the X origin", nullptr, [](HWND h) { D::SetText(h, IDC_CRIT_FROM, L"-1"); },
     L"Trace window \"From\" value may not be negative", true, 0},
    {"window larger than one acquisition", nullptr, [](HWND h) { UserVelocity(h, L"0.05"); },
     L"Trace window needs ", true, 0},
    {"tolerance in Ohms of a zero target",
     [](CCriteria& c) {
         // Opens in Ohms mode, unlocked, with minus at 0, so the target of 0 typed below is
         // checked against the rule for a tolerance in Ohms.
         c.m_bTolInOhms = 1;
         c.m_bLocked = 0;
         c.m_dMinusPct = 0.0;
     },
     [](HWND h) { D::SetText(h, IDC_CRIT_TARGET, L"0"); },
     L"Target Impedance must be greater than 0.0 for a tolerance in Ohms", true, 0},
};

TEST_F(CriteriaDlgTest, EachBadInputGetsItsOwnMessageAndLeavesTheDefinitionAsItWas)
{
    for (const BadInput& bad : kBadInputs) {
        SCOPED_TRACE(bad.what);
        // The distinct ID is part of the bytes compared at the end, so it would show if the editor
        // wrote one.
        CCriteria in(0);
        in.m_nID = 17;
        if (bad.prepare)
            bad.prepare(in);
        // Both are captured inside the callback while the dialog still exists, because control
        // handles are no longer valid once DoModal has returned.
        HWND focus = nullptr, field = nullptr;
        EditorRun r = Run(in, [&](HWND h) {
            bad.type(h);
            D::Click(h, IDOK);   // returns once the message has been answered
            // Focus is read after the prompt has been answered, which is when the dialog puts it
            // back on the bad field.
            focus = ::GetFocus();
            // A case with focus 0 leaves field null, and that skips the focus check below.
            field = bad.focus ? ::GetDlgItem(h, bad.focus) : nullptr;
            // Cancel reaches the dialog only if Save left it open.
            ::PostMessageW(h, WM_COMMAND, IDCANCEL, 0);
        });
        // IDCANCEL, not IDOK, shows that Save was refused and that the posted Cancel is what
        // closed the dialog.
        EXPECT_EQ(r.result, IDCANCEL);
        // Exactly one box: one message per refusal, with no second prompt after it.
        ASSERT_EQ(r.boxes.size(), 1u);
        // rfind from position 0 matches only at the start, so the expected text is a prefix.
        // Several messages go on past it, such as the trailing space after "30.00 Inches". On
        // failure, the actual text is printed as ANSI.
        EXPECT_EQ(r.boxes[0].text.rfind(bad.message, 0), 0u) << CString(r.boxes[0].text.c_str()).ToAnsi();
        if (bad.validation) {
            EXPECT_EQ(r.boxes[0].caption, L"Criteria Validation");
        }
        if (field != nullptr) {
            EXPECT_EQ(focus, field);
        }
        // Only the three switches the editor writes at once may differ; the caller keeps
        // its own copy anyway, since nothing ended with Save.
        CCriteria expected = in;
        expected.m_bLocked = r.out.m_bLocked;
        expected.m_bTolInOhms = r.out.m_bTolInOhms;
        expected.m_bUserLossComp = r.out.m_bUserLossComp;
        // The byte comparison covers every serialized field, not only the ones the case touched.
        EXPECT_EQ(Bytes(r.out), Bytes(expected));
    }
}

TEST_F(CriteriaDlgTest, ASwitchToPercentIsRefusedWhileTheTargetIsZero)
{
    CCriteria in(0);
    in.m_bTolInOhms = 1;
    std::wstring plus;
    bool ohmsChecked = false;
    EditorRun r = Run(in, [&](HWND h) {
        // The 0.0 is only typed, not saved. The refusal therefore comes from the field's text and
        // not from the stored 50 Ohm target.
        D::SetText(h, IDC_CRIT_TARGET, L"0.0");
        D::Click(h, IDC_CRIT_TOL_PERCENT);
        // Both conditions must hold: Ohms is still checked and percent is unchecked, so the radio
        // pair is left as it was.
        ohmsChecked = D::Checked(h, IDC_CRIT_TOL_OHMS) && !D::Checked(h, IDC_CRIT_TOL_PERCENT);
        plus = D::Text(h, IDC_CRIT_PLUS);
        D::Click(h, IDCANCEL);
    });
    ASSERT_EQ(r.boxes.size(), 1u);
    EXPECT_NE(r.boxes[0].text.find(L"Target Impedance of 0"), std::wstring::npos);
    EXPECT_TRUE(ohmsChecked);
    EXPECT_EQ(plus, L"5.0");   // 10 % of the 50 Ohms it opened with
}

// ---- stored inputs ------------------------------------------------------------------------

TEST_F(CriteriaDlgTest, LengthsTypedInAnyUnitAreStoredInInches)
{
    for (int u = 0; u < NUM_UNITS; u++) {
        SCOPED_TRACE(CString(UnitNames[u]).ToAnsi());
        // f is display units per inch. A length shown as 8.0 * f is stored as 8 inches, which is
        // the division checked in the expectations below.
        const double f = UnitFactors[u];
        CString from = L"0.00", to, start, end, lossStart;
        // Two decimals, as the fields show them. The expected stored values are computed from
        // these same strings with _wtof, so rounding in the format cannot fail the check.
        to.Format(L"%.2lf", 8.0 * f);
        start.Format(L"%.2lf", 2.0 * f);
        end.Format(L"%.2lf", 6.0 * f);
        // One decimal, like the 127.0 the millimetre view shows for loss start.
        lossStart.Format(L"%.1lf", 8.0 * f);   // not the 5 inches shown
        std::wstring toLabel, startLabel, slopeLabel;
        EditorRun r = Run(CCriteria(0), [&](HWND h) {
            // The three unit labels are read right after the switch, before any value is typed.
            D::SelectComboItem(h, IDC_CRIT_UNITS, UnitNames[u]);
            toLabel = D::Text(h, IDC_CRIT_TO_UNITS);
            startLabel = D::Text(h, IDC_CRIT_START_UNITS);
            slopeLabel = D::Text(h, IDC_CRIT_LOSS_SLOPE_UNITS);
            Type(h, IDC_CRIT_FROM, from);
            Type(h, IDC_CRIT_TO, to);
            Type(h, IDC_CRIT_START, start);
            Type(h, IDC_CRIT_END, end);
            // User loss compensation is chosen first, so that the typed start and slope are the
            // values saved.
            D::Click(h, IDC_CRIT_LOSS_USER);
            Type(h, IDC_CRIT_LOSS_START, lossStart);
            Type(h, IDC_CRIT_LOSS_SLOPE, L"0.50");
            D::Click(h, IDOK);
        });
        ASSERT_EQ(r.result, IDOK);
        // No box appears: every value is valid in every unit.
        EXPECT_TRUE(r.boxes.empty());
        EXPECT_EQ(toLabel, UnitAbbrevs[u]);
        EXPECT_EQ(startLabel, UnitAbbrevs[u]);
        EXPECT_EQ(slopeLabel, UnitAbbrevs[u]);
        const CCriteria& c = r.out;
        EXPECT_EQ(c.m_nUnits, u);
        EXPECT_NEAR(c.m_dFrom, 0.0, 1e-12);
        EXPECT_NEAR(c.m_dTo, _wtof(to) / f, 1e-9);
        EXPECT_NEAR(c.m_dStart, _wtof(start) / f, 1e-9);
        EXPECT_NEAR(c.m_dEnd, _wtof(end) / f, 1e-9);
        EXPECT_NEAR(c.m_dLossStart, _wtof(lossStart) / f, 1e-9);
        // Ohms per display unit typed; Ohms per inch stored.
        EXPECT_NEAR(c.m_dLossSlope, 0.5 * f, 1e-9);
        // Choosing user loss compensation is stored as 1.
        EXPECT_EQ(c.m_bUserLossComp, 1);
    }
}

TEST_F(CriteriaDlgTest, SaveStoresLimitsPercentagesAndTheChoicesOfTheLists)
{
    CCriteria in(0);
    in.m_nID = 9;
    in.m_dOhmsPerDiv = 7.0;      // not in the list: nothing selected
    // User velocity with a set samples-per-inch value, so that clicking the default choice below
    // has something to change.
    in.m_bUserVelocity = 1;
    in.m_dSamplesPerInch = 50.0;
    std::vector<std::wstring> channels;
    std::wstring ohmsPerDiv;
    EditorRun r = Run(in, [&](HWND h) {
        channels = D::ComboItems(h, IDC_CRIT_CHANNEL);
        ohmsPerDiv = D::ComboSelection(h, IDC_CRIT_OHMS_PER_DIV);
        Type(h, IDC_CRIT_NAME, L"Stripline 7");
        Type(h, IDC_CRIT_LAYER, L"L7");
        Type(h, IDC_CRIT_TARGET, L"190");
        Type(h, IDC_CRIT_PLUS, L"5");   // locked: minus follows, upper limit 199.5
        D::SelectComboItem(h, IDC_CRIT_CHANNEL, L"Differential - A");
        D::Click(h, IDC_CRIT_VELOCITY_DEFAULT);
        D::Click(h, IDC_CRIT_AGGRESSIVE);
        D::Click(h, IDOK);
    });
    ASSERT_EQ(r.result, IDOK);
    // The channel list, in the order the combo box shows it.
    EXPECT_EQ(channels, (std::vector<std::wstring>{L"Differential - A", L"Single - 1", L"Single - 2", L"Single - 3"}));
    EXPECT_EQ(ohmsPerDiv, L"");
    const CCriteria& c = r.out;
    EXPECT_EQ(c.m_nID, 9);
    EXPECT_EQ(c.m_strName, L"Stripline 7");
    EXPECT_EQ(c.m_strLayer, L"L7");
    EXPECT_DOUBLE_EQ(c.m_dTarget, 190.0);
    EXPECT_DOUBLE_EQ(c.m_dPlusPct, 5.0);
    EXPECT_DOUBLE_EQ(c.m_dMinusPct, 5.0);
    // 190 plus 5 % is 199.5 and 190 minus 5 % is 180.5, because the lock makes minus follow plus.
    EXPECT_DOUBLE_EQ(c.m_dMax, 199.5);
    EXPECT_DOUBLE_EQ(c.m_dMin, 180.5);
    // Differential - A is stored as channel 6, with the differential flag set.
    EXPECT_EQ(c.m_nChannel, 6);
    EXPECT_EQ(c.m_bDifferential, 1);
    EXPECT_EQ(c.m_bUserVelocity, 0);
    // The default velocity choice recomputes samples per inch. The expected value is written as
    // the same expression the test uses.
    EXPECT_NEAR(c.m_dSamplesPerInch, 1.0 / (0.66 * 0.021), 1e-9);
    EXPECT_EQ(c.m_bAggressive, 1);
    // With nothing selected when the dialog opened, Save stores 5.0, not the 7.0 it opened with.
    EXPECT_DOUBLE_EQ(c.m_dOhmsPerDiv, 5.0);
}

TEST_F(CriteriaDlgTest, ToleranceInOhmsIsShownInOhmsAndStoredInPercent)
{
    CCriteria in(0);   // 10 % of 50 Ohms, locked
    std::wstring ohms, ohmsAgain, percent, afterTarget;
    EditorRun r = Run(in, [&](HWND h) {
        // The first click converts 10 % of 50 into 5.0 Ohms. The second click on the
        // already-checked Ohms button must not convert a second time, which ohmsAgain checks.
        D::Click(h, IDC_CRIT_TOL_OHMS);
        ohms = D::Text(h, IDC_CRIT_PLUS);
        D::Click(h, IDC_CRIT_TOL_OHMS);
        ohmsAgain = D::Text(h, IDC_CRIT_PLUS);
        // Switching back gives 5.0 / 50 = 10.0 %.
        D::Click(h, IDC_CRIT_TOL_PERCENT);
        percent = D::Text(h, IDC_CRIT_PLUS);
        // The new target is typed before switching, so the conversion uses the typed 100: 10 % of
        // 100 is 10.0 Ohms.
        Type(h, IDC_CRIT_TARGET, L"100");
        D::Click(h, IDC_CRIT_TOL_OHMS);
        afterTarget = D::Text(h, IDC_CRIT_PLUS);
        Type(h, IDC_CRIT_PLUS, L"8");   // Ohms of 100
        D::Click(h, IDOK);
    });
    EXPECT_EQ(ohms, L"5.0");
    EXPECT_EQ(ohmsAgain, L"5.0");
    EXPECT_EQ(percent, L"10.0");
    EXPECT_EQ(afterTarget, L"10.0");
    ASSERT_EQ(r.result, IDOK);
    EXPECT_EQ(r.out.m_bTolInOhms, 1);
    // 8 Ohms of a 100 Ohm target is stored as 8 %. Since the tolerance is locked, the limits are
    // 108 and 92.
    EXPECT_DOUBLE_EQ(r.out.m_dPlusPct, 8.0);
    EXPECT_DOUBLE_EQ(r.out.m_dMax, 108.0);
    EXPECT_DOUBLE_EQ(r.out.m_dMin, 92.0);
}

TEST_F(CriteriaDlgTest, LockedMinusFollowsPlusAndIsDisabled)
{
    std::wstring mirrored;
    bool minusEnabledLocked = true, minusEnabledUnlocked = false;
    EditorRun r = Run(CCriteria(0), [&](HWND h) {
        // While locked, typing into plus copies the same text into the disabled minus field.
        Type(h, IDC_CRIT_PLUS, L"12.5");
        mirrored = D::Text(h, IDC_CRIT_MINUS);
        minusEnabledLocked = D::Enabled(h, IDC_CRIT_MINUS);
        // Unlocking enables minus, so the 3 typed next is kept apart from the 12.5 in plus.
        D::Click(h, IDC_CRIT_LOCKED);
        minusEnabledUnlocked = D::Enabled(h, IDC_CRIT_MINUS);
        Type(h, IDC_CRIT_MINUS, L"3");
        D::Click(h, IDOK);
    });
    EXPECT_EQ(mirrored, L"12.5");
    EXPECT_FALSE(minusEnabledLocked);
    EXPECT_TRUE(minusEnabledUnlocked);
    EXPECT_EQ(r.out.m_bLocked, 0);
    EXPECT_DOUBLE_EQ(r.out.m_dPlusPct, 12.5);
    EXPECT_DOUBLE_EQ(r.out.m_dMinusPct, 3.0);
}

TEST_F(CriteriaDlgTest, UnitAndRegionModeSwitchesShowTheConvertedValues)
{
    std::wstring from, to, lossStart, start, end, startLabel, backStart, backEnd, backLabel;
    Run(CCriteria(0), [&](HWND h) {
        // In millimetres, the 10 inch window shows as 254.00 (10 × 25.4) and the 5 inch loss start
        // shows as 127.0.
        D::SelectComboItem(h, IDC_CRIT_UNITS, L"Millimeters");
        from = D::Text(h, IDC_CRIT_FROM);
        to = D::Text(h, IDC_CRIT_TO);
        lossStart = D::Text(h, IDC_CRIT_LOSS_START);
        // The first click turns percent mode on and relabels the positions pct. The second click
        // turns it off, giving 101.60 and 177.80 mm, which are 4 and 7 inches at 25.4 mm per inch.
        D::Click(h, IDC_CRIT_REGION_PERCENT);
        start = D::Text(h, IDC_CRIT_START);
        end = D::Text(h, IDC_CRIT_END);
        startLabel = D::Text(h, IDC_CRIT_START_UNITS);
        D::Click(h, IDC_CRIT_REGION_PERCENT);
        backStart = D::Text(h, IDC_CRIT_START);
        backEnd = D::Text(h, IDC_CRIT_END);
        backLabel = D::Text(h, IDC_CRIT_START_UNITS);
        D::Click(h, IDCANCEL);
    });
    EXPECT_EQ(from, L"0.00");
    EXPECT_EQ(to, L"254.00");
    EXPECT_EQ(lossStart, L"127.0");
    EXPECT_EQ(start, L"25.00");
    EXPECT_EQ(end, L"75.00");
    EXPECT_EQ(startLabel, L"pct");
    EXPECT_EQ(backStart, L"101.60");
    EXPECT_EQ(backEnd, L"177.80");
    EXPECT_EQ(backLabel, L"mm");
}

// ---- permissions --------------------------------------------------------------------------

struct LockedField {
    // The permission bit, the controls it governs, and a predicate over the definition fields
    // those controls edit.
    int permission;
    std::vector<int> controls;
    std::function<bool(const CCriteria&, const CCriteria&)> same;
};

// One row per permission. Each control listed here must be disabled when its bit is withheld and
// enabled when every bit is set.
const LockedField kLockedFields[] = {
    {PERM_EDIT_DESCRIPTION, {IDC_CRIT_NAME},
     [](const CCriteria& a, const CCriteria& b) { return a.m_strName == b.m_strName; }},
    {PERM_EDIT_TARGET, {IDC_CRIT_TARGET},
     [](const CCriteria& a, const CCriteria& b) { return a.m_dTarget == b.m_dTarget; }},
    {PERM_EDIT_POSITIONS, {IDC_CRIT_START, IDC_CRIT_END},
     [](const CCriteria& a, const CCriteria& b) { return a.m_dStart == b.m_dStart && a.m_dEnd == b.m_dEnd; }},
    {PERM_EDIT_AGGRESSIVE, {IDC_CRIT_AGGRESSIVE},
     [](const CCriteria& a, const CCriteria& b) { return a.m_bAggressive == b.m_bAggressive; }},
    {PERM_EDIT_PASS_ON_AVERAGE, {IDC_CRIT_PASS_ON_AVERAGE},
     [](const CCriteria& a, const CCriteria& b) { return a.m_bPassOnAverage == b.m_bPassOnAverage; }},
    {PERM_EDIT_TOLERANCE, {IDC_CRIT_LOCKED, IDC_CRIT_TOL_PERCENT, IDC_CRIT_TOL_OHMS, IDC_CRIT_PLUS, IDC_CRIT_MINUS},
     [](const CCriteria& a, const CCriteria& b) {
         return a.m_dPlusPct == b.m_dPlusPct && a.m_dMinusPct == b.m_dMinusPct && a.m_bLocked == b.m_bLocked &&
                a.m_bTolInOhms == b.m_bTolInOhms;
     }},
    {PERM_EDIT_VELOCITY, {IDC_CRIT_VELOCITY_DEFAULT, IDC_CRIT_VELOCITY_USER, IDC_CRIT_VELOCITY},
     [](const CCriteria& a, const CCriteria& b) {
         return a.m_dSamplesPerInch == b.m_dSamplesPerInch && a.m_bUserVelocity == b.m_bUserVelocity;
     }},
    {PERM_EDIT_LAYER, {IDC_CRIT_LAYER},
     [](const CCriteria& a, const CCriteria& b) { return a.m_strLayer == b.m_strLayer; }},
    {PERM_EDIT_UNITS, {IDC_CRIT_UNITS, IDC_CRIT_OHMS_PER_DIV},
     [](const CCriteria& a, const CCriteria& b) {
         return a.m_nUnits == b.m_nUnits && a.m_dOhmsPerDiv == b.m_dOhmsPerDiv;
     }},
    {PERM_EDIT_WINDOW, {IDC_CRIT_FROM, IDC_CRIT_TO},
     [](const CCriteria& a, const CCriteria& b) { return a.m_dFrom == b.m_dFrom && a.m_dTo == b.m_dTo; }},
    {PERM_EDIT_CHANNEL, {IDC_CRIT_CHANNEL},
     [](const CCriteria& a, const CCriteria& b) {
         return a.m_nChannel == b.m_nChannel && a.m_bDifferential == b.m_bDifferential;
     }},
    {PERM_EDIT_REGION_PERCENT, {IDC_CRIT_REGION_PERCENT},
     [](const CCriteria& a, const CCriteria& b) { return a.m_bRegionPercent == b.m_bRegionPercent; }},
    {PERM_EDIT_LOSS_COMP, {IDC_CRIT_LOSS_DEFAULT, IDC_CRIT_LOSS_USER, IDC_CRIT_LOSS_SLOPE, IDC_CRIT_LOSS_START},
     [](const CCriteria& a, const CCriteria& b) {
         return a.m_bUserLossComp == b.m_bUserLossComp && a.m_dLossSlope == b.m_dLossSlope &&
                a.m_dLossStart == b.m_dLossStart;
     }},
};

// Values that no trip through a two-decimal field or a unit conversion keeps exactly.
CCriteria Awkward()
{
    CCriteria c(1);
    c.m_nID = 4;
    c.m_strName = L"Orig";
    c.m_strLayer = L"L3";
    c.m_dTarget = 51.234;
    c.m_dPlusPct = 7.777;
    c.m_dMinusPct = 7.777;
    c.m_bLocked = 0;
    c.m_dStart = 4.123;
    c.m_dEnd = 6.789;
    c.m_dFrom = 0.123;
    c.m_dTo = 9.876;
    c.m_bUserVelocity = 1;
    c.m_dSamplesPerInch = 80.0;
    c.m_bUserLossComp = 1;
    c.m_dLossSlope = 0.123;
    c.m_dLossStart = 5.555;
    c.m_bAggressive = 1;
    c.m_bPassOnAverage = 1;
    c.m_dOhmsPerDiv = 20.0;
    return c;
}

TEST_F(CriteriaDlgTest, FieldsAPermissionLocksAreDisabledAndKeepTheirValues)
{
    const CCriteria in = Awkward();
    for (const LockedField& locked : kLockedFields) {
        SCOPED_TRACE(locked.permission);
        // -1 with one bit cleared: every permission except the one under test.
        theApp.UserPermissions = -1 & ~locked.permission;
        std::vector<int> enabled;
        EditorRun r = Run(in, [&](HWND h) {
            // Enabled states are read before anything is changed.
            for (int id : locked.controls)
                if (D::Enabled(h, id))
                    enabled.push_back(id);
            // Text arriving in the disabled edits and flipped check boxes are not taken.
            for (int id : locked.controls) {
                // Edits get the text 3.33 and auto check boxes are flipped with BM_SETCHECK. Both
                // are sent as messages straight to the controls, which the disabled state does not
                // block.
                if (D::ClassOf(h, id) == L"Edit")
                    D::SetText(h, id, L"3.33");
                else if ((D::Style(h, id) & BS_TYPEMASK) == BS_AUTOCHECKBOX)
                    ::SendDlgItemMessageW(h, id, BM_SETCHECK, D::Checked(h, id) ? BST_UNCHECKED : BST_CHECKED, 0);
            }
            // Every other field changes, the unit to feet included.
            Type(h, IDC_CRIT_TARGET, L"48");
            // The unit switch is skipped when units are the locked field, since their combo is
            // disabled.
            if (locked.permission != PERM_EDIT_UNITS)
                D::SelectComboItem(h, IDC_CRIT_UNITS, L"Feet");
            D::Click(h, IDOK);
        });
        // If Save was refused, the failure output shows the first message.
        ASSERT_EQ(r.result, IDOK) << (r.boxes.empty() ? "" : CString(r.boxes[0].text.c_str()).ToAnsi());
        EXPECT_TRUE(enabled.empty());
        // The predicate compares the saved definition with in, so the awkward values must survive
        // without passing through a two-decimal field or the switch to feet.
        EXPECT_TRUE(locked.same(r.out, in));
        // The target is locked only in the PERM_EDIT_TARGET case. Every other case saves the 48
        // typed above.
        if (locked.permission != PERM_EDIT_TARGET) {
            EXPECT_DOUBLE_EQ(r.out.m_dTarget, 48.0);
        }
        if (locked.permission == PERM_EDIT_TOLERANCE) {
            // The stored percentage stays and the limits follow it to the new target.
            EXPECT_DOUBLE_EQ(r.out.m_dMax, 48.0 + 48.0 * 7.777 / 100.0);
        }
    }
}

TEST_F(CriteriaDlgTest, WithEveryPermissionEveryFieldIsOpen)
{
    std::vector<int> disabled;
    // No permission is set here, and the test expects none of the controls in the table to be
    // disabled.
    Run(Awkward(), [&](HWND h) {
        for (const LockedField& locked : kLockedFields)
            for (int id : locked.controls)
                if (!D::Enabled(h, id))
                    disabled.push_back(id);
        D::Click(h, IDCANCEL);
    });
    EXPECT_TRUE(disabled.empty());
}

// ---- the two small dialogs ----------------------------------------------------------------

TEST(PercentDlg, LimitsComeBackInOrder)
{
    D d;
    std::wstring caption, low;
    d.Then([&](HWND h) {
        caption = D::Caption(h);
        low = D::Text(h, IDC_PERCENT_LOW);
        // Low 70 is typed above high 50. After Save the dialog holds 50 and 70, the lower value
        // first.
        D::SetText(h, IDC_PERCENT_LOW, L"70");
        D::SetText(h, IDC_PERCENT_HIGH, L"50");
        D::Click(h, IDOK);
    });
    CPercentDlg dlg;
    dlg.m_dLow = 50.0;
    dlg.m_dHigh = 70.0;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(caption, L"Set Percentage Limits");
    // 50.0 is shown as "50", without decimals.
    EXPECT_EQ(low, L"50");
    EXPECT_DOUBLE_EQ(dlg.m_dLow, 50.0);
    EXPECT_DOUBLE_EQ(dlg.m_dHigh, 70.0);
}

TEST(TraceNameDlg, ExchangesItsName)
{
    D d;
    std::wstring caption, shown;
    d.Then([&](HWND h) {
        caption = D::Caption(h);
        shown = D::Text(h, IDC_TRACENAME_NAME);
        D::SetText(h, IDC_TRACENAME_NAME, L"Top layer");
        D::Click(h, IDOK);
    });
    CTraceNameDlg dlg;
    dlg.m_strName = L"Trace 1";
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(caption, L"Trace Name");
    // The name set before DoModal is shown in the field, and the typed name comes back in
    // m_strName.
    EXPECT_EQ(shown, L"Trace 1");
    EXPECT_EQ(dlg.m_strName, L"Top layer");
}

}  // namespace
