#include <gtest/gtest.h>
#include "afxwin.h"
#include "resource.h"
#include "tempfolder.h"
#include "dialogdriver.h"
#include "app/logindlg.h"
#include "app/adduserdlg.h"
#include "app/permissionsdlg.h"
#include "app/usersdlg.h"
#include "app/boarddlg.h"
#include "app/coupondlg.h"
#include "app/serialnumdlg.h"
#include "app/usersfile.h"
#include "app/peltascriptdoc.h"

using D = DialogDriver;

namespace {

CUser* NewUser(LPCWSTR name, LPCWSTR password, int mask, BYTE master = 0, CUser* next = nullptr)
{
    CUser* u = new CUser;
    u->m_strName = name;
    CString pw(password);
    u->SetPassword(pw);
    u->m_nPermissions = mask;
    u->m_bMaster = master;
    u->m_pNext = next;
    return u;
}

// In the Add User dialog: the name pasted, the password and its confirmation typed, and Enter
// pressed in Confirm Password.
void PasteNameTypePasswordsAndEnter(HWND a, LPCWSTR name, LPCWSTR password, LPCWSTR confirm)
{
    D::SetText(a, IDC_USER_NAME, name);
    ::SendMessageW(a, WM_NEXTDLGCTL, (WPARAM)::GetDlgItem(a, IDC_USER_PASSWORD), TRUE);
    D::Type(password);
    D::Tab(a);
    D::Type(confirm);
    D::PressEnter(a);
}

// The Add User dialog's action: the name and the password typed twice, then Enter.
D::Action TypeNewUserAndOK(LPCWSTR name, LPCWSTR password)
{
    return [=](HWND a) {
        D::Type(name);
        D::Tab(a);
        D::Type(password);
        D::Tab(a);
        D::Type(password);
        D::PressEnter(a);
    };
}

std::vector<std::wstring> Names(const CUser* head)
{
    std::vector<std::wstring> v;
    for (; head; head = head->m_pNext)
        v.push_back(head->m_strName.str());
    return v;
}

}  // namespace

TEST(LoginDialog, RefusesUnknownNamesAndWrongPasswordsThenLogsIn)
{
    CUser* users = NewUser(L"alice", L"pw-a", 0x18, 0, NewUser(L"Admin", L"root", -1, 1));
    D drv;
    drv.Then([&](HWND h) {
        EXPECT_EQ(D::Caption(h), L"Login");
        EXPECT_EQ(D::ClassOf(h, IDC_USER_NAME), L"Edit");
        EXPECT_TRUE(D::Style(h, IDC_USER_PASSWORD) & ES_PASSWORD);
        EXPECT_TRUE(D::HasChildText(h, L"User names and passwords are case SENSITIVE"));
        EXPECT_NE(::GetDlgItem(h, IDOK), nullptr);
        EXPECT_NE(::GetDlgItem(h, IDCANCEL), nullptr);

        D::SetText(h, IDC_USER_NAME, L"Alice");
        D::SetText(h, IDC_USER_PASSWORD, L"pw-a");
        D::Click(h, IDOK);
        ASSERT_EQ(drv.boxes.size(), 1u);
        EXPECT_EQ(drv.boxes[0].caption, L"Invalid User Name");
        EXPECT_EQ(drv.boxes[0].text, L"User name not found");

        D::SetText(h, IDC_USER_NAME, L"alice");
        D::SetText(h, IDC_USER_PASSWORD, L"root");
        D::Click(h, IDOK);
        ASSERT_EQ(drv.boxes.size(), 2u);
        EXPECT_EQ(drv.boxes[1].caption, L"Invalid Password");
        EXPECT_EQ(drv.boxes[1].text, L"Password does not match user name");

        D::SetText(h, IDC_USER_PASSWORD, L"pw-a");
        D::Click(h, IDOK);
    });
    CLoginDlg dlg(users);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nPermissions, 0x18);
    EXPECT_TRUE(dlg.m_strPassword.IsEmpty());    // not kept after the check
    EXPECT_EQ(drv.boxes.size(), 2u);

    drv.Then([&](HWND h) {
        D::SetText(h, IDC_USER_NAME, L"Admin");
        D::SetText(h, IDC_USER_PASSWORD, L"root");
        D::Click(h, IDCANCEL);
    });
    CLoginDlg cancelled(users);
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.m_nPermissions, 0);
    EXPECT_TRUE(drv.unexpected.empty());
    CUsersFile::FreeList(users);
}

// Stored names an earlier version kept apart that look the same ("Max" with a zero-width space
// and "Max " with a blank; "Kim Li" with a plain and with a no-break space; "\u00C5sa" composed
// and decomposed): typed as they show, with the password of either user, the login says that
// the name matches more than one user and that they must be renamed, rather than that the name
// is unknown or the password wrong. The one stored exactly as typed still logs in with its own
// password.
TEST(LoginDialog, ANameThatLooksLikeTwoUsersSaysSoAndThatTheyMustBeRenamed)
{
    CUser* users = nullptr;
    const struct {
        const wchar_t* name;
        const wchar_t* password;
    } stored[] = {{L"Max\u200B", L"m1"}, {L"Max ", L"m2"},           {L"Kim Li", L"k1"},
                  {L"Kim\u00A0Li", L"k2"}, {L"\u00C5sa", L"a1"}, {L"A\u030Asa", L"a2"}};
    int mask = 1;
    for (const auto& u : stored) {
        CUser* user = new CUser;
        user->m_strName = u.name;
        CString pw(u.password);
        user->SetPassword(pw, CPasswordHash::MinIterations);
        user->m_nPermissions = mask;
        mask <<= 1;
        user->m_pNext = users;
        users = user;
    }
    const struct {
        const wchar_t* name;
        const wchar_t* password;
    } typed[] = {{L"Max", L"m1"}, {L"Max", L"m2"}, {L"Kim Li", L"k2"}, {L"\u00C5sa", L"a2"}};
    D drv;
    drv.Then([&](HWND h) {
        for (const auto& t : typed) {
            SCOPED_TRACE(CString(t.name).ToAnsi() + "/" + CString(t.password).ToAnsi());
            const size_t boxes = drv.boxes.size();
            D::SetText(h, IDC_USER_NAME, t.name);
            D::SetText(h, IDC_USER_PASSWORD, t.password);
            D::Click(h, IDOK);
            ASSERT_EQ(drv.boxes.size(), boxes + 1) << "the dialog stays open";
            EXPECT_EQ(drv.boxes.back().caption, L"Invalid User Name");
            const std::wstring& text = drv.boxes.back().text;
            for (const wchar_t* part : {L"matches more than one user", L"their names look the same",
                                        L"A supervisor must rename these users in the User Manager"})
                EXPECT_NE(text.find(part), std::wstring::npos) << CString(text.c_str()).ToAnsi();
            EXPECT_EQ(D::Text(h, IDC_USER_PASSWORD), L"");
        }
        D::SetText(h, IDC_USER_NAME, L"Kim Li");
        D::SetText(h, IDC_USER_PASSWORD, L"k1");
        D::Click(h, IDOK);
        if (drv.boxes.size() > _countof(typed))
            D::Click(h, IDCANCEL);
    });
    CLoginDlg dlg(users);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nPermissions, 4);
    EXPECT_EQ(drv.boxes.size(), _countof(typed));
    CUsersFile::FreeList(users);
}

// After "Invalid Password" the password box is empty and has the focus, so that the password
// typed next is the whole password, not one added to the wrong one.
TEST(LoginDialog, AWrongPasswordGoesSoTheNextOneIsTypedAfresh)
{
    CUser* users = NewUser(L"alice", L"pw-a", 0x18);
    D drv;
    drv.Then([&](HWND h) {
        ASSERT_EQ(D::FocusID(h), IDC_USER_NAME);
        D::Type(L"alice");
        D::Tab(h);
        ASSERT_EQ(D::FocusID(h), IDC_USER_PASSWORD);
        D::Type(L"pw-b");
        D::PressEnter(h);
        ASSERT_EQ(drv.boxes.size(), 1u);
        EXPECT_EQ(drv.boxes[0].caption, L"Invalid Password");
        EXPECT_EQ(D::Text(h, IDC_USER_PASSWORD), L"");
        EXPECT_EQ(D::FocusID(h), IDC_USER_PASSWORD);
        EXPECT_EQ(D::Text(h, IDC_USER_NAME), L"alice");
        D::Type(L"pw-a");
        D::PressEnter(h);
        if (drv.boxes.size() > 1)
            D::Click(h, IDCANCEL);   // refused again: the test ends instead of waiting
    });
    CLoginDlg dlg(users);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nPermissions, 0x18);
    EXPECT_EQ(drv.boxes.size(), 1u);
    CUsersFile::FreeList(users);
}

// After "User name not found" the name is the field at fault: it has the focus, its text
// selected, so that the name typed next replaces it; the password stays.
TEST(LoginDialog, AnUnknownNameIsSelectedToBeTypedAgain)
{
    CUser* users = NewUser(L"alice", L"pw-a", 0x18);
    D drv;
    drv.Then([&](HWND h) {
        D::Type(L"alcie");
        D::Tab(h);
        D::Type(L"pw-a");
        D::PressEnter(h);
        ASSERT_EQ(drv.boxes.size(), 1u);
        EXPECT_EQ(drv.boxes[0].text, L"User name not found");
        EXPECT_EQ(D::FocusID(h), IDC_USER_NAME);
        EXPECT_TRUE(D::AllSelected(h, IDC_USER_NAME));
        D::Type(L"alice");
        D::PressEnter(h);
        if (drv.boxes.size() > 1)
            D::Click(h, IDCANCEL);
    });
    CLoginDlg dlg(users);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nPermissions, 0x18);
    CUsersFile::FreeList(users);
}

// Each refusal of Add User says what is wrong and keeps the dialog open with the focus on the
// field at fault, its text selected, whatever field the user pressed Enter in: the name for a
// blank, unusable or taken name (the passwords stay typed), the password for a mismatch (both
// hidden fields emptied, as neither can be seen to tell which was mistyped). The name is
// stored composed (NFC).
TEST(AddUserDialog, EachRefusalPutsTheFocusOnTheFieldAtFault)
{
    CUser* others = NewUser(L"kim", L"k", 0x8, 0, NewUser(L"Jos\u00E9", L"j", 0x8));
    struct Attempt {
        const wchar_t* name;   // pasted into the name field
        const wchar_t* password;
        const wchar_t* confirm;
        const wchar_t* caption;
        const wchar_t* text;
        int field;             // at fault: has the focus afterwards
    };
    const Attempt attempts[] = {
        {L"", L"a", L"a", L"Blank User Name", L"User name is blank.  Please enter a unique user name.", IDC_USER_NAME},
        {L"\u2800", L"a", L"a", L"Blank User Name", L"User name is blank.", IDC_USER_NAME},
        {L"bo\u200Bss", L"a", L"a", L"Invalid User Name", L"(U+200B at position 3)", IDC_USER_NAME},
        {L"\u0300", L"a", L"a", L"Invalid User Name",
         L"The user name \"\u25CC\u0300\" begins with a combining mark (U+0300)", IDC_USER_NAME},
        {L"kim", L"a", L"a", L"Duplicate User Name",
         L"A user named \"kim\" already exists. Please enter a unique user name.", IDC_USER_NAME},
        {L"Jose\u0301", L"a", L"a", L"Duplicate User Name", L"A user named \"Jos\u00E9\" already exists.", IDC_USER_NAME},
        {L"lee", L"a", L"b", L"Password mismatch", L"Password does not match confirm password field.  Please re-enter.",
         IDC_USER_PASSWORD},
    };
    D drv;
    drv.Then([&](HWND h) {
        EXPECT_EQ(D::Caption(h), L"Add User");
        EXPECT_TRUE(D::Enabled(h, IDC_USER_NAME));
        EXPECT_TRUE(D::Style(h, IDC_USER_PASSWORD) & ES_PASSWORD);
        EXPECT_TRUE(D::Style(h, IDC_USER_CONFIRM_PASSWORD) & ES_PASSWORD);
        EXPECT_EQ(D::FocusID(h), IDC_USER_NAME);
        for (const Attempt& a : attempts) {
            SCOPED_TRACE(CString(a.name).ToAnsi() + "/" + CString(a.caption).ToAnsi());
            const size_t boxes = drv.boxes.size();
            PasteNameTypePasswordsAndEnter(h, a.name, a.password, a.confirm);
            ASSERT_EQ(drv.boxes.size(), boxes + 1) << "the dialog stays open";
            EXPECT_EQ(drv.boxes.back().caption, a.caption);
            EXPECT_NE(drv.boxes.back().text.find(a.text), std::wstring::npos)
                << CString(drv.boxes.back().text.c_str()).ToAnsi();
            EXPECT_EQ(D::FocusID(h), a.field);
            EXPECT_TRUE(D::AllSelected(h, a.field));
            const bool mismatch = a.field == IDC_USER_PASSWORD;
            EXPECT_EQ(D::Text(h, IDC_USER_PASSWORD), mismatch ? L"" : a.password);
            EXPECT_EQ(D::Text(h, IDC_USER_CONFIRM_PASSWORD), mismatch ? L"" : a.confirm);
        }
        // Typed again where the focus was put: the passwords, then a name pasted decomposed.
        D::Type(L"pw");
        D::Tab(h);
        D::Type(L"pw");
        D::SetText(h, IDC_USER_NAME, L"Rene\u0301");
        D::PressEnter(h);
    });
    CAddUserDlg dlg;
    dlg.m_pOthers = others;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strName, CString(L"Ren\u00E9"));   // stored composed
    EXPECT_EQ(drv.boxes.size(), _countof(attempts));
    CString pw = dlg.m_strPassword;
    EXPECT_EQ(pw, CString(L"pw"));

    // An empty password is accepted.
    drv.Then([&](HWND h) {
        D::Type(L"lee");
        D::PressEnter(h);
    });
    CAddUserDlg empty;
    EXPECT_EQ(empty.DoModal(), IDOK);
    EXPECT_EQ(empty.m_strName, CString(L"lee"));
    EXPECT_TRUE(empty.m_strPassword.IsEmpty());
    CUsersFile::FreeList(others);
}

// Setting the password of an existing user: the name is shown but locked, and it is the name
// the user has, even one an earlier version stored with blanks that a new name may not have.
// The focus starts in the password, and a mismatch puts it back there.
TEST(AddUserDialog, ALockedNameIsTakenAsItIs)
{
    D drv;
    drv.Then([&](HWND h) {
        EXPECT_FALSE(D::Enabled(h, IDC_USER_NAME));
        EXPECT_EQ(D::Text(h, IDC_USER_NAME), L" kim\u00A0");
        EXPECT_EQ(D::FocusID(h), IDC_USER_PASSWORD);
        D::Type(L"x");
        D::Tab(h);
        D::Type(L"y");
        D::PressEnter(h);
        ASSERT_EQ(drv.boxes.size(), 1u);
        EXPECT_EQ(drv.boxes[0].caption, L"Password mismatch");
        EXPECT_EQ(D::FocusID(h), IDC_USER_PASSWORD);
        D::Type(L"x");
        D::Tab(h);
        D::Type(L"x");
        D::PressEnter(h);
    });
    CAddUserDlg locked;
    locked.m_strName = L" kim\u00A0";
    locked.m_bNameDisabled = TRUE;
    EXPECT_EQ(locked.DoModal(), IDOK);
    EXPECT_EQ(drv.boxes.size(), 1u);
    EXPECT_EQ(locked.m_strName, CString(L" kim\u00A0"));
    EXPECT_EQ(locked.m_strPassword, CString(L"x"));

    drv.Then([&](HWND h) {
        D::Type(L"z");
        D::Click(h, IDCANCEL);
    });
    CAddUserDlg cancelled;
    cancelled.m_strName = L"kim";
    cancelled.m_bNameDisabled = TRUE;
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_TRUE(cancelled.m_strPassword.IsEmpty());   // Cancel takes nothing from the dialog
}

TEST(PermissionsDialog, AttributeBoxesFollowEditTestDefinitionsAndCancelKeepsTheMask)
{
    const int attributes = PERM_EDIT_DESCRIPTION | PERM_EDIT_TOLERANCE | PERM_EDIT_LOSS_COMP;
    D drv;
    drv.Then([&](HWND h) {
        EXPECT_EQ(D::Caption(h), L"User Permissions");
        EXPECT_TRUE(D::HasChildText(h, L"Modify Test Definition Attributes"));
        for (const auto& b : CPermissionsDlg::Boxes)
            EXPECT_EQ(D::ClassOf(h, b.nID), L"Button") << b.nID;
        EXPECT_TRUE(D::Checked(h, IDC_PERM_LOG_DATA));
        EXPECT_FALSE(D::Checked(h, IDC_PERM_EDIT_TEST_DEFS));
        EXPECT_TRUE(D::Checked(h, IDC_PERM_EDIT_TOLERANCE));
        for (UINT id : CPermissionsDlg::AttributeIDs)
            EXPECT_FALSE(D::Enabled(h, id)) << id;
        EXPECT_TRUE(D::Enabled(h, IDC_PERM_CALIBRATE));
        D::Click(h, IDC_PERM_EDIT_TEST_DEFS);
        for (UINT id : CPermissionsDlg::AttributeIDs)
            EXPECT_TRUE(D::Enabled(h, id)) << id;
        D::Click(h, IDC_PERM_EDIT_TEST_DEFS);
        EXPECT_FALSE(D::Enabled(h, IDC_PERM_EDIT_LAYER));
        D::Click(h, IDC_PERM_CALIBRATE);
        D::Click(h, IDOK);
    });
    CPermissionsDlg dlg;
    dlg.m_nPermissions = PERM_LOG_DATA | attributes;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nPermissions, PERM_LOG_DATA | attributes | PERM_CALIBRATE);   // disabled boxes count

    drv.Then([&](HWND h) {
        D::Click(h, IDC_PERM_EDIT_TEST_DEFS);
        D::Click(h, IDC_PERM_RUN_REPORTS);
        D::Click(h, IDCANCEL);
    });
    CPermissionsDlg cancelled;
    cancelled.m_nPermissions = PERM_LOG_DATA;
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.m_nPermissions, PERM_LOG_DATA);
}

TEST(UsersDialog, BuildsUsersFromNothingAndSavesOnlyOnSaveAndClose)
{
    TempFolder tmp;
    CString path = CUsersFile::GetPath(TRUE);
    CUser* appUsers = nullptr;
    D drv;
    drv.Then([&](HWND h) {
        EXPECT_EQ(D::Caption(h), L"User Management");
        EXPECT_TRUE(D::Style(h, IDC_USERS_LIST) & LBS_SORT);
        EXPECT_TRUE(D::Enabled(h, IDC_USERS_SET_ADMIN_PASSWORD));
        EXPECT_TRUE(D::Enabled(h, IDOK));
        EXPECT_TRUE(D::Enabled(h, IDCANCEL));
        for (int id : {IDC_USERS_ADD_USER, IDC_USERS_SET_PASSWORD, IDC_USERS_SET_PRIVILEGES,
                       IDC_USERS_DELETE_USER, IDC_USERS_CLEAR_PASSWORDS})
            EXPECT_FALSE(D::Enabled(h, id)) << id;
        EXPECT_EQ(D::Text(h, IDOK), L"Save and Close");

        drv.Then([](HWND a) {   // the Add User dialog for the administrator
            D::SetText(a, IDC_USER_NAME, L"boss");
            D::SetText(a, IDC_USER_PASSWORD, L"top");
            D::SetText(a, IDC_USER_CONFIRM_PASSWORD, L"top");
            D::Click(a, IDOK);
        });
        D::Click(h, IDC_USERS_SET_ADMIN_PASSWORD);
        EXPECT_EQ(D::ListCount(h, IDC_USERS_LIST), 1);
        EXPECT_EQ(D::ListText(h, IDC_USERS_LIST, 0), L"boss (Master)");
        EXPECT_FALSE(D::Enabled(h, IDC_USERS_SET_ADMIN_PASSWORD));
        EXPECT_TRUE(D::Enabled(h, IDC_USERS_ADD_USER));
        EXPECT_TRUE(D::Enabled(h, IDC_USERS_CLEAR_PASSWORDS));

        drv.Then([](HWND a) {
            D::SetText(a, IDC_USER_NAME, L"amy");
            D::SetText(a, IDC_USER_PASSWORD, L"pw");
            D::SetText(a, IDC_USER_CONFIRM_PASSWORD, L"pw");
            D::Click(a, IDOK);
        });
        D::Click(h, IDC_USERS_ADD_USER);
        EXPECT_EQ(D::ListText(h, IDC_USERS_LIST, 0), L"amy");   // sorted
        EXPECT_EQ(::SendDlgItemMessageW(h, IDC_USERS_LIST, LB_GETCURSEL, 0, 0), 0);
        EXPECT_TRUE(D::Enabled(h, IDC_USERS_SET_PRIVILEGES));
        EXPECT_TRUE(D::Enabled(h, IDC_USERS_DELETE_USER));

        drv.Then([](HWND p) {   // the permissions of amy
            D::Click(p, IDC_PERM_PERFORM_TESTS);
            D::Click(p, IDC_PERM_LOG_DATA);
            D::Click(p, IDOK);
        });
        D::Click(h, IDC_USERS_SET_PRIVILEGES);

        D::SelectListItem(h, IDC_USERS_LIST, L"boss (Master)");
        EXPECT_TRUE(D::Enabled(h, IDC_USERS_SET_PASSWORD));
        EXPECT_FALSE(D::Enabled(h, IDC_USERS_SET_PRIVILEGES));
        EXPECT_FALSE(D::Enabled(h, IDC_USERS_DELETE_USER));

        EXPECT_EQ(appUsers, nullptr);                                 // nothing changed yet
        EXPECT_EQ(::GetFileAttributesW(path), INVALID_FILE_ATTRIBUTES);
        D::Click(h, IDOK);
    });
    CUsersDlg dlg(&appUsers, path);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(drv.unexpected.empty());
    EXPECT_EQ(Names(appUsers), std::vector<std::wstring>({L"amy", L"boss"}));

    CUser* loaded = nullptr;
    ASSERT_EQ(CUsersFile::Load(path, loaded), CUsersFile::loaded);
    int mask = 0;
    EXPECT_EQ(CUsersFile::CheckLogin(loaded, L"amy", L"pw", mask), CUsersFile::loginOk);
    EXPECT_EQ(mask, PERM_PERFORM_TESTS | PERM_LOG_DATA);
    EXPECT_EQ(CUsersFile::CheckLogin(loaded, L"boss", L"top", mask), CUsersFile::loginOk);
    EXPECT_EQ(mask, -1);
    CUsersFile::FreeList(loaded);
    CUsersFile::FreeList(appUsers);
}

// A name holding a control character would make the users file read as damaged (and with a
// NUL, log in as another user); one holding a character that is no text cannot be shown or
// typed; and one that shows as another (an invisible or formatting character, a space other
// than the plain one, a filler or the blank braille pattern, a blank at either end) lets one
// user pass for another. Set Admin Password (captioned so) and Add User refuse each, call a
// name that shows nothing at all blank, and put the focus back on the name, its text
// selected, whatever field Enter was pressed in: typing the right name replaces the wrong one
// and the passwords stay. What is saved reads back whole.
TEST(UsersDialog, ANameWithAControlOrInvisibleCharacterIsRefusedAtInput)
{
    TempFolder tmp;
    CString path = CUsersFile::GetPath(TRUE);
    CUser* appUsers = nullptr;
    D drv;
    // Pasted or typed into the name.
    const struct {
        LPCWSTR name;
        LPCWSTR caption;
        LPCWSTR text;
    } refused[] = {
        {L"bo\tss", L"Invalid User Name", L"The user name \"bo?ss\" holds a control character (code 9 at position 3)."},
        {L"boss\x7f", L"Invalid User Name", L"control character"},
        {L"\x1b[boss", L"Invalid User Name", L"control character"},
        {L"bo\u200Bss", L"Invalid User Name",
         L"The user name \"bo?ss\" holds an invisible or formatting character (U+200B at position 3)."},
        {L"\u202Essob", L"Invalid User Name", L"(U+202E at position 1)"},
        {L"boss ", L"Invalid User Name", L"The user name \"boss \" ends with a blank."},
        {L"bo\u00A0ss", L"Invalid User Name",
         L"The user name \"bo?ss\" holds a space other than the plain one (U+00A0 at position 3)."},
        {L"boss\u2800", L"Invalid User Name", L"(U+2800 at position 5)"},
        {L"bo\u3164ss", L"Invalid User Name", L"(U+3164 at position 3)"},
        {L"bo\uFFA0ss", L"Invalid User Name", L"(U+FFA0 at position 3)"},
        {L"\u115Fboss", L"Invalid User Name", L"(U+115F at position 1)"},
        {L"bo\u1160ss", L"Invalid User Name", L"(U+1160 at position 3)"},
        {L"boss\xD834\xDD59", L"Invalid User Name", L"(U+1D159 at position 5)"},
        {L"boss\xD800", L"Invalid User Name",
         L"The user name \"boss?\" holds a character that is no text (U+D800 at position 5)."},
        {L"\xDC00" L"boss", L"Invalid User Name", L"no text (U+DC00 at position 1)"},
        {L"boss\uFFFE", L"Invalid User Name", L"no text (U+FFFE at position 5)"},
        {L"   ", L"Blank User Name", L"User name is blank.  Please enter a unique user name."},
        {L"\u200B", L"Blank User Name", L"User name is blank."},
        {L"\u3164\u2800", L"Blank User Name", L"User name is blank."},
    };
    auto addRefusingFirst = [&](HWND h, int button, LPCWSTR caption, LPCWSTR name) {
        drv.Then([&, caption, name](HWND a) {
            EXPECT_EQ(D::Caption(a), caption);
            for (const auto& bad : refused) {
                SCOPED_TRACE(CString(bad.name).ToAnsi());
                const size_t boxes = drv.boxes.size();
                PasteNameTypePasswordsAndEnter(a, bad.name, L"pw", L"pw");
                ASSERT_EQ(drv.boxes.size(), boxes + 1) << "the dialog stays open";
                EXPECT_EQ(drv.boxes.back().caption, bad.caption);
                EXPECT_NE(drv.boxes.back().text.find(bad.text), std::wstring::npos)
                    << CString(drv.boxes.back().text.c_str()).ToAnsi();
                EXPECT_EQ(D::FocusID(a), IDC_USER_NAME);
                EXPECT_TRUE(D::AllSelected(a, IDC_USER_NAME));
            }
            D::Type(name);   // over the selected wrong name
            D::PressEnter(a);
        });
        D::Click(h, button);
    };
    drv.Then([&](HWND h) {
        addRefusingFirst(h, IDC_USERS_SET_ADMIN_PASSWORD, L"Set Admin Password", L"boss");
        addRefusingFirst(h, IDC_USERS_ADD_USER, L"Add User", L"op");
        EXPECT_EQ(D::ListCount(h, IDC_USERS_LIST), 2);
        D::Click(h, IDOK);
    });
    CUsersDlg dlg(&appUsers, path);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(drv.unexpected.empty());
    EXPECT_EQ(drv.boxes.size(), 2 * _countof(refused));
    EXPECT_EQ(Names(appUsers), std::vector<std::wstring>({L"op", L"boss"}));
    CUser* loaded = nullptr;
    ASSERT_EQ(CUsersFile::Load(path, loaded), CUsersFile::loaded);
    EXPECT_EQ(Names(loaded), std::vector<std::wstring>({L"boss", L"op"}));   // the file's order reversed
    int mask = 0;
    EXPECT_EQ(CUsersFile::CheckLogin(loaded, L"boss", L"pw", mask), CUsersFile::loginOk);
    EXPECT_EQ(mask, -1);
    CUsersFile::FreeList(loaded);
    CUsersFile::FreeList(appUsers);
}

// A users file an earlier version wrote with names that a new user could not get: the User
// Manager opens with them, tells which to change, and saves them as they are; the password of
// such a user can still be set.
TEST(UsersDialog, NamesAnEarlierVersionTookAreListedToChangeAndKept)
{
    TempFolder tmp;
    CString path = CUsersFile::GetPath(TRUE);
    CUser* appUsers = NewUser(L"tom ", L"t", 0x8, 0, NewUser(L"Ann\u00A0Lee", L"a", 0x10, 0, NewUser(L"root", L"r", -1, 1)));
    D drv;
    drv.Then([&](HWND h) {
        // Told before the window is used.
        ASSERT_EQ(drv.boxes.size(), 1u);
        EXPECT_EQ(drv.boxes[0].caption, L"User Names to Change");
        for (const wchar_t* line : {L"The user name \"tom \" ends with a blank.",
                                    L"The user name \"Ann?Lee\" holds a space other than the plain one (U+00A0 at position 4).",
                                    L"A user whose name looks like no other's logs in with the name as it shows.",
                                    L"To rename a user in the User Manager (Utilities > User Manager): select the user, "
                                    L"press Set User Privledges"})
            EXPECT_NE(drv.boxes[0].text.find(line), std::wstring::npos) << CString(drv.boxes[0].text.c_str()).ToAnsi();
        EXPECT_EQ(drv.boxes[0].text.find(L"exactly as it is stored"), std::wstring::npos);
        EXPECT_EQ(drv.boxes[0].text.find(L"root"), std::wstring::npos);
        EXPECT_EQ(D::ListCount(h, IDC_USERS_LIST), 3);
        // Its password set anew, the name locked as it is.
        D::SelectListItem(h, IDC_USERS_LIST, L"tom ");
        drv.Then([](HWND a) {
            EXPECT_EQ(D::Caption(a), L"Set User Password");
            EXPECT_EQ(D::Text(a, IDC_USER_NAME), L"tom ");
            D::Type(L"new");
            D::Tab(a);
            D::Type(L"new");
            D::PressEnter(a);
        });
        D::Click(h, IDC_USERS_SET_PASSWORD);
        // "tom" looks like "tom ": refused as a duplicate, which "Tom" is not.
        drv.Then([&](HWND a) {
            D::Type(L"tom");
            D::Tab(a);
            D::Type(L"x");
            D::Tab(a);
            D::Type(L"x");
            D::PressEnter(a);
            ASSERT_EQ(drv.boxes.size(), 2u);
            EXPECT_EQ(drv.boxes[1].text, L"A user named \"tom \" already exists. Please enter a unique user name.");
            D::Type(L"Tom");
            D::PressEnter(a);
        });
        D::Click(h, IDC_USERS_ADD_USER);
        D::Click(h, IDOK);
    });
    CUsersDlg dlg(&appUsers, path);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(drv.unexpected.empty());
    EXPECT_EQ(drv.boxes.size(), 2u);
    CUser* loaded = nullptr;
    ASSERT_EQ(CUsersFile::Load(path, loaded), CUsersFile::loaded);
    int mask = 0;
    EXPECT_EQ(CUsersFile::CheckLogin(loaded, L"tom ", L"new", mask), CUsersFile::loginOk);
    EXPECT_EQ(mask, 0x8);
    EXPECT_EQ(CUsersFile::CheckLogin(loaded, L"Ann\u00A0Lee", L"a", mask), CUsersFile::loginOk);
    EXPECT_EQ(mask, 0x10);
    EXPECT_EQ(CUsersFile::CheckLogin(loaded, L"Tom", L"x", mask), CUsersFile::loginOk);
    CUsersFile::FreeList(loaded);
    CUsersFile::FreeList(appUsers);
}

TEST(UsersDialog, ExistingUsersCancelAndAFailedSave)
{
    TempFolder tmp;
    CString path = CUsersFile::GetPath(TRUE);
    CUser* appUsers = NewUser(L"tom", L"t", 0x8, 0, NewUser(L"root", L"r", -1, 1));
    ASSERT_TRUE(CUsersFile::Save(path, appUsers));
    std::vector<BYTE> before = ReadAll(path);
    D drv;
    drv.Then([&](HWND h) {
        EXPECT_FALSE(D::Enabled(h, IDC_USERS_SET_ADMIN_PASSWORD));
        EXPECT_TRUE(D::Enabled(h, IDC_USERS_ADD_USER));
        EXPECT_TRUE(D::Enabled(h, IDC_USERS_CLEAR_PASSWORDS));
        ASSERT_EQ(D::ListCount(h, IDC_USERS_LIST), 2);
        EXPECT_EQ(D::ListText(h, IDC_USERS_LIST, 0), L"root (Master)");
        EXPECT_EQ(D::ListText(h, IDC_USERS_LIST, 1), L"tom");
        D::SelectListItem(h, IDC_USERS_LIST, L"tom");
        D::Click(h, IDC_USERS_DELETE_USER);
        EXPECT_EQ(D::ListCount(h, IDC_USERS_LIST), 1);
        EXPECT_FALSE(D::Enabled(h, IDC_USERS_DELETE_USER));
        D::Click(h, IDC_USERS_CLEAR_PASSWORDS);
        EXPECT_EQ(D::ListCount(h, IDC_USERS_LIST), 0);
        EXPECT_TRUE(D::Enabled(h, IDC_USERS_SET_ADMIN_PASSWORD));
        EXPECT_FALSE(D::Enabled(h, IDC_USERS_ADD_USER));
        D::Click(h, IDCANCEL);
    });
    CUsersDlg dlg(&appUsers, path);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(Names(appUsers), std::vector<std::wstring>({L"tom", L"root"}));
    EXPECT_EQ(ReadAll(path), before);

    // A file that cannot be written: the user is told, the dialog stays, nothing changes.
    CString badPath = tmp.Path(L"missing-folder\\Pelta.dat");
    drv.Then([&](HWND h) {
        D::SelectListItem(h, IDC_USERS_LIST, L"tom");
        D::Click(h, IDC_USERS_DELETE_USER);
        D::Click(h, IDOK);
        ASSERT_EQ(drv.boxes.size(), 1u);
        EXPECT_EQ(drv.boxes[0].caption, L"User Management");
        EXPECT_NE(drv.boxes[0].text.find(L"could not be saved"), std::wstring::npos);
        D::Click(h, IDCANCEL);
    });
    CUsersDlg failing(&appUsers, badPath);
    EXPECT_EQ(failing.DoModal(), IDCANCEL);
    EXPECT_EQ(Names(appUsers), std::vector<std::wstring>({L"tom", L"root"}));
    CUsersFile::FreeList(appUsers);
}

TEST(UsersDialog, RefusesMoreUsersThanTheFileMayHold)
{
    // A file with more users is read as damaged at the next start: it must not be written.
    TempFolder tmp;
    CUser* appUsers = NewUser(L"root", L"r", -1, 1);
    for (int i = 1; i < CUsersFile::MaxUsers; ++i) {
        CUser* u = new CUser;   // no password: only the count matters here
        u->m_strName.Format(L"op%d", i);
        u->m_pNext = appUsers;
        appUsers = u;
    }
    D drv;
    drv.Then([&](HWND h) {
        D::Click(h, IDC_USERS_ADD_USER);
        ASSERT_EQ(drv.boxes.size(), 1u);
        EXPECT_NE(drv.boxes[0].text.find(L"No more than 200 users"), std::wstring::npos);
        EXPECT_EQ(D::ListCount(h, IDC_USERS_LIST), (int)CUsersFile::MaxUsers);
        D::Click(h, IDCANCEL);
    });
    CUsersDlg dlg(&appUsers, CUsersFile::GetPath(TRUE));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(drv.unexpected.empty());   // the Add User dialog never opened
    CUsersFile::FreeList(appUsers);
}

TEST(UsersDialog, RefusesASecondUserOfTheSameName)
{
    // A file with two users of one name is read as damaged at the next start, and two names
    // that look the same would pass for each other: the dialog makes neither. The name stays
    // selected to be typed again. Names differing only in letter case are different users.
    TempFolder tmp;
    CUser* appUsers = NewUser(L"root", L"r", -1, 1, NewUser(L"tom", L"t", 0x8, 0, NewUser(L"Jos\u00E9", L"j", 0x8)));
    D drv;
    drv.Then([&](HWND h) {
        for (LPCWSTR name : {L"tom", L"root", L"Jose\u0301"}) {
            drv.Then([&, name](HWND a) {
                const size_t boxes = drv.boxes.size();
                PasteNameTypePasswordsAndEnter(a, name, L"mine", L"mine");
                ASSERT_EQ(drv.boxes.size(), boxes + 1) << "the dialog stays open";
                EXPECT_EQ(drv.boxes.back().caption, L"Duplicate User Name");
                EXPECT_NE(drv.boxes.back().text.find(L"already exists"), std::wstring::npos);
                EXPECT_EQ(D::FocusID(a), IDC_USER_NAME);
                EXPECT_TRUE(D::AllSelected(a, IDC_USER_NAME));
                D::Click(a, IDCANCEL);
            });
            D::Click(h, IDC_USERS_ADD_USER);
        }
        EXPECT_EQ(drv.boxes.size(), 3u);
        drv.Then(TypeNewUserAndOK(L"Tom", L"mine"));
        D::Click(h, IDC_USERS_ADD_USER);
        EXPECT_EQ(D::ListCount(h, IDC_USERS_LIST), 4);
        D::Click(h, IDOK);
    });
    CUsersDlg dlg(&appUsers, CUsersFile::GetPath(TRUE));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(drv.unexpected.empty());
    CUser* loaded = nullptr;
    ASSERT_EQ(CUsersFile::Load(CUsersFile::GetPath(FALSE), loaded), CUsersFile::loaded);
    EXPECT_EQ(Names(loaded), std::vector<std::wstring>({L"root", L"tom", L"Jos\u00E9", L"Tom"}));
    int mask = 0;
    EXPECT_EQ(CUsersFile::CheckLogin(loaded, L"tom", L"t", mask), CUsersFile::loginOk);
    EXPECT_EQ(mask, 0x8);
    CUsersFile::FreeList(loaded);
    CUsersFile::FreeList(appUsers);
}

TEST(BoardDialog, ShowsTheDetailsAndTakesEditsOnlyOnOK)
{
    const int ids[7] = {IDC_BOARD_CUSTOMER, IDC_BOARD_TYPE, IDC_BOARD_PART_NUMBER, IDC_BOARD_REVISION,
                        IDC_BOARD_NOTES, IDC_BOARD_JOB_NUMBER, IDC_BOARD_WORK_ORDER};
    D drv;
    drv.Then([&](HWND h) {
        EXPECT_EQ(D::Caption(h), L"Board Details");
        for (int id : ids) EXPECT_EQ(D::ClassOf(h, id), L"Edit") << id;
        EXPECT_TRUE(D::Style(h, IDC_BOARD_NOTES) & ES_MULTILINE);
        EXPECT_EQ(D::Text(h, IDC_BOARD_CUSTOMER), L"Acme");
        EXPECT_EQ(D::Text(h, IDC_BOARD_NOTES), L"two\r\nlines");
        D::SetText(h, IDC_BOARD_WORK_ORDER, L"WO-7");
        D::Click(h, IDCANCEL);
    });
    CBoardDlg cancelled;
    cancelled.m_strCustomer = L"Acme";
    cancelled.m_strNotes = L"two\r\nlines";
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_TRUE(cancelled.m_strWorkOrder.IsEmpty());

    drv.Then([&](HWND h) {
        D::SetText(h, IDC_BOARD_WORK_ORDER, L"WO-7");
        D::SetText(h, IDC_BOARD_JOB_NUMBER, L"J-1");
        D::Click(h, IDOK);
    });
    CBoardDlg dlg;
    dlg.m_strCustomer = L"Acme";
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strCustomer, CString(L"Acme"));
    EXPECT_EQ(dlg.m_strWorkOrder, CString(L"WO-7"));
    EXPECT_EQ(dlg.m_strJobNumber, CString(L"J-1"));

    // Taken into a document, the edit marks it modified.
    CPeltaDoc doc;
    CString details[7] = {dlg.m_strCustomer, dlg.m_strBoardType, dlg.m_strPartNumber, dlg.m_strRevisionNumber,
                          dlg.m_strNotes, dlg.m_strJobNumber, dlg.m_strWorkOrder};
    EXPECT_TRUE(doc.SetBoardDetails(details));
    EXPECT_TRUE(doc.IsModified());
}

TEST(CouponDialog, RemembersTheLastConfirmedOperatorAndShowsTheJobNumberReadOnly)
{
    lastOperator.Empty();
    D drv;
    drv.Then([&](HWND h) {
        EXPECT_EQ(D::Caption(h), L"Coupon Details");
        EXPECT_EQ(D::Text(h, IDC_COUPON_LINE1), L"3 traces PASSED");
        EXPECT_EQ(D::Text(h, IDC_COUPON_DATE), L"12/16/2026");
        EXPECT_TRUE(D::Style(h, IDC_COUPON_DATE) & ES_READONLY);
        EXPECT_EQ(D::Text(h, IDC_COUPON_OPERATOR), L"");
        // The document's job number, shown only: nothing typed there could be kept.
        EXPECT_EQ(D::Text(h, IDC_COUPON_JOB_NUMBER), L"J-17");
        EXPECT_TRUE(D::Style(h, IDC_COUPON_JOB_NUMBER) & ES_READONLY);
        D::SetText(h, IDC_COUPON_SERIAL, L"SN-1");
        D::SetText(h, IDC_COUPON_OPERATOR, L"Pat");
        D::Click(h, IDOK);
    });
    CCouponDlg dlg;
    dlg.m_strLine1 = L"3 traces PASSED";
    dlg.m_strDate = L"12/16/2026";
    dlg.m_strJobNumber = L"J-17";
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strSerial, CString(L"SN-1"));
    EXPECT_EQ(lastOperator, CString(L"Pat"));

    drv.Then([&](HWND h) {
        EXPECT_EQ(D::Text(h, IDC_COUPON_OPERATOR), L"Pat");
        EXPECT_EQ(D::Text(h, IDC_COUPON_JOB_NUMBER), L"");
        D::SetText(h, IDC_COUPON_OPERATOR, L"Lee");
        D::Click(h, IDCANCEL);
    });
    CCouponDlg next;
    EXPECT_EQ(next.DoModal(), IDCANCEL);
    EXPECT_EQ(next.m_strOperator, CString(L"Pat"));
    EXPECT_EQ(lastOperator, CString(L"Pat"));
}

TEST(SerialNumberDialog, AsksForTheNextSerial)
{
    D drv;
    drv.Then([&](HWND h) {
        EXPECT_EQ(D::Caption(h), L"Serial Number");
        EXPECT_TRUE(D::HasChildText(h, L"Enter the next Serial Number to assign:"));
        EXPECT_EQ(D::Text(h, IDC_SERIALNUM_NEXT), L"41");
        D::SetText(h, IDC_SERIALNUM_NEXT, L"100");
        D::Click(h, IDOK);
    });
    CSerialNumDlg dlg;
    dlg.m_strSerial = L"41";
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strSerial, CString(L"100"));
    EXPECT_TRUE(drv.unexpected.empty());
}

TEST(BoardDialog, DocumentTakesBoardDetailsOnlyOnOKAndIsThenModified)
{
    CPeltaDoc doc;
    doc.m_strCustomer = L"Acme";
    D drv;
    drv.Then([](HWND h) {
        EXPECT_EQ(D::Text(h, IDC_BOARD_CUSTOMER), L"Acme");
        D::SetText(h, IDC_BOARD_PART_NUMBER, L"PN-9");
        D::Click(h, IDCANCEL);
    });
    EXPECT_FALSE(doc.EditBoardDetails(nullptr));
    EXPECT_TRUE(doc.m_strPartNumber.IsEmpty());
    EXPECT_FALSE(doc.IsModified());

    drv.Then([](HWND h) {
        D::SetText(h, IDC_BOARD_PART_NUMBER, L"PN-9");
        D::Click(h, IDOK);
    });
    EXPECT_TRUE(doc.EditBoardDetails(nullptr));
    EXPECT_EQ(doc.m_strPartNumber, CString(L"PN-9"));
    EXPECT_EQ(doc.m_strCustomer, CString(L"Acme"));
    EXPECT_TRUE(doc.IsModified());
}
