/*
 * Creates the MDI child frame of a document window; creation settings are left entirely to
 * CMDIChildWnd.
 */
#include "childfrm.h"

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

BOOL CChildFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    return CMDIChildWnd::PreCreateWindow(cs);
}
