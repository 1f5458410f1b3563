/*
 * Reads and writes the class library's binary archive through a byte buffer over a CFile. Loading
 * refills the buffer from the file and keeps a running count of unread file bytes, so lengths read
 * from the data can be checked before anything is allocated. Storing fills the buffer and hands it
 * to the file on Flush, Close or destruction. Integers are put and got byte by byte in
 * little-endian order, and strings, times and counts are layered on them. The object form gives
 * each class and object an index in one shared sequence, starting at 1, in the same order on
 * writing and reading, so a repeat can be written as its index.
 */
#include "carchive.h"
#include <cstring>

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void*)
    : m_pFile(pFile), m_nMode(nMode)
{
    // The buffer is never smaller than 128 bytes, whatever size is asked for.
    m_buf.resize((size_t)std::max(nBufSize, 128));
    if (pFile)
        m_strFileName = pFile->GetFilePath();
}

CArchive::~CArchive()
{
    // Storing archives flush what is still buffered on destruction unless Close already ran or the
    // mode holds bNoFlushOnDelete. A failing write is caught and deleted here, so no exception
    // leaves the destructor.
    if (!m_bClosed && m_pFile && IsStoring() && !(m_nMode & bNoFlushOnDelete)) {
        try {
            Flush();
        } catch (CException* e) {
            e->Delete();
        }
    }
}

void CArchive::ThrowEnd() const
{
    AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
}

ULONGLONG CArchive::BytesLeft() const
{
    // The file's length and position are asked only on the first call. After that ReadFromFile
    // keeps m_fileLeft current.
    if (!m_bFileLeftKnown) {
        m_fileLeft = 0;
        if (m_pFile) {
            ULONGLONG len = m_pFile->GetLength(), pos = m_pFile->GetPosition();
            m_fileLeft = len > pos ? len - pos : 0;
        }
        m_bFileLeftKnown = true;
    }
    // Example: 10 bytes still buffered and a file of 100 bytes read up to position 60 give 10 + 40
    // = 50.
    return (m_bufLen - m_bufPos) + m_fileLeft;
}

UINT CArchive::ReadFromFile(void* p, UINT n)
{
    UINT got = m_pFile ? m_pFile->Read(p, n) : 0;
    // A short read never drives the count below zero.
    if (m_bFileLeftKnown)
        m_fileLeft = got < m_fileLeft ? m_fileLeft - got : 0;
    return got;
}

void CArchive::FillBuffer(UINT nNeeded)
{
    // Keep the unread tail, then read as much as fits.
    size_t have = m_bufLen - m_bufPos;
    if (have)
        memmove(m_buf.data(), m_buf.data() + m_bufPos, have);
    m_bufPos = 0;
    m_bufLen = have;
    // The buffer grows when the caller needs more bytes than it can hold, so the loop below can
    // reach nNeeded.
    if (m_buf.size() < nNeeded)
        m_buf.resize(nNeeded);
    while (m_bufLen < nNeeded) {
        // Each pass asks for the whole free space, not just the missing bytes. The loop stops at
        // the end of the file even if fewer than nNeeded bytes arrived.
        UINT got = ReadFromFile(m_buf.data() + m_bufLen, (UINT)(m_buf.size() - m_bufLen));
        if (got == 0)
            break;
        m_bufLen += got;
    }
}

void CArchive::EnsureRead(void* lpBuf, UINT n)
{
    // Read returns fewer bytes only at the end of the data, so a short count means the archive
    // ended early.
    if (Read(lpBuf, n) != n)
        ThrowEnd();
}

UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    if (!IsLoading())
        AfxThrowArchiveException(CArchiveException::writeOnly, m_strFileName);
    BYTE* out = static_cast<BYTE*>(lpBuf);
    UINT done = 0;
    while (done < nMax) {
        if (m_bufPos == m_bufLen) {
            // With the buffer empty and at least a buffer's worth still wanted, the bytes are read
            // straight into the caller's memory. With a 4096-byte buffer, a 10000-byte read goes
            // to the file directly, while a 10-byte read refills the buffer.
            if (nMax - done >= m_buf.size()) {
                // Large reads go straight to the file.
                UINT got = ReadFromFile(out + done, nMax - done);
                if (got == 0)
                    break;
                done += got;
                continue;
            }
            FillBuffer(1);
            // An empty buffer after a refill means the file has ended, and the bytes copied so far
            // are returned.
            if (m_bufLen == 0)
                break;
        }
        size_t n = std::min<size_t>(nMax - done, m_bufLen - m_bufPos);
        memcpy(out + done, m_buf.data() + m_bufPos, n);
        m_bufPos += n;
        done += (UINT)n;
    }
    return done;
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    if (!IsStoring())
        AfxThrowArchiveException(CArchiveException::readOnly, m_strFileName);
    const BYTE* in = static_cast<const BYTE*>(lpBuf);
    while (nMax) {
        // On storing, m_bufPos counts the bytes held. A full buffer is passed to the file before
        // more bytes are copied in.
        if (m_bufPos == m_buf.size())
            Flush();
        size_t n = std::min<size_t>(nMax, m_buf.size() - m_bufPos);
        memcpy(m_buf.data() + m_bufPos, in, n);
        m_bufPos += n;
        in += n;
        nMax -= (UINT)n;
    }
}

void CArchive::Flush()
{
    if (IsStoring() && m_bufPos && m_pFile) {
        size_t n = m_bufPos;
        // The count is cleared before the file write. If that write throws, a later Flush from the
        // destructor finds nothing to resend.
        m_bufPos = 0;
        m_pFile->Write(m_buf.data(), (UINT)n);
    }
}

void CArchive::Close()
{
    if (IsStoring())
        Flush();
    m_bClosed = true;
}

void CArchive::Abort()
{
    // Buffered bytes are dropped and the archive is marked closed, so the destructor writes
    // nothing.
    m_bufPos = m_bufLen = 0;
    m_bClosed = true;
}

template <typename T>
static void PutLE(CArchive& ar, T v)
{
    BYTE b[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i)
        b[i] = (BYTE)((uint64_t)v >> (8 * i));
    ar.Write(b, sizeof(T));
}

template <typename T>
static T GetLE(CArchive& ar)
{
    BYTE b[sizeof(T)];
    ar.EnsureRead(b, sizeof(T));
    uint64_t v = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        v |= (uint64_t)b[i] << (8 * i);
    return (T)v;
}

CArchive& CArchive::operator<<(BYTE b) { Write(&b, 1); return *this; }
CArchive& CArchive::operator<<(WORD w) { PutLE<WORD>(*this, w); return *this; }
CArchive& CArchive::operator<<(DWORD dw) { PutLE<DWORD>(*this, dw); return *this; }
CArchive& CArchive::operator<<(ULONGLONG u) { PutLE<ULONGLONG>(*this, u); return *this; }

CArchive& CArchive::operator<<(float f)
{
    DWORD d;
    // The float's bits are copied unchanged and stored as a little-endian DWORD. Reading reverses
    // the same copy.
    memcpy(&d, &f, 4);
    return *this << d;
}

CArchive& CArchive::operator<<(double v)
{
    ULONGLONG u;
    memcpy(&u, &v, 8);
    return *this << u;
}

CArchive& CArchive::operator>>(BYTE& b) { b = GetLE<BYTE>(*this); return *this; }
CArchive& CArchive::operator>>(WORD& w) { w = GetLE<WORD>(*this); return *this; }
CArchive& CArchive::operator>>(DWORD& dw) { dw = GetLE<DWORD>(*this); return *this; }
CArchive& CArchive::operator>>(ULONGLONG& u) { u = GetLE<ULONGLONG>(*this); return *this; }

CArchive& CArchive::operator>>(float& f)
{
    DWORD d = GetLE<DWORD>(*this);
    memcpy(&f, &d, 4);
    return *this;
}

CArchive& CArchive::operator>>(double& v)
{
    ULONGLONG u = GetLE<ULONGLONG>(*this);
    memcpy(&v, &u, 8);
    return *this;
}

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// On a little-endian host the in-memory form of doubles and UTF-16 units equals the archive's
// form, so whole arrays can be moved as one block.
static const bool kLittleEndian = true;
#else
static const bool kLittleEndian = false;
#endif

// Blocks of at most this many bytes per call, so that a count never overflows a UINT.
static const size_t kMaxBlock = (size_t)1 << 30;

void CArchive::EnsureReadBlocks(void* p, size_t n)
{
    BYTE* out = static_cast<BYTE*>(p);
    while (n > 0) {
        // Example: 3 GiB in one call becomes three calls of 1 GiB each.
        const UINT block = (UINT)std::min(n, kMaxBlock);
        EnsureRead(out, block);
        out += block;
        n -= block;
    }
}

void CArchive::WriteBlocks(const void* p, size_t n)
{
    const BYTE* in = static_cast<const BYTE*>(p);
    while (n > 0) {
        const UINT block = (UINT)std::min(n, kMaxBlock);
        Write(in, block);
        in += block;
        n -= block;
    }
}

void CArchive::ReadDoubles(double* p, size_t n)
{
    if (kLittleEndian) {
        EnsureReadBlocks(p, n * sizeof(double));
        return;
    }
    // On other hosts each double goes through the byte-order operators, which give the same bytes.
    for (size_t i = 0; i < n; ++i)
        *this >> p[i];
}

void CArchive::WriteDoubles(const double* p, size_t n)
{
    if (kLittleEndian) {
        WriteBlocks(p, n * sizeof(double));
        return;
    }
    for (size_t i = 0; i < n; ++i)
        *this << p[i];
}

CArchive& CArchive::operator<<(const CString& s)
{
    // Unicode marker, then the length in its shortest form.
    *this << (BYTE)0xFF << (WORD)0xFFFE;
    DWORD n = (DWORD)s.GetLength();
    // Examples: 10 characters give the single byte 0A. 300 give FF then WORD 300. 70000 give FF,
    // FFFF, then DWORD 70000. FF and FFFE themselves take the longer form because they are escape
    // values.
    if (n < 0xFF) {
        *this << (BYTE)n;
    } else if (n < 0xFFFE) {
        *this << (BYTE)0xFF << (WORD)n;
    } else {
        *this << (BYTE)0xFF << (WORD)0xFFFF << n;
    }
    // GetString's buffer can be written as UTF-16 units only because wchar_t is two bytes.
    static_assert(sizeof(wchar_t) == sizeof(WORD), "UTF-16 text");
    if (kLittleEndian)
        WriteBlocks(s.GetString(), (size_t)n * sizeof(WORD));
    else
        for (DWORD i = 0; i < n; ++i)
            *this << (WORD)s.GetAt((int)i);
    return *this;
}

DWORD CArchive::ReadStringLength(bool& bUnicode)
{
    // FF FE FF marks a string of UTF-16 units; the length follows the marker. Read in a loop
    // that takes the marker once: a second marker is a damaged archive.
    auto length = [&](DWORD n) {
        // In a UTF-16-only format, an 8-bit length means damage and is refused as badIndex.
        if (!bUnicode && m_bUnicodeStringsOnly)
            AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName,
                                     L"holds a damaged text");
        return n;
    };
    for (int markers = 0;; ++markers) {
        BYTE b;
        *this >> b;
        // A first byte below FF is the whole length.
        if (b < 0xFF)
            return length(b);
        WORD w;
        *this >> w;
        // WORD FFFE after FF is the Unicode marker. It is taken once, and a second one throws
        // badIndex.
        if (w == 0xFFFE) {
            if (markers > 0)
                AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
            bUnicode = true;
            continue;
        }
        // The escape chain FF, FFFF, then FFFFFFFF widens the length from 8 to 16 to 32 bits.
        if (w < 0xFFFF)
            return length(w);
        DWORD d;
        *this >> d;
        if (d < 0xFFFFFFFF)
            return length(d);
        // A 64-bit length: no string of this program is that long.
        AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
    }
}

CArchive& CArchive::operator>>(CString& s)
{
    bool bUnicode = false;
    DWORD n = ReadStringLength(bUnicode);
    ULONGLONG need = (ULONGLONG)n * (bUnicode ? 2 : 1);
    // A length larger than the bytes left fails as endOfFile before the string is allocated. A
    // claimed 1,000,000 UTF-16 units with 50 bytes left throws rather than allocating 2 MB.
    if (need > BytesLeft())
        ThrowEnd();
    if (bUnicode) {
        std::wstring w((size_t)n, L'\0');
        if (kLittleEndian) {
            if (n)
                EnsureReadBlocks(&w[0], (size_t)n * sizeof(WORD));
        } else {
            for (DWORD i = 0; i < n; ++i) {
                WORD u;
                *this >> u;
                w[i] = (wchar_t)u;
            }
        }
        s = CString(w);
    } else {
        std::string a((size_t)n, '\0');
        if (n)
            EnsureRead(&a[0], n);
        // Strings without the marker are read as n single bytes and handed to CString's char
        // constructor.
        s = CString(a.c_str(), (int)a.size());
    }
    return *this;
}

// This marker tells a 64-bit time apart from a bare 32-bit one.
static const DWORD kTime64Marker = 0x8000000A;

CArchive& CArchive::operator<<(const CTime& t)
{
    return *this << kTime64Marker << (ULONGLONG)t.GetTime();
}

CArchive& CArchive::operator>>(CTime& t)
{
    DWORD first;
    *this >> first;
    if (first == kTime64Marker) {
        ULONGLONG v;
        *this >> v;
        t = CTime((__time64_t)v);
    } else {
        // Without the marker, the DWORD is sign-extended through LONG, so FFFFFFFF reads as -1.
        t = CTime((__time64_t)(LONG)first);   // older 32-bit time
    }
    return *this;
}

CArchive& CArchive::operator<<(const CTimeSpan& t)
{
    return *this << kTime64Marker << (ULONGLONG)t.GetTimeSpan();
}

CArchive& CArchive::operator>>(CTimeSpan& t)
{
    DWORD first;
    *this >> first;
    if (first == kTime64Marker) {
        ULONGLONG v;
        *this >> v;
        t = CTimeSpan((__time64_t)v);
    } else {
        t = CTimeSpan((__time64_t)(LONG)first);
    }
    return *this;
}

CArchive& CArchive::operator<<(const COleDateTime& d)
{
    // The status goes out as a LONG, followed by the date as a double.
    return *this << (LONG)d.m_status << d.m_dt;
}

CArchive& CArchive::operator>>(COleDateTime& d)
{
    LONG st;
    *this >> st >> d.m_dt;
    d.m_status = (COleDateTime::DateTimeStatus)st;
    return *this;
}

DWORD_PTR CArchive::ReadCount()
{
    WORD w;
    *this >> w;
    // Example: 70000 is stored as FFFF then DWORD 70000. A count of exactly FFFF also uses this
    // longer form, so the escape is never mistaken for a value.
    if (w != 0xFFFF)
        return w;
    DWORD d;
    *this >> d;
    return d;
}

void CArchive::WriteCount(DWORD_PTR n)
{
    if (n < 0xFFFF) {
        *this << (WORD)n;
    } else {
        *this << (WORD)0xFFFF << (DWORD)n;
    }
}

void CArchive::WriteString(LPCWSTR lpsz)
{
    // The text is converted to ANSI and written as is. No line end is added here, so callers
    // supply it.
    std::string a = CString(lpsz).ToAnsi();
    Write(a.data(), (UINT)a.size());
}

BOOL CArchive::ReadString(CString& rString)
{
    std::string line;
    BYTE c;
    bool any = false;
    // Bytes are read one at a time up to and including '\n'. The end of the data also ends the
    // line.
    while (Read(&c, 1) == 1) {
        any = true;
        if (c == '\n')
            break;
        line += (char)c;
    }
    // FALSE means no byte was left at all. An empty line still returns TRUE with an empty string.
    if (!any)
        return FALSE;
    // A trailing '\r' is removed, so "\r\n" and "\n" endings read the same.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    rString = CString(line.c_str(), (int)line.size());
    return TRUE;
}

// ---- object form ---------------------------------------------------------------------------

namespace {
// Tags: 0 is null. FFFF introduces a new class. The 8000 bit in a WORD, or the 80000000 bit after
// the 7FFF escape, marks a class reference rather than an object.
const WORD wNullTag = 0;
const WORD wNewClassTag = 0xFFFF;
const WORD wClassTag = 0x8000;
const DWORD dwBigClassTag = 0x80000000;
const WORD wBigObjectTag = 0x7FFF;
const DWORD nMaxMapCount = 0x3FFFFFFE;
} // namespace

void CArchive::WriteClass(const CRuntimeClass* pClassRef)
{
    // A null class, or one whose schema is 0xFFFF, is refused as badClass.
    if (!pClassRef || pClassRef->m_wSchema == 0xFFFF)
        AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    auto it = m_storeMap.find(pClassRef);
    if (it != m_storeMap.end()) {
        DWORD index = it->second;
        // Example: class index 5 is written as WORD 0x8005. Index 0x9000 is written as 7FFF
        // followed by DWORD 0x80009000.
        if (index < wBigObjectTag) {
            *this << (WORD)(wClassTag | index);
        } else {
            *this << wBigObjectTag << (DWORD)(dwBigClassTag | index);
        }
        return;
    }
    *this << wNewClassTag;
    // The class is given its index only after Store, and this order matches ReadClass, which
    // appends it after Load.
    pClassRef->Store(*this);
    if (m_nMapCount >= nMaxMapCount) AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
    m_storeMap[pClassRef] = m_nMapCount++;
}

void CArchive::WriteObject(const CObject* pOb)
{
    if (!pOb) {
        *this << wNullTag;
        return;
    }
    auto it = m_storeMap.find(pOb);
    if (it != m_storeMap.end()) {
        DWORD index = it->second;
        // A repeated object is written as its bare index, with no class bit.
        if (index < wBigObjectTag) *this << (WORD)index;
        else *this << wBigObjectTag << index;
        return;
    }
    WriteClass(pOb->GetRuntimeClass());
    if (m_nMapCount >= nMaxMapCount) AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
    // The object is registered before Serialize. A reference back to itself inside Serialize then
    // writes its index instead of recursing.
    m_storeMap[pOb] = m_nMapCount++;
    const_cast<CObject*>(pOb)->Serialize(*this);
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag)
{
    // Slot 0 is set up lazily as the null object, so indices read match those written from
    // m_nMapCount = 1.
    if (m_loadArray.empty()) {
        m_loadArray.push_back(nullptr);
        m_loadIsClass.push_back(false);
    }
    WORD wTag;
    *this >> wTag;
    DWORD obTag;
    // For a short tag the class bit moves from 0x8000 to 0x80000000. WORD 0x8003 becomes
    // 0x80000003 (class index 3), and WORD 0x0004 stays object index 4.
    if (wTag == wBigObjectTag) *this >> obTag;
    else obTag = ((DWORD)(wTag & wClassTag) << 16) | (wTag & ~wClassTag);

    if (!(obTag & dwBigClassTag)) {
        // An object reference, not a class.
        if (pObTag) *pObTag = obTag;
        return nullptr;
    }
    CRuntimeClass* pClass;
    UINT schema;
    if (wTag == wNewClassTag) {
        pClass = CRuntimeClass::Load(*this, &schema);
        if (!pClass) AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
        // A stored schema other than the class's current one is refused rather than read.
        if (pClass->m_wSchema != schema) AfxThrowArchiveException(CArchiveException::badSchema, m_strFileName);
        if (m_loadArray.size() >= nMaxMapCount) AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
        m_loadArray.push_back(pClass);
        m_loadIsClass.push_back(true);
    } else {
        DWORD index = obTag & ~dwBigClassTag;
        // A class reference must point back to an earlier class slot, never to 0 or to an object.
        if (index == 0 || index >= m_loadArray.size() || !m_loadIsClass[index])
            AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
        pClass = static_cast<CRuntimeClass*>(m_loadArray[index]);
        schema = pClass->m_wSchema;
    }
    if (pClassRefRequested && !pClass->IsDerivedFrom(pClassRefRequested))
        AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    if (pSchema) *pSchema = schema;
    // The schema is kept on the archive as well, so Serialize code can look it up.
    m_nObjectSchema = schema;
    return pClass;
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested)
{
    UINT schema = 0;
    DWORD obTag = 0;
    CRuntimeClass* pClass = ReadClass(pClassRefRequested, &schema, &obTag);
    if (!pClass) {
        if (obTag == 0) return nullptr;
        // An object reference must point back to an earlier object slot that is still filled.
        // Slots emptied after a failed load also fail here.
        if (obTag >= m_loadArray.size() || m_loadIsClass[obTag] || !m_loadArray[obTag])
            AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
        CObject* pOb = static_cast<CObject*>(m_loadArray[obTag]);
        if (pClassRefRequested && !pOb->IsKindOf(pClassRefRequested))
            AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
        return pOb;
    }
    CObject* pOb = pClass->CreateObject();
    if (!pOb) AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    size_t index = m_loadArray.size();
    // The slot is taken before Serialize, in the same order WriteObject registers objects. Nested
    // objects then get the indices the writer gave them.
    m_loadArray.push_back(pOb);
    m_loadIsClass.push_back(false);
    try {
        pOb->Serialize(*this);
    } catch (...) {
        // The half-read object goes; later references to it are bad indices.
        m_loadArray[index] = nullptr;
        delete pOb;
        throw;
    }
    return pOb;
}

BOOL AfxStoreArchiveFile(LPCWSTR lpszPath, const std::function<void(CArchive&)>& write,
                         CString* pstrError)
{
    CMirrorFile file;
    CFileException fe;
    if (!file.Open(lpszPath, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, &fe)) {
        if (pstrError)
            *pstrError = fe.GetMessageText();
        return FALSE;
    }
    try {
        CArchive ar(&file, CArchive::store);
        ar.m_strFileName = lpszPath;
        write(ar);
        // Closing the archive first flushes its buffer into the file, and only then is the file
        // closed.
        ar.Close();
        file.Close();
    } catch (CException* e) {
        // The archive was destroyed on leaving the try block. Any flush error there was swallowed
        // in its destructor.
        if (pstrError)
            *pstrError = e->GetMessageText();
        e->Delete();
        // The file is aborted, not closed, after any failure.
        file.Abort();
        return FALSE;
    }
    return TRUE;
}
