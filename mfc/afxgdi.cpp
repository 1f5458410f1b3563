/*
 * Keeps a process-wide map from GDI handles to wrapper objects, and implements the wrappers'
 * ownership calls and the creation helpers that need more than one API call. Attach registers the
 * object as the handle's permanent owner, and Detach and DeleteObject unregister it. FromHandle
 * returns that owner, or else a temporary CGdiObject that never deletes the handle and lives until
 * DeleteTempMap frees it. Attach discards any temporary wrapper for the handle it takes, so a
 * handle is never in both maps.
 */
#include "afxwin.h"
#include <unordered_map>

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)

// Handles owned by an object (permanent) and wrappers made for handles nobody owns (temporary).
struct CGdiTempMap {
    std::unordered_map<HGDIOBJ, CGdiObject*> permanent;
    std::unordered_map<HGDIOBJ, CGdiObject*> temporary;
};

static CGdiTempMap& GdiMap()
{
    static CGdiTempMap* map = new CGdiTempMap;   // lives for the process: objects may outlive statics
    return *map;
}

// Only owners free the handle; their DeleteObject also drops the permanent map entry before the
// object goes away.
CGdiObject::~CGdiObject()
{
    if (!m_bTemporary)
        DeleteObject();
}

CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ hObject)
{
    if (hObject == nullptr)
        return nullptr;
    CGdiTempMap& map = GdiMap();
    auto it = map.permanent.find(hObject);
    if (it != map.permanent.end())
        return it->second;
    auto tt = map.temporary.find(hObject);
    if (tt != map.temporary.end())
        return tt->second;
    // The new wrapper stays valid only until DeleteTempMap runs.
    CGdiObject* p = new CGdiObject;
    p->m_hObject = hObject;
    p->m_bTemporary = true;
    map.temporary[hObject] = p;
    return p;
}

void PASCAL CGdiObject::DeleteTempMap()
{
    CGdiTempMap& map = GdiMap();
    for (auto& kv : map.temporary) {
        // Clearing the handle first keeps the wrapper's destructor away from it; every pointer
        // FromHandle gave out for these handles is invalid afterwards.
        kv.second->m_hObject = nullptr;
        delete kv.second;
    }
    map.temporary.clear();
}

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    // A failed Create call passes null here, so the object keeps whatever handle it already had
    // and reports FALSE.
    if (hObject == nullptr)
        return FALSE;
    if (m_hObject != nullptr)
        DeleteObject();
    m_hObject = hObject;
    CGdiTempMap& map = GdiMap();
    auto tt = map.temporary.find(hObject);
    // The temporary wrapper for this handle is freed, so pointers FromHandle returned for it
    // earlier must not be used after Attach.
    if (tt != map.temporary.end()) {
        tt->second->m_hObject = nullptr;
        delete tt->second;
        map.temporary.erase(tt);
    }
    map.permanent[hObject] = this;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    if (h != nullptr) {
        auto& perm = GdiMap().permanent;
        auto it = perm.find(h);
        // The owner check keeps an object whose entry was taken over by a later Attach of the same
        // handle from erasing the other owner's entry.
        if (it != perm.end() && it->second == this)
            perm.erase(it);
    }
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    if (m_hObject == nullptr)
        return FALSE;
    HGDIOBJ h = Detach();
    return ::DeleteObject(h);
}

CBrush::CBrush(CBitmap* pBitmap) { CreatePatternBrush(pBitmap); }

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap)
{
    return Attach(::CreatePatternBrush((HBITMAP)pBitmap->GetSafeHandle()));
}

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC)
{
    LOGFONT lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = nPointSize;
    if (lpszFaceName)
        lstrcpynW(lf.lfFaceName, lpszFaceName, LF_FACESIZE);
    return CreatePointFontIndirect(&lf, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC)
{
    HDC hDC = pDC ? pDC->m_hAttribDC : ::GetDC(nullptr);
    LOGFONT lf = *lpLogFont;
    // lfHeight is in tenths of a point: at 96 pixels per inch, 120 becomes 96 * 120 / 720 = 16
    // device pixels.
    POINT pt{0, ::MulDiv(::GetDeviceCaps(hDC, LOGPIXELSY), lf.lfHeight, 720)};
    ::DPtoLP(hDC, &pt, 1);
    POINT ptOrg{0, 0};
    ::DPtoLP(hDC, &ptOrg, 1);
    // Subtracting the converted origin cancels any viewport offset, abs covers mapping modes whose
    // y axis points up, and the negative sign asks GDI for character height; on a plain screen DC
    // the 16 above gives -16.
    lf.lfHeight = -abs(pt.y - ptOrg.y);
    if (pDC == nullptr)
        ::ReleaseDC(nullptr, hDC);
    return CreateFontIndirect(&lf);
}

BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName)
{
    return Attach(::LoadBitmapW(AfxGetResourceHandle(), lpszResourceName));
}

BOOL CBitmap::LoadMappedBitmap(UINT nIDBitmap, UINT nFlags, LPCOLORMAP lpColorMap, int nMapSize)
{
    return Attach(::CreateMappedBitmap(AfxGetResourceHandle(), nIDBitmap, (WORD)nFlags, lpColorMap, nMapSize));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return Attach(::CreateCompatibleBitmap(pDC->m_hDC, nWidth, nHeight));
}

BOOL CRgn::CreateFromPath(CDC* pDC) { return Attach(::PathToRegion(pDC->m_hDC)); }

BOOL CPalette::CreateHalftonePalette(CDC* pDC) { return Attach(::CreateHalftonePalette(pDC->GetSafeHdc())); }
