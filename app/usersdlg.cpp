/*
 * The Users dialog edits a working copy of the application's user list and changes nothing else
 * until Save and Close. OnInitDialog copies each user into m_pWorking and stores each copy's
 * pointer as its list row's item data, so a selected row is the very node that the handlers
 * change. Set Admin Password and Clear Passwords drop the whole working list, and Delete User
 * unlinks one node. OnOK writes the working list to the file first, and only after that succeeds
 * does it hand the list to the application; Cancel frees the list instead.
 */
#include "usersdlg.h"
#include "usersfile.h"
#include "adduserdlg.h"
#include "permissionsdlg.h"
#include "peltascript.h"
#include "user.h"
#include "resource.h"

BEGIN_MESSAGE_MAP(CUsersDlg, CDialog)
    ON_LBN_SELCHANGE(IDC_USERS_LIST, OnSelChange)
    ON_BN_CLICKED(IDC_USERS_SET_ADMIN_PASSWORD, OnSetAdminPassword)
    ON_BN_CLICKED(IDC_USERS_ADD_USER, OnAddUser)
    ON_BN_CLICKED(IDC_USERS_SET_PASSWORD, OnSetUserPassword)
    ON_BN_CLICKED(IDC_USERS_SET_PRIVILEGES, OnSetPrivileges)
    ON_BN_CLICKED(IDC_USERS_DELETE_USER, OnDeleteUser)
    ON_BN_CLICKED(IDC_USERS_CLEAR_PASSWORDS, OnClearPasswords)
END_MESSAGE_MAP()

CUsersDlg::CUsersDlg(CUser** ppUsers, LPCWSTR lpszPath, CWnd* pParent)
    : CDialog(IDD, pParent), m_ppUsers(ppUsers), m_strPath(lpszPath)
{
}

CUsersDlg::~CUsersDlg()
{
    FreeWorkingList();
}

void CUsersDlg::FreeWorkingList()
{
    CUsersFile::FreeList(m_pWorking);
}

void CUsersDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_USERS_LIST, m_list);
}

void CUsersDlg::Enable(UINT nID, BOOL bEnable)
{
    GetDlgItem(nID)->EnableWindow(bEnable);
}

namespace {
CString EntryText(const CUser* u)
{
    CString s;
    if (u->m_bMaster)
        s.Format(L"%s (Master)", (LPCWSTR)u->m_strName);
    else
        s = u->m_strName;
    return s;
}
}  // namespace

BOOL CUsersDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The copies are built onto an empty working list.
    FreeWorkingList();
    // When the application has users, they are edited here, and Set Admin Password is offered only
    // after Clear Passwords.
    if (*m_ppUsers) {
        Enable(IDC_USERS_ADD_USER, TRUE);
        Enable(IDC_USERS_CLEAR_PASSWORDS, TRUE);
        Enable(IDC_USERS_SET_ADMIN_PASSWORD, FALSE);
        for (const CUser* u = *m_ppUsers; u; u = u->m_pNext) {
            // The copy takes every field but the next link. Each copy is put at the head of the
            // list, so the working list runs in reverse: A, B, C becomes C, B, A.
            CUser* copy = new CUser(*u);
            copy->m_pNext = m_pWorking;
            m_pWorking = copy;
            int i = m_list.AddString(EntryText(copy));
            m_list.SetItemDataPtr(i, copy);
        }
        // Told as the window opens, where the names can be changed.
        const CString names = CUsersFile::NamesToChange(m_pWorking);
        if (!names.IsEmpty())
            MessageBox(names, L"User Names to Change", MB_OK | MB_ICONINFORMATION);
    }
    return TRUE;
}

// With nothing selected, *pIndex receives LB_ERR and the result is null.
CUser* CUsersDlg::SelectedUser(int* pIndex)
{
    int i = m_list.GetCurSel();
    if (pIndex)
        *pIndex = i;
    if (i == LB_ERR)
        return nullptr;
    return static_cast<CUser*>(m_list.GetItemDataPtr(i));
}

void CUsersDlg::OnSelChange()
{
    CUser* u = SelectedUser();
    Enable(IDC_USERS_SET_PASSWORD, u != nullptr);
    // The master's privileges cannot be changed, and the master cannot be deleted.
    Enable(IDC_USERS_SET_PRIVILEGES, u != nullptr && !u->m_bMaster);
    Enable(IDC_USERS_DELETE_USER, u != nullptr && !u->m_bMaster);
}

void CUsersDlg::OnSetAdminPassword()
{
    CAddUserDlg dlg(this);
    dlg.m_strCaption = L"Set Admin Password";
    if (dlg.DoModal() != IDOK)
        return;
    // Set Admin Password replaces every working user with a single master. A mask of -1 sets every
    // permission bit.
    FreeWorkingList();
    m_list.ResetContent();
    CUser* master = new CUser;
    master->m_strName = dlg.m_strName;
    master->SetPassword(dlg.m_strPassword);
    master->m_nPermissions = -1;
    master->m_bMaster = 1;
    m_pWorking = master;
    int i = m_list.AddString(EntryText(master));
    m_list.SetItemDataPtr(i, master);
    Enable(IDC_USERS_SET_ADMIN_PASSWORD, FALSE);
    Enable(IDC_USERS_ADD_USER, TRUE);
    Enable(IDC_USERS_CLEAR_PASSWORDS, TRUE);
}

void CUsersDlg::OnAddUser()
{
    // A file with more users than this is read as damaged: do not write one.
    int count = 0;
    for (const CUser* u = m_pWorking; u; u = u->m_pNext)
        ++count;
    if (count >= CUsersFile::MaxUsers) {
        CString msg;
        msg.Format(L"No more than %d users can be kept. Delete a user before adding another.",
                   (int)CUsersFile::MaxUsers);
        MessageBox(msg, L"User Management", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CAddUserDlg dlg(this);
    dlg.m_pOthers = m_pWorking;   // refuses a name that looks like one of theirs
    if (dlg.DoModal() != IDOK)
        return;
    CUser* u = new CUser;
    u->m_strName = dlg.m_strName;
    u->SetPassword(dlg.m_strPassword);
    // The new user goes at the head of the working list. Selecting its row and calling OnSelChange
    // sets the buttons as if the user had clicked the row.
    u->m_pNext = m_pWorking;
    m_pWorking = u;
    int i = m_list.AddString(EntryText(u));
    m_list.SetItemDataPtr(i, u);
    m_list.SetCurSel(i);
    OnSelChange();
}

void CUsersDlg::OnSetUserPassword()
{
    CUser* u = SelectedUser();
    if (!u)
        return;
    CAddUserDlg dlg(this);
    // The name is shown but cannot be edited, so only the password changes. SetPassword also draws
    // a new salt.
    dlg.m_strName = u->m_strName;
    dlg.m_bNameDisabled = TRUE;
    dlg.m_strCaption = L"Set User Password";
    if (dlg.DoModal() != IDOK)
        return;
    u->SetPassword(dlg.m_strPassword);
}

void CUsersDlg::OnSetPrivileges()
{
    CUser* u = SelectedUser();
    if (!u || u->m_bMaster)
        return;
    CPermissionsDlg dlg(this);
    // The mask is written back only when the dialog ends with OK.
    dlg.m_nPermissions = u->m_nPermissions;
    if (dlg.DoModal() == IDOK)
        u->m_nPermissions = dlg.m_nPermissions;
}

void CUsersDlg::OnDeleteUser()
{
    int index = LB_ERR;
    CUser* u = SelectedUser(&index);
    if (!u || u->m_bMaster)
        return;
    // The walk goes through the link pointers, so unlinking the head needs no special case. The
    // node must be out of the list before it is deleted.
    for (CUser** link = &m_pWorking; *link; link = &(*link)->m_pNext) {
        if (*link == u) {
            *link = u->m_pNext;
            break;
        }
    }
    delete u;
    m_list.DeleteString(index);
    // Once the row is gone nothing is selected, so the per-user buttons are turned off.
    Enable(IDC_USERS_SET_PASSWORD, FALSE);
    Enable(IDC_USERS_SET_PRIVILEGES, FALSE);
    Enable(IDC_USERS_DELETE_USER, FALSE);
}

void CUsersDlg::OnClearPasswords()
{
    // Nothing reaches the file here. Until Save and Close, Cancel still keeps the old users.
    FreeWorkingList();
    m_list.ResetContent();
    Enable(IDC_USERS_SET_ADMIN_PASSWORD, TRUE);
    Enable(IDC_USERS_ADD_USER, FALSE);
    Enable(IDC_USERS_CLEAR_PASSWORDS, FALSE);
    Enable(IDC_USERS_SET_PASSWORD, FALSE);
    Enable(IDC_USERS_SET_PRIVILEGES, FALSE);
    Enable(IDC_USERS_DELETE_USER, FALSE);
}

void CUsersDlg::OnOK()
{
    // Save and Close acts as the dialog ends: a logout while it was open leaves the users as
    // they were.
    if (!theApp.StillPermitted(PERM_MANAGE_USERS, this)) {
        OnCancel();
        return;
    }
    // The file is written first: when that fails the user is told, and the application's
    // users and the old file stay as they were.
    if (!CUsersFile::Save(m_strPath, m_pWorking)) {
        CString msg;
        msg.Format(L"The users could not be saved to \"%s\".\n\nThe previous users file is unchanged.",
                   (LPCWSTR)m_strPath);
        MessageBox(msg, L"User Management", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The application's old list is freed only after the save has succeeded. m_pWorking is nulled
    // so that the destructor's FreeWorkingList leaves alone the list the application now owns.
    CUsersFile::FreeList(*m_ppUsers);
    *m_ppUsers = m_pWorking;
    m_pWorking = nullptr;
    EndDialog(IDOK);
}

void CUsersDlg::OnCancel()
{
    // Cancelling drops every edit; the application's list was never touched.
    FreeWorkingList();
    CDialog::OnCancel();
}
