/*
 * Wraps image-list handles in CImageList objects, using two process-wide maps from handle to
 * object. One map holds objects that own their handle through Attach; the other holds temporary
 * wrappers that FromHandle makes for handles no object has attached. Create loads a bitmap
 * resource and attaches the result, and DeleteImageList detaches the handle and destroys it. The
 * destructor destroys the handle only for non-temporary objects. The add, replace and draw methods
 * pass the stored handle straight to the matching image-list functions.
 */
#include "afxwin.h"
#include <unordered_map>

IMPLEMENT_DYNCREATE(CImageList, CObject)

static std::unordered_map<HIMAGELIST, CImageList*>& ImageListMap()
{
    // The map is allocated and never freed, so it stays usable while static objects are destroyed
    // at exit.
    static auto* map = new std::unordered_map<HIMAGELIST, CImageList*>;
    return *map;
}

static std::unordered_map<HIMAGELIST, CImageList*>& ImageListTempMap()
{
    static auto* map = new std::unordered_map<HIMAGELIST, CImageList*>;
    return *map;
}

CImageList::~CImageList()
{
    if (!m_bTemporary)
        DeleteImageList();
}

CImageList* PASCAL CImageList::FromHandle(HIMAGELIST hImageList)
{
    if (hImageList == nullptr)
        return nullptr;
    auto it = ImageListMap().find(hImageList);
    if (it != ImageListMap().end())
        return it->second;
    auto& temp = ImageListTempMap();
    auto tt = temp.find(hImageList);
    if (tt != temp.end())
        return tt->second;
    // A wrapper for a handle no object owns is flagged temporary, so its destructor leaves the
    // image list alone.
    CImageList* p = new CImageList;
    p->m_hImageList = hImageList;
    p->m_bTemporary = true;
    temp[hImageList] = p;
    return p;
}

BOOL CImageList::Attach(HIMAGELIST hImageList)
{
    if (hImageList == nullptr)
        return FALSE;
    m_hImageList = hImageList;
    ImageListMap()[hImageList] = this;
    return TRUE;
}

HIMAGELIST CImageList::Detach()
{
    HIMAGELIST h = m_hImageList;
    if (h != nullptr) {
        auto it = ImageListMap().find(h);
        // The entry is erased only when it maps to this object, so detaching one wrapper never
        // unmaps another object that attached the same handle later.
        if (it != ImageListMap().end() && it->second == this)
            ImageListMap().erase(it);
    }
    m_hImageList = nullptr;
    return h;
}

BOOL CImageList::DeleteImageList()
{
    if (m_hImageList == nullptr)
        return FALSE;
    // Detach runs first, so the map no longer points at the handle by the time it is destroyed; a
    // null handle returns FALSE without any call.
    return ImageList_Destroy(Detach());
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask)
{
    return Attach(ImageList_LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCE(nBitmapID), cx, nGrow, crMask,
                                       IMAGE_BITMAP, LR_CREATEDIBSECTION));
}

BOOL CImageList::Create(LPCTSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask)
{
    return Attach(ImageList_LoadImageW(AfxGetResourceHandle(), lpszBitmapID, cx, nGrow, crMask, IMAGE_BITMAP,
                                       LR_CREATEDIBSECTION));
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask)
{
    return ImageList_Add(m_hImageList, (HBITMAP)pbmImage->GetSafeHandle(), (HBITMAP)pbmMask->GetSafeHandle());
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    return ImageList_AddMasked(m_hImageList, (HBITMAP)pbmImage->GetSafeHandle(), crMask);
}

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask)
{
    return ImageList_Replace(m_hImageList, nImage, (HBITMAP)pbmImage->GetSafeHandle(), (HBITMAP)pbmMask->GetSafeHandle());
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle)
{
    return ImageList_Draw(m_hImageList, nImage, pDC->GetSafeHdc(), pt.x, pt.y, nStyle);
}

BOOL CImageList::DrawEx(CDC* pDC, int nImage, POINT pt, SIZE sz, COLORREF clrBk, COLORREF clrFg, UINT nStyle)
{
    return ImageList_DrawEx(m_hImageList, nImage, pDC->GetSafeHdc(), pt.x, pt.y, sz.cx, sz.cy, clrBk, clrFg, nStyle);
}
