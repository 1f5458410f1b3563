// The chart's picture as a bitmap file, and its archive storage.
#include "xgraph.h"
#include <vector>

// Draws the chart off screen into a bitmap the size of the window, turns it into a packed DIB with
// BitmapToDIB and writes that with WriteBitmapFile. It returns FALSE for no window, an empty name,
// a window with no area, or any failure further on.
BOOL CXGraph::SaveBitmap(const CString& strFileName)
{
    if (!GetSafeHwnd() || strFileName.IsEmpty()) return FALSE;
    CRect rc;
    GetWindowRect(&rc);
    if (rc.Width() <= 0 || rc.Height() <= 0) return FALSE;
    // The chart is drawn into a bitmap like the screen's rather than copied from the screen,
    // so a window that is covered or partly off screen still gives its whole picture.
    HDC screen = ::GetDC(GetSafeHwnd());
    CBitmap bitmap;
    BOOL made = bitmap.Attach(::CreateCompatibleBitmap(screen, rc.Width(), rc.Height()));
    HDC mem = ::CreateCompatibleDC(screen);
    CPalette palette;
    // On a palette display the system palette's entries are captured, so the DIB's colour table
    // follows the colours the screen shows.
    if (::GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) {
        std::vector<BYTE> buf(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
        LOGPALETTE* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
        lp->palVersion = 0x300;
        lp->palNumEntries = (WORD)::GetSystemPaletteEntries(screen, 0, 255, lp->palPalEntry);
        // If no entries came back, no palette is made and BitmapToDIB uses the stock default
        // palette.
        if (lp->palNumEntries) palette.CreatePalette(lp);
    }
    ::ReleaseDC(GetSafeHwnd(), screen);
    if (!made || !mem) {
        if (mem) ::DeleteDC(mem);
        return FALSE;
    }
    // The previous object is kept so the bitmap can be selected out before DeleteDC, which leaves
    // it free for GetDIBits to read.
    HGDIOBJ old = ::SelectObject(mem, bitmap.GetSafeHandle());
    CDC dc;
    dc.Attach(mem);
    dc.FillSolidRect(0, 0, rc.Width(), rc.Height(), m_crBackColor);
    DrawToDC(&dc);
    dc.Detach();
    ::SelectObject(mem, old);
    ::DeleteDC(mem);

    // A palette is passed only when one was made above; the returned block is freed after the
    // write, whether or not the write succeeded.
    HGLOBAL hDIB = BitmapToDIB(&bitmap, BI_RGB, palette.GetSafeHandle() ? &palette : nullptr);
    if (!hDIB) return FALSE;
    BOOL ok = WriteBitmapFile(strFileName, hDIB);
    ::GlobalFree(hDIB);
    // A file that could not be written is reported, not answered with success.
    return ok;
}

// Calls GetDIBits twice: first with no bits buffer so GDI fills in the header, then into a block
// grown to header plus image size for the pixels. The caller frees the returned block with
// GlobalFree; on failure nothing stays allocated and nullptr comes back.
HGLOBAL CXGraph::BitmapToDIB(CBitmap* pBitmap, DWORD dwCompression, CPalette* pPalette)
{
    // BI_BITFIELDS is refused because the header size worked out below leaves room for a colour
    // table only, not for its masks.
    if (dwCompression == BI_BITFIELDS || !pBitmap || !pBitmap->GetSafeHandle()) return nullptr;
    HPALETTE hPal = pPalette && pPalette->GetSafeHandle() ? (HPALETTE)pPalette->GetSafeHandle()
                                                          : (HPALETTE)::GetStockObject(DEFAULT_PALETTE);
    BITMAP bm = {};
    if (!::GetObject(pBitmap->GetSafeHandle(), sizeof bm, &bm)) return nullptr;
    BITMAPINFOHEADER bi = {};
    bi.biSize = sizeof bi;
    bi.biWidth = bm.bmWidth;
    bi.biHeight = bm.bmHeight;
    bi.biPlanes = 1;
    bi.biBitCount = (WORD)(bm.bmPlanes * bm.bmBitsPixel);
    bi.biCompression = dwCompression;
    // Only 8 bits or fewer have a colour table: 8 bits gives 256 entries and a header of 40 + 1024
    // = 1064 bytes, while 24 or 32 bits gives a 40-byte header.
    int colors = bi.biBitCount <= 8 ? 1 << bi.biBitCount : 0;
    DWORD header = (DWORD)(sizeof bi + colors * sizeof(RGBQUAD));

    HDC hdc = ::GetDC(nullptr);
    // The palette is selected and realized into the screen DC so GetDIBits maps colours through
    // it; the old palette goes back before the DC is released.
    HPALETTE oldPal = ::SelectPalette(hdc, hPal, FALSE);
    ::RealizePalette(hdc);
    HGLOBAL hDIB = ::GlobalAlloc(GMEM_FIXED, header);
    bool ok = hDIB != nullptr;
    if (ok) {
        auto* pbi = static_cast<BITMAPINFOHEADER*>(::GlobalLock(hDIB));
        *pbi = bi;
        ok = ::GetDIBits(hdc, (HBITMAP)pBitmap->GetSafeHandle(), 0, (UINT)bi.biHeight, nullptr,
                         (BITMAPINFO*)pbi, DIB_RGB_COLORS) != 0;
        // The header as GDI filled it is taken back, so its biSizeImage can size the block below.
        bi = *pbi;
        ::GlobalUnlock(hDIB);
    }
    if (ok && bi.biSizeImage == 0) {
        // With biSizeImage left at zero, rows are padded to whole 32-bit words: 101 pixels at 24
        // bits are 2424 bits, padded to 2432, which is 304 bytes a row and 15200 bytes for 50
        // rows.
        bi.biSizeImage = (((DWORD)bi.biWidth * bi.biBitCount + 31) & ~31u) / 8 * (DWORD)bi.biHeight;
        // For any compression but BI_RGB, half as much again is allowed, so 15200 becomes 22800.
        if (dwCompression != BI_RGB) bi.biSizeImage = bi.biSizeImage * 3 / 2;
    }
    if (ok) {
        // If the grow fails, hDIB still holds the old block, and the failure path frees it.
        HGLOBAL bigger = ::GlobalReAlloc(hDIB, header + bi.biSizeImage, GMEM_MOVEABLE);
        if (bigger) hDIB = bigger;
        ok = bigger != nullptr;
    }
    if (ok) {
        // The header is written into the block again so a biSizeImage worked out above is what the
        // file carries.
        auto* pbi = static_cast<BITMAPINFOHEADER*>(::GlobalLock(hDIB));
        *pbi = bi;
        ok = ::GetDIBits(hdc, (HBITMAP)pBitmap->GetSafeHandle(), 0, (UINT)bi.biHeight,
                         reinterpret_cast<BYTE*>(pbi) + header, (BITMAPINFO*)pbi, DIB_RGB_COLORS) != 0;
        ::GlobalUnlock(hDIB);
    }
    ::SelectPalette(hdc, oldPal, FALSE);
    ::ReleaseDC(nullptr, hdc);
    if (!ok) {
        if (hDIB) ::GlobalFree(hDIB);
        return nullptr;
    }
    return hDIB;
}

// Writes a file header and then the whole locked block unchanged, so the block must hold a
// BITMAPINFOHEADER, its colour table and the pixels, as BitmapToDIB builds them.
BOOL CXGraph::WriteBitmapFile(const CString& strFileName, HGLOBAL hDIB)
{
    if (!hDIB) return FALSE;
    auto* pbi = static_cast<BITMAPINFOHEADER*>(::GlobalLock(hDIB));
    if (!pbi) return FALSE;
    SIZE_T size = ::GlobalSize(hDIB);
    int colors = pbi->biBitCount <= 8 ? 1 << pbi->biBitCount : 0;
    BITMAPFILEHEADER bfh = {};
    bfh.bfType = 0x4D42;
    bfh.bfSize = (DWORD)(size + sizeof bfh);
    // The pixels begin after the file header, the info header and the colour table: 14 + 40 + 1024
    // = 1078 for 8 bits, and 54 for 24 bits.
    bfh.bfOffBits = (DWORD)(sizeof bfh + pbi->biSize + colors * sizeof(RGBQUAD));
    // Written beside the target and renamed over it: a failed write leaves any old picture.
    CMirrorFile file;
    BOOL ok = FALSE;
    if (file.Open(strFileName, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) {
        try {
            file.Write(&bfh, sizeof bfh);
            file.Write(pbi, (UINT)size);
            file.Close();
            // Success is set only after Close, so a failed write or close leaves FALSE.
            ok = TRUE;
        } catch (CFileException* e) {
            e->Delete();
            file.Abort();
        }
    }
    ::GlobalUnlock(hDIB);
    return ok;
}

// ---- archive -------------------------------------------------------------------------------

namespace {

// Smallest sizes of the records, to refuse counts that the rest of the archive cannot hold.
const ULONGLONG MinCurveRecord = 7 + 20 + 4 + 11 * 4 + 3 + 2 + 4 + 1 + 4;
const ULONGLONG MinAxisRecord = 3 + 2 + 5 * 8 + 8 * 4 + 8 + 1 + 16 + 12 + 1 + 8 + 2 * sizeof(LOGFONT);

// Dividing the bytes left by the record size avoids overflowing a product: with 1000 bytes left
// and 16-byte records, a count of 62 passes and 63 throws badIndex.
void CheckCount(CArchive& ar, ULONGLONG count, ULONGLONG minRecord)
{
    if (count > ar.BytesLeft() / minRecord) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
}

// The kinds of free object a chart holds.
bool IsChartObjectClass(const CObject* p)
{
    static const CRuntimeClass* const kinds[] = {RUNTIME_CLASS(CXGraphLabel), RUNTIME_CLASS(CXGraphDataNotation),
                                                 RUNTIME_CLASS(CXGraphBitmap)};
    for (const CRuntimeClass* k : kinds)
        if (p->IsKindOf(k)) return true;
    return false;
}

} // namespace

// Storing writes the flags and then each section that nFlags names, in the order settings, curves,
// objects. Loading ignores nFlags, reads the sections the stored flags name, and appends what it
// reads to what the chart holds.
void CXGraph::Serialize(CArchive& ar, UINT nFlags)
{
    if (ar.IsStoring()) {
        ar << (DWORD)nFlags;
        if (nFlags & XGRAPH_CONTENT_SETTINGS) {
            ar << (DWORD)m_crBackColor << (DWORD)m_crInnerColor << (DWORD)m_crGraphColor << (BYTE)m_bDoubleBuffer
               << (BYTE)m_bShowLegend << (LONG)m_LegendAlignment << (BYTE)m_bSnapCursor << (LONG)m_nSnapRange
               << (LONG)m_nLeftMargin << (LONG)m_nTopMargin << (LONG)m_nRightMargin << (LONG)m_nBottomMargin
               << (LONG)m_nAxisSpace << (LONG)m_nSelectedSerie;
        }
        if (nFlags & XGRAPH_CONTENT_CURVES) {
            ar << (DWORD)m_Data.size();
            for (CXGraphDataSerie& s : m_Data) s.Serialize(ar);
            ar << (DWORD)m_XAxis.size();
            for (CXGraphAxis& a : m_XAxis) a.Serialize(ar);
            ar << (DWORD)m_YAxis.size();
            for (CXGraphAxis& a : m_YAxis) a.Serialize(ar);
        }
        if (nFlags & XGRAPH_CONTENT_OBJECTS) {
            ar << (DWORD)m_Measures.size();
            for (const tagMeasureDef& m : m_Measures)
                ar << (LONG)m.nCurve1 << (LONG)m.nIndex1 << (LONG)m.nCurve2 << (LONG)m.nIndex2;
            // The head of the list, the read-out label, is not stored, so the count is one less
            // than the list's size.
            ar << (LONG)(m_Objects.GetCount() - 1);
            POSITION pos = m_Objects.GetHeadPosition();
            if (pos) m_Objects.GetNext(pos);   // the read-out label is the chart's own
            while (pos) ar.WriteObject(m_Objects.GetNext(pos));
        }
        return;
    }

    DWORD flags;
    ar >> flags;
    // The sections read are remembered for TakeArchiveContent, which copies settings only when the
    // file had them.
    m_nArchiveContent = flags;
    if (flags & XGRAPH_CONTENT_SETTINGS) {
        DWORD d;
        BYTE b;
        LONG l;
        ar >> d; m_crBackColor = d;
        ar >> d; m_crInnerColor = d;
        ar >> d; m_crGraphColor = d;
        ar >> b; m_bDoubleBuffer = b != 0;
        ar >> b; m_bShowLegend = b != 0;
        ar >> l; m_LegendAlignment = l;
        ar >> b; m_bSnapCursor = b != 0;
        ar >> l; m_nSnapRange = l;
        LONG margins[4], space;
        // Every margin and the spacing are checked before any is kept: 10000 passes and 10001
        // throws badIndex.
        ar >> margins[0] >> margins[1] >> margins[2] >> margins[3] >> space;
        // Margins and spacing are pixels of a window: values no window has mark damage.
        for (LONG m : margins)
            if (m < -10000 || m > 10000) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        if (space < -10000 || space > 10000) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        m_nLeftMargin = margins[0];
        m_nTopMargin = margins[1];
        m_nRightMargin = margins[2];
        m_nBottomMargin = margins[3];
        m_nAxisSpace = space;
        ar >> l; m_nSelectedSerie = l;
    }
    if (flags & XGRAPH_CONTENT_CURVES) {
        DWORD n;
        ar >> n;
        CheckCount(ar, n, MinCurveRecord);
        // Curves are appended, so only those from this file are checked against the axes below.
        const size_t firstCurve = m_Data.size();
        for (DWORD i = 0; i < n; ++i) {
            CXGraphDataSerie serie;
            serie.Serialize(ar);
            serie.m_pGraph = this;
            m_Data.push_back(serie);
        }
        // The expected kind is X for the first list and Y for the second, in the order the lists
        // were stored.
        int kind = CXGraphAxis::xAxis;
        for (std::vector<CXGraphAxis>* axes : {&m_XAxis, &m_YAxis}) {
            ar >> n;
            CheckCount(ar, n, MinAxisRecord);
            for (DWORD i = 0; i < n; ++i) {
                CXGraphAxis axis;
                axis.m_pGraph = this;
                axis.Serialize(ar);
                // An X axis drawn as a Y axis (or the reverse) is a damaged record.
                XGraphCheck(ar, axis.m_AxisKind == kind);
                axes->push_back(axis);
            }
            kind = CXGraphAxis::yAxis;
        }
        // Every curve read names axes that exist: the drawing indexes the axes with them.
        for (size_t i = firstCurve; i < m_Data.size(); ++i) {
            const CXGraphDataSerie& s = m_Data[i];
            XGraphCheck(ar, s.m_nXAxis >= 0 && s.m_nXAxis < GetXAxisCount() && s.m_nYAxis >= 0 &&
                                s.m_nYAxis < GetYAxisCount());
        }
    }
    // A selection that names no curve selects none.
    if (m_nSelectedSerie < -1 || m_nSelectedSerie >= GetCurveCount()) m_nSelectedSerie = -1;
    if (flags & XGRAPH_CONTENT_OBJECTS) {
        DWORD n;
        ar >> n;
        CheckCount(ar, n, 16);
        for (DWORD i = 0; i < n; ++i) {
            LONG v[4];
            ar >> v[0] >> v[1] >> v[2] >> v[3];
            m_Measures.push_back({v[0], v[1], v[2], v[3]});
        }
        LONG k;
        ar >> k;
        if (k < 0) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        CheckCount(ar, (ULONGLONG)k, 2);
        for (LONG i = 0; i < k; ++i) {
            CObject* p = ar.ReadObject(RUNTIME_CLASS(CXGraphObject));
            // Each object is owned once by the list: no empty entries, no second reference to
            // an object already read, and only the kinds a chart holds.
            if (!p || m_Objects.Find(p))
                AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
            if (!IsChartObjectClass(p)) {
                // The object is not in the list yet, so it is deleted here before the throw.
                delete p;
                AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
            }
            CXGraphObject* pObject = static_cast<CXGraphObject*>(p);
            pObject->m_pGraph = this;
            // A read object has no edit box and no resize tracker yet; a label marked as
            // being edited would show no text.
            pObject->m_bEditing = FALSE;
            pObject->m_bSizing = FALSE;
            m_Objects.AddTail(pObject);
        }
    }
    // A chart that was never made a window, such as Load's staged one, skips the repaint.
    if (GetSafeHwnd()) Invalidate();
}

// Moves what Load read into src over to this chart: settings only if the file had them, curves and
// axes by swap, measures by copy, and the objects past src's head by transfer.
void CXGraph::TakeArchiveContent(CXGraph& src)
{
    UINT flags = src.m_nArchiveContent;
    if (flags & XGRAPH_CONTENT_SETTINGS) {
        m_crBackColor = src.m_crBackColor;
        m_crInnerColor = src.m_crInnerColor;
        m_crGraphColor = src.m_crGraphColor;
        m_bDoubleBuffer = src.m_bDoubleBuffer;
        m_bShowLegend = src.m_bShowLegend;
        m_LegendAlignment = src.m_LegendAlignment;
        m_bSnapCursor = src.m_bSnapCursor;
        m_nSnapRange = src.m_nSnapRange;
        m_nLeftMargin = src.m_nLeftMargin;
        m_nTopMargin = src.m_nTopMargin;
        m_nRightMargin = src.m_nRightMargin;
        m_nBottomMargin = src.m_nBottomMargin;
        m_nAxisSpace = src.m_nAxisSpace;
        m_nSelectedSerie = src.m_nSelectedSerie;
    }
    // The vectors change hands whole, so no owned point array is copied.
    m_Data.swap(src.m_Data);
    m_XAxis.swap(src.m_XAxis);
    m_YAxis.swap(src.m_YAxis);
    for (CXGraphDataSerie& s : m_Data) s.m_pGraph = this;
    for (CXGraphAxis& a : m_XAxis) a.m_pGraph = this;
    for (CXGraphAxis& a : m_YAxis) a.m_pGraph = this;
    m_Measures.insert(m_Measures.end(), src.m_Measures.begin(), src.m_Measures.end());
    POSITION pos = src.m_Objects.GetHeadPosition();
    if (pos) src.m_Objects.GetNext(pos);
    while (pos) {
        CXGraphObject* p = static_cast<CXGraphObject*>(src.m_Objects.GetNext(pos));
        p->m_pGraph = this;
        m_Objects.AddTail(p);
    }
    src.m_Objects.RemoveAll();
    // The source list is emptied so no object sits in two lists, and src's own label is put back
    // as its head.
    src.m_Objects.AddHead(&src.m_CursorLabel);
    m_nArchiveContent = flags;
}

BOOL CXGraph::Save(const CString& strFileName, UINT nFlags)
{
    m_strArchiveError.Empty();
    // Zero flags would store no section, so no file is opened and the old one stays.
    if (nFlags == 0) return FALSE;
    m_pTracker = nullptr;
    m_pCurrentObject = nullptr;
    // Written to a temporary file that replaces the old one only when complete.
    CMirrorFile file;
    CFileException fe;
    if (!file.Open(strFileName, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, &fe)) {
        m_strArchiveError = fe.GetMessageText();
        return FALSE;
    }
    try {
        // The archive is closed before the file so its buffer is flushed into the file first.
        CArchive ar(&file, CArchive::store, 4096);
        Serialize(ar, nFlags);
        ar.Close();
        file.Close();
        return TRUE;
    } catch (CException* e) {
        m_strArchiveError = e->GetMessageText();
        e->Delete();
    }
    file.Abort();
    return FALSE;
}

BOOL CXGraph::Load(const CString& strFileName)
{
    m_strArchiveError.Empty();
    CFile file;
    CFileException fe;
    if (!file.Open(strFileName, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &fe)) {
        m_strArchiveError = fe.GetMessageText();
        return FALSE;
    }
    // Read into a chart of its own first: a damaged file leaves this chart as it was.
    CXGraph staged;
    try {
        CArchive ar(&file, CArchive::load, 4096);
        // Zero is enough here, because loading takes its sections from the file's own flags.
        staged.Serialize(ar, 0);
        ar.Close();
    } catch (CException* e) {
        m_strArchiveError = e->GetMessageText();
        if (m_strArchiveError.IsEmpty()) m_strArchiveError = L"The chart file is damaged.";
        e->Delete();
        file.Abort();
        return FALSE;
    }
    file.Close();
    // ResetAll comes first because measures and objects are appended to what the chart already
    // holds.
    ResetAll();
    TakeArchiveContent(staged);
    if (GetSafeHwnd()) Invalidate();
    return TRUE;
}
