// The view's user commands: User Manager, Login and Logout. The application holds the users
// and the permission mask; the main frame takes the same commands while no view is open.
#include "peltascriptview.h"
#include "peltascript.h"

void CPeltaView::OnUserManager()
{
    theApp.ManageUsers();
}

void CPeltaView::OnUpdateUserManager(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(theApp.CanManageUsers());
}

void CPeltaView::OnLogin()
{
    theApp.Login();
}

void CPeltaView::OnLogout()
{
    theApp.Logout();
}
