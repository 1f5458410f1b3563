#include "bitmapex.h"
#include <cstring>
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
            std::vector<BYTE> bits(size);
            GetBitmapBits(size, bits.data());
            ar.Write(bits.data(), size);
        }
        return;
    }
    LONG type, width, height, widthBytes;
    WORD planes, bits;
    ar >> type >> width >> height >> widthBytes >> planes >> bits;
    // A damaged record must not make us allocate beyond what the archive holds, nor hand the
    // system rows shorter than the width and depth it will read.
    if (width < 0 || height < 0 || widthBytes < 0 || planes > 1 ||
        (long long)height * widthBytes > (long long)ar.BytesLeft())
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32 && !(width == 0 || height == 0))
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    // Rows of a device-dependent bitmap are padded to 16 bits.
    long long stride = ((long long)width * bits + 15) / 16 * 2;
    if (width > 0 && height > 0 && widthBytes < stride)
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    std::vector<BYTE> data((size_t)height * (size_t)widthBytes);
    if (!data.empty()) ar.EnsureRead(data.data(), (UINT)data.size());
    DeleteObject();
    if (width == 0 || height == 0) return;
    std::vector<BYTE> rows;
    if (widthBytes != stride) {
        rows.resize((size_t)(stride * height));
        for (long r = 0; r < height; ++r)
            std::memcpy(rows.data() + r * stride, data.data() + (size_t)r * widthBytes, (size_t)stride);
    }
    BITMAP bm = {};
    bm.bmType = 0;
    bm.bmWidth = width;
    bm.bmHeight = height;
    bm.bmWidthBytes = (LONG)stride;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = bits;
    bm.bmBits = rows.empty() ? data.data() : rows.data();
    (void)type;
    CreateBitmapIndirect(&bm);
}
