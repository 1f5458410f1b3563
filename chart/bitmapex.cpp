/*
 * Writes a bitmap to an archive as its BITMAP header fields followed by its raw pixel rows, and
 * rebuilds it from such a record on loading. The header is written even for an empty or missing
 * bitmap, with zero sizes and no pixel data after it.
 */
#include "bitmapex.h"
#include <vector>

IMPLEMENT_SERIAL(CBitmapEx, CBitmap, 1)

void CBitmapEx::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        BITMAP bm = {};
        if (GetSafeHandle()) GetBitmap(&bm);
        ar << (LONG)bm.bmType << (LONG)bm.bmWidth << (LONG)bm.bmHeight << (LONG)bm.bmWidthBytes
           << (WORD)bm.bmPlanes << (WORD)bm.bmBitsPixel;
        DWORD size = (DWORD)bm.bmHeight * (DWORD)bm.bmWidthBytes;
        if (size == 0) return;
        if (bm.bmBits) {
            ar.Write(bm.bmBits, size);
        } else {
            // A bitmap with no bits pointer has its pixels copied out into a buffer first.
            std::vector<BYTE> bits(size);
            GetBitmapBits(size, bits.data());
            ar.Write(bits.data(), size);
        }
        return;
    }
    LONG type, width, height, widthBytes;
    WORD planes, bits;
    ar >> type >> width >> height >> widthBytes >> planes >> bits;
    // A damaged record must not make us allocate or read without bound.
    if (width < 0 || height < 0 || widthBytes < 0 || (long long)height * widthBytes > 256LL * 1024 * 1024)
        AfxThrowArchiveException(CArchiveException::badIndex);
    // A zero size is accepted and builds a bitmap with no bits, matching a record stored with no
    // pixel data.
    std::vector<BYTE> data((size_t)height * (size_t)widthBytes);
    if (!data.empty()) ar.EnsureRead(data.data(), (UINT)data.size());
    DeleteObject();
    BITMAP bm = {};
    bm.bmType = type;
    bm.bmWidth = width;
    bm.bmHeight = height;
    bm.bmWidthBytes = widthBytes;
    bm.bmPlanes = planes;
    bm.bmBitsPixel = bits;
    bm.bmBits = data.empty() ? nullptr : data.data();
    CreateBitmapIndirect(&bm);
}
