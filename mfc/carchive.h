// CArchive: the class library's binary archive. Integers and doubles little-endian, strings
// as FF FE FF + UTF-16 length (1, 3 or 7 bytes) + UTF-16LE units, times as 0x8000000A +
// 64-bit seconds since 1970 UTC. Reading past the end of the data, or a length larger than
// what is left, raises CArchiveException (endOfFile) before anything is allocated.
#pragma once
#include "cfile.h"
#include "ctime.h"
#include "coledatetime.h"
#include <functional>
#include <unordered_map>

class CDocument;

class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    CFile* GetFile() const { return m_pFile; }

    UINT Read(void* lpBuf, UINT nMax);           // may return fewer bytes at the end
    void Write(const void* lpBuf, UINT nMax);
    void EnsureRead(void* lpBuf, UINT n);        // exactly n bytes or endOfFile
    void Flush();
    void Close();
    void Abort();

    // Bytes that can still be read (buffered plus the rest of the file). The file's length and
    // position are asked once; reads through the archive keep the count from then on, so a
    // reader may check every length against it at no cost.
    ULONGLONG BytesLeft() const;

    // n doubles as n consecutive 8-byte little-endian values, exactly as n single values are
    // stored, moved as one block. Reading fewer than n values raises endOfFile.
    void ReadDoubles(double* p, size_t n);
    void WriteDoubles(const double* p, size_t n);

    CArchive& operator<<(BYTE b);
    CArchive& operator<<(char ch) { return *this << (BYTE)ch; }
    CArchive& operator<<(WORD w);
    CArchive& operator<<(short s) { return *this << (WORD)s; }
    CArchive& operator<<(wchar_t ch) { return *this << (WORD)ch; }
    CArchive& operator<<(LONG l) { return *this << (DWORD)l; }
    CArchive& operator<<(DWORD dw);
    CArchive& operator<<(int i) { return *this << (DWORD)i; }
    CArchive& operator<<(unsigned int u) { return *this << (DWORD)u; }
    CArchive& operator<<(LONGLONG ll) { return *this << (ULONGLONG)ll; }
    CArchive& operator<<(ULONGLONG ull);
    CArchive& operator<<(float f);
    CArchive& operator<<(double d);
    CArchive& operator<<(bool b) { return *this << (BYTE)(b ? 1 : 0); }
    CArchive& operator<<(const CString& s);
    CArchive& operator<<(LPCWSTR psz) { return *this << CString(psz); }
    CArchive& operator<<(const CTime& t);
    CArchive& operator<<(const CTimeSpan& t);
    CArchive& operator<<(const COleDateTime& d);

    CArchive& operator>>(BYTE& b);
    CArchive& operator>>(char& ch) { BYTE b; *this >> b; ch = (char)b; return *this; }
    CArchive& operator>>(WORD& w);
    CArchive& operator>>(short& s) { WORD w; *this >> w; s = (short)w; return *this; }
    CArchive& operator>>(wchar_t& ch) { WORD w; *this >> w; ch = (wchar_t)w; return *this; }
    CArchive& operator>>(LONG& l) { DWORD d; *this >> d; l = (LONG)d; return *this; }
    CArchive& operator>>(DWORD& dw);
    CArchive& operator>>(int& i) { DWORD d; *this >> d; i = (int)d; return *this; }
    CArchive& operator>>(unsigned int& u) { DWORD d; *this >> d; u = d; return *this; }
    CArchive& operator>>(LONGLONG& ll) { ULONGLONG u; *this >> u; ll = (LONGLONG)u; return *this; }
    CArchive& operator>>(ULONGLONG& ull);
    CArchive& operator>>(float& f);
    CArchive& operator>>(double& d);
    CArchive& operator>>(bool& b) { BYTE v; *this >> v; b = v != 0; return *this; }
    CArchive& operator>>(CString& s);
    CArchive& operator>>(CTime& t);
    CArchive& operator>>(CTimeSpan& t);
    CArchive& operator>>(COleDateTime& d);

    // The class library's counts of arrays: 16-bit, or FFFF then 32-bit.
    DWORD_PTR ReadCount();
    void WriteCount(DWORD_PTR dwCount);

    // The class library's object form: a class reference (0xFFFF, schema, name length, name
    // the first time a class occurs, 0x8000 | its index afterwards) followed by the object's
    // own record; an object written twice is written the second time as its index, a null
    // pointer as 0. Reading creates the object from the class registered under the name.
    // Unknown classes, classes not derived from the one requested and a stored schema other
    // than the class's own raise CArchiveException (badClass, badSchema); references to
    // indices not yet read raise badIndex.
    void WriteObject(const CObject* pOb);
    CObject* ReadObject(const CRuntimeClass* pClassRefRequested);
    void WriteClass(const CRuntimeClass* pClassRef);
    CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                             DWORD* pObTag = nullptr);

    // A line of ANSI text ended by "\r\n" (as the class library's WriteString/ReadString).
    void WriteString(LPCWSTR lpsz);
    BOOL ReadString(CString& rString);

    CDocument* m_pDocument = nullptr;
    UINT m_nObjectSchema = (UINT)-1;
    CString m_strFileName;
    // Loading a format whose writer only ever writes UTF-16 strings (FF FE FF and a length):
    // a string of 8-bit characters in it is damage, refused with the archive's exception,
    // rather than a length that swallows the bytes of the fields after it.
    BOOL m_bUnicodeStringsOnly = FALSE;

private:
    void FillBuffer(UINT nNeeded);
    UINT ReadFromFile(void* p, UINT n);   // every read of the file passes here
    void EnsureReadBlocks(void* p, size_t n);
    void WriteBlocks(const void* p, size_t n);
    [[noreturn]] void ThrowEnd() const;
    DWORD ReadStringLength(bool& bUnicode);

    CFile* m_pFile;
    UINT m_nMode;
    std::vector<BYTE> m_buf;
    size_t m_bufPos = 0;   // loading: next byte to hand out; storing: bytes held
    size_t m_bufLen = 0;   // loading: bytes in the buffer
    bool m_bClosed = false;
    mutable bool m_bFileLeftKnown = false;   // loading: m_fileLeft holds the unread file bytes
    mutable ULONGLONG m_fileLeft = 0;

    // Object form: classes and objects met so far, by index (index 0 is the null object).
    std::unordered_map<const void*, DWORD> m_storeMap;
    std::vector<void*> m_loadArray;
    std::vector<bool> m_loadIsClass;
    DWORD m_nMapCount = 1;
};

inline CArchive& operator<<(CArchive& ar, const CObject* pOb)
{
    ar.WriteObject(pOb);
    return ar;
}

inline CArchive& operator>>(CArchive& ar, CObject*& pOb)
{
    pOb = ar.ReadObject(nullptr);
    return ar;
}

// Writes a whole archive file the safe way: into a temporary file beside the target, renamed
// over it only when every byte is written. On failure the old file is left as it was, the
// reason goes to *pstrError (when given) and the result is FALSE.
BOOL AfxStoreArchiveFile(LPCWSTR lpszPath, const std::function<void(CArchive&)>& write,
                         CString* pstrError = nullptr);
