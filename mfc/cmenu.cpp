/*
 * Wraps menu handles in CMenu objects, using one process-wide pair of maps from handle to object.
 * Attach records an owning object and replaces any temporary wrapper for that handle, and Detach
 * removes only its own entry. FromHandle returns the owner, else a temporary wrapper it creates
 * and keeps until DeleteTempMap deletes them all. DestroyMenu detaches and then destroys the
 * handle, and the destructor does so only for non-temporary objects.
 */
#include "afxwin.h"
#include <unordered_map>
#include <vector>

IMPLEMENT_DYNCREATE(CMenu, CObject)

struct CMenuTempMap {
    std::unordered_map<HMENU, CMenu*> permanent;
    std::unordered_map<HMENU, CMenu*> temporary;
};

static CMenuTempMap& MenuMap()
{
    static CMenuTempMap* map = new CMenuTempMap;
    return *map;
}

CMenu::~CMenu()
{
    if (!m_bTemporary)
        DestroyMenu();
}

CMenu* PASCAL CMenu::FromHandle(HMENU hMenu)
{
    if (hMenu == nullptr)
        return nullptr;
    CMenuTempMap& map = MenuMap();
    auto it = map.permanent.find(hMenu);
    if (it != map.permanent.end())
        return it->second;
    auto tt = map.temporary.find(hMenu);
    if (tt != map.temporary.end())
        return tt->second;
    // The temporary wrapper is flagged, so its destructor never destroys the menu; MDISetMenu's
    // returned menu is one of these when no object owns the old handle.
    CMenu* p = new CMenu;
    p->m_hMenu = hMenu;
    p->m_bTemporary = true;
    map.temporary[hMenu] = p;
    return p;
}

void PASCAL CMenu::DeleteTempMap()
{
    CMenuTempMap& map = MenuMap();
    for (auto& kv : map.temporary) {
        // The handle is cleared before delete, so deleting a temporary wrapper never touches the
        // menu it stood for.
        kv.second->m_hMenu = nullptr;
        delete kv.second;
    }
    map.temporary.clear();
}

BOOL CMenu::Attach(HMENU hMenu)
{
    if (hMenu == nullptr)
        return FALSE;
    m_hMenu = hMenu;
    CMenuTempMap& map = MenuMap();
    // A temporary wrapper for this handle is deleted, so FromHandle returns this object from now
    // on; pointers that FromHandle handed out earlier for the handle are no longer valid.
    auto tt = map.temporary.find(hMenu);
    if (tt != map.temporary.end()) {
        tt->second->m_hMenu = nullptr;
        delete tt->second;
        map.temporary.erase(tt);
    }
    map.permanent[hMenu] = this;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU h = m_hMenu;
    if (h != nullptr) {
        auto& perm = MenuMap().permanent;
        auto it = perm.find(h);
        if (it != perm.end() && it->second == this)
            perm.erase(it);
    }
    m_hMenu = nullptr;
    return h;
}

BOOL CMenu::DestroyMenu()
{
    if (m_hMenu == nullptr)
        return FALSE;
    // Detaching first removes the map entry before the handle goes away; a null handle returns
    // FALSE.
    return ::DestroyMenu(Detach());
}

BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName)
{
    return Attach(::LoadMenuW(AfxGetResourceHandle(), lpszResourceName));
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp)
{
    return ::AppendMenuW(m_hMenu, nFlags | MF_BITMAP, nIDNewItem, (LPCWSTR)pBmp->GetSafeHandle());
}

BOOL CMenu::SetMenuItemBitmaps(UINT nPosition, UINT nFlags, const CBitmap* pBmpUnchecked, const CBitmap* pBmpChecked)
{
    return ::SetMenuItemBitmaps(m_hMenu, nPosition, nFlags, (HBITMAP)pBmpUnchecked->GetSafeHandle(),
                                (HBITMAP)pBmpChecked->GetSafeHandle());
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    // The first call, with no buffer, returns the text length; the buffer adds one for the
    // terminator, so "Open" gives n = 4 and a buffer of 5.
    int n = ::GetMenuStringW(m_hMenu, nIDItem, nullptr, 0, nFlags);
    std::vector<wchar_t> buf((size_t)n + 1, 0);
    n = ::GetMenuStringW(m_hMenu, nIDItem, buf.data(), n + 1, nFlags);
    rString = buf.data();
    return n;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd->GetSafeHwnd(), lpRect);
}

BOOL CMenu::TrackPopupMenuEx(UINT fuFlags, int x, int y, CWnd* pWnd, LPTPMPARAMS lptpm)
{
    return ::TrackPopupMenuEx(m_hMenu, fuFlags, x, y, pWnd->GetSafeHwnd(), lptpm);
}
