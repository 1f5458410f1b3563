/*
 * Implements file access over a Win32 handle and three variants built on the same virtual
 * interface. CFile maps the library's open flags onto CreateFileW and turns each failing system
 * call into a thrown CFileException that carries the cause, the OS error and the file name.
 * CMemFile keeps its bytes in a vector with a position. CStdioFile reads and writes ANSI lines one
 * byte at a time through Read and Write. CMirrorFile, when asked to create and truncate, writes to
 * a temporary file beside the target and renames it over the target in Close, deleting it instead
 * in Abort or its destructor. m_strFileName names the file actually open, and m_bCloseOnDelete
 * records whether the destructor must close the handle.
 */
#include "cfile.h"
#include <cstring>
#include <cwctype>
#include <string>

CFile::CFile() : m_hFile(INVALID_HANDLE_VALUE), m_bCloseOnDelete(FALSE) {}

// Wraps a handle without owning it: m_bCloseOnDelete stays FALSE, so the destructor leaves the
// handle open.
CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}

CFile::CFile(LPCWSTR lpszFileName, UINT nOpenFlags) : CFile()
{
    // Open reports into a local exception, which is re-thrown as a heap one, so a failed
    // constructor throws rather than returning a closed file.
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile()
{
    // Only a handle that Open obtained, which sets the ownership flag, is closed here.
    if (m_hFile != INVALID_HANDLE_VALUE && m_bCloseOnDelete)
        ::CloseHandle(m_hFile);
}

BOOL CFile::Open(LPCWSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    m_strFileName = lpszFileName ? lpszFileName : L"";
    DWORD access = 0;
    // The low two bits select access; the value 3 falls into the default and opens for read and
    // write, like modeReadWrite.
    switch (nOpenFlags & 3) {
    case modeRead: access = GENERIC_READ; break;
    case modeWrite: access = GENERIC_WRITE; break;
    default: access = GENERIC_READ | GENERIC_WRITE; break;
    }
    DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    // The share bits (0x10 to 0x70) are checked; shareCompat, shareDenyNone and any other value
    // keep full read and write sharing.
    switch (nOpenFlags & 0x70) {
    case shareExclusive: share = 0; break;
    case shareDenyWrite: share = FILE_SHARE_READ; break;
    case shareDenyRead: share = FILE_SHARE_WRITE; break;
    default: break;
    }
    DWORD create = OPEN_EXISTING;
    // modeCreate alone truncates an existing file (CREATE_ALWAYS); with modeNoTruncate it opens or
    // creates (OPEN_ALWAYS); without modeCreate the file must already exist.
    if (nOpenFlags & modeCreate)
        create = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    DWORD attrs = FILE_ATTRIBUTE_NORMAL;
    if (nOpenFlags & osWriteThrough) attrs |= FILE_FLAG_WRITE_THROUGH;
    if (nOpenFlags & osSequentialScan) attrs |= FILE_FLAG_SEQUENTIAL_SCAN;
    HANDLE h = ::CreateFileW(m_strFileName, access, share, nullptr, create, attrs, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        if (pError) {
            // pError is written only on failure, with the OS code, its mapped cause and the name;
            // on success it is left as the caller passed it.
            DWORD err = ::GetLastError();
            pError->m_lOsError = (LONG)err;
            pError->m_cause = CFileException::OsErrorToException((LONG)err);
            pError->m_strFileName = m_strFileName;
        }
        return FALSE;
    }
    m_hFile = h;
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    // A zero-byte request returns without a system call.
    if (nCount == 0)
        return 0;
    DWORD got = 0;
    if (!::ReadFile(m_hFile, lpBuf, nCount, &got, nullptr))
        AfxThrowFileException(CFileException::OsErrorToException((LONG)::GetLastError()),
                              (LONG)::GetLastError(), m_strFileName);
    // Fewer bytes than requested, and 0 at the end of the file, are not errors; callers check the
    // count.
    return got;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    DWORD put = 0;
    if (!::WriteFile(m_hFile, lpBuf, nCount, &put, nullptr))
        AfxThrowFileException(CFileException::OsErrorToException((LONG)::GetLastError()),
                              (LONG)::GetLastError(), m_strFileName);
    // A write the system reports as successful but short is reported as a full disk.
    if (put != nCount)
        AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom)
{
    LARGE_INTEGER d, r;
    d.QuadPart = lOff;
    // nFrom is passed straight through as the move method; begin, current and end equal
    // FILE_BEGIN, FILE_CURRENT and FILE_END.
    if (!::SetFilePointerEx(m_hFile, d, &r, nFrom))
        AfxThrowFileException(CFileException::badSeek, (LONG)::GetLastError(), m_strFileName);
    return (ULONGLONG)r.QuadPart;
}

ULONGLONG CFile::GetPosition() const
{
    LARGE_INTEGER d, r;
    d.QuadPart = 0;
    // Moving by zero from the current point reads the position without changing it.
    if (!::SetFilePointerEx(m_hFile, d, &r, FILE_CURRENT))
        AfxThrowFileException(CFileException::badSeek, (LONG)::GetLastError(), m_strFileName);
    return (ULONGLONG)r.QuadPart;
}

ULONGLONG CFile::GetLength() const
{
    LARGE_INTEGER s;
    if (!::GetFileSizeEx(m_hFile, &s))
        AfxThrowFileException(CFileException::invalidFile, (LONG)::GetLastError(), m_strFileName);
    return (ULONGLONG)s.QuadPart;
}

void CFile::SetLength(ULONGLONG n)
{
    // SetEndOfFile cuts or extends the file at the file pointer, so the pointer is first moved to
    // n, and it stays there afterward.
    Seek((LONGLONG)n, begin);
    if (!::SetEndOfFile(m_hFile))
        AfxThrowFileException(CFileException::genericException, (LONG)::GetLastError(), m_strFileName);
}

void CFile::Flush()
{
    // A closed file has nothing to flush and does not throw.
    if (m_hFile != INVALID_HANDLE_VALUE && !::FlushFileBuffers(m_hFile))
        AfxThrowFileException(CFileException::genericException, (LONG)::GetLastError(), m_strFileName);
}

void CFile::Close()
{
    BOOL ok = TRUE;
    if (m_hFile != INVALID_HANDLE_VALUE)
        ok = ::CloseHandle(m_hFile);
    // Handle and ownership are reset before any throw, so the object counts as closed even when
    // CloseHandle fails, and the destructor will not close it again.
    m_hFile = INVALID_HANDLE_VALUE;
    m_bCloseOnDelete = FALSE;
    if (!ok)
        AfxThrowFileException(CFileException::diskFull, (LONG)::GetLastError(), m_strFileName);
}

void CFile::Abort()
{
    // Abort ignores a failed close and never throws, which lets cleanup paths call it.
    if (m_hFile != INVALID_HANDLE_VALUE)
        ::CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
    m_bCloseOnDelete = FALSE;
}

CString CFile::GetFileName() const
{
    CString p = GetFilePath();
    // Takes the later of either separator: "C:\\a/b.txt" gives i = 4 and "b.txt"; with no
    // separator i is -1 and the whole path is returned.
    int i = std::max(p.ReverseFind(L'\\'), p.ReverseFind(L'/'));
    return p.Mid(i + 1);
}

void PASCAL CFile::Remove(LPCWSTR name)
{
    if (!::DeleteFileW(name))
        AfxThrowFileException(CFileException::OsErrorToException((LONG)::GetLastError()),
                              (LONG)::GetLastError(), name);
}

void PASCAL CFile::Rename(LPCWSTR from, LPCWSTR to)
{
    if (!::MoveFileW(from, to))
        AfxThrowFileException(CFileException::OsErrorToException((LONG)::GetLastError()),
                              (LONG)::GetLastError(), from);
}

// ---- CMemFile ------------------------------------------------------------------------

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    // No bytes are available when the position is at or past the end, which Seek allows; with size
    // 10, m_pos 8 and nCount 5, only 2 bytes are copied.
    size_t n = std::min<size_t>(nCount, m_pos < m_data.size() ? m_data.size() - m_pos : 0);
    if (n)
        memcpy(lpBuf, m_data.data() + m_pos, n);
    m_pos += n;
    return (UINT)n;
}

void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    // Writing past the end grows the vector; resize zero-fills any gap between the old end and
    // m_pos.
    if (m_pos + nCount > m_data.size())
        m_data.resize(m_pos + nCount);
    if (nCount)
        memcpy(m_data.data() + m_pos, lpBuf, nCount);
    m_pos += nCount;
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom)
{
    // Any nFrom other than begin or current counts from the end.
    LONGLONG base = nFrom == begin ? 0 : nFrom == current ? (LONGLONG)m_pos : (LONGLONG)m_data.size();
    LONGLONG p = base + lOff;
    // Only a negative position throws; a position past the end is kept and grows the data on the
    // next Write.
    if (p < 0)
        AfxThrowFileException(CFileException::badSeek);
    m_pos = (size_t)p;
    return m_pos;
}

void CMemFile::SetLength(ULONGLONG n)
{
    m_data.resize((size_t)n);
    // The position is clamped so it never points past a shortened end.
    if (m_pos > m_data.size())
        m_pos = m_data.size();
}

// ---- CStdioFile ----------------------------------------------------------------------

BOOL CStdioFile::Open(LPCWSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    // Text mode unless typeBinary is set; both type bits are stripped so only opening flags reach
    // CFile::Open.
    m_bText = !(nOpenFlags & typeBinary);
    return CFile::Open(lpszFileName, nOpenFlags & ~(UINT)(typeText | typeBinary), pError);
}

void CStdioFile::WriteString(LPCWSTR lpsz)
{
    CString s(lpsz);
    if (m_bText)
        s.Replace(L"\n", L"\r\n");
    std::string a = s.ToAnsi();
    Write(a.data(), (UINT)a.size());
}

BOOL CStdioFile::ReadString(CString& rString)
{
    std::string line;
    char c;
    bool any = false;
    // Reads one byte per call; the '\n' ends the line and is consumed but not stored.
    while (Read(&c, 1) == 1) {
        any = true;
        if (c == '\n')
            break;
        line += c;
    }
    // FALSE only when not a single byte was read; a last line without '\n' still returns TRUE.
    if (!any)
        return FALSE;
    // Text mode drops one trailing '\r', so the bytes "ab\r\n" give "ab".
    if (m_bText && !line.empty() && line.back() == '\r')
        line.pop_back();
    rString = CString(line.c_str(), (int)line.size());
    return TRUE;
}

// ---- CMirrorFile ---------------------------------------------------------------------

CMirrorFile::~CMirrorFile()
{
    // A temporary still pending at destruction is deleted through Abort, and the target stays as
    // it was.
    if (!m_strMirrorTarget.IsEmpty())
        Abort();
}

BOOL CMirrorFile::Open(LPCWSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    m_strMirrorTarget.Empty();
    // Only create-and-truncate opens go through a temporary; reads and modeNoTruncate opens, which
    // must keep existing content, open the target itself with m_strMirrorTarget left empty.
    if (!(nOpenFlags & modeCreate) || (nOpenFlags & modeNoTruncate))
        return CFile::Open(lpszFileName, nOpenFlags, pError);
    // A temporary file in the target's folder, so the final rename stays on one volume. The
    // temporary files that saves of this target left behind when they were cut off (the
    // program killed, the machine off) go first; one that a save in progress still holds open
    // cannot be deleted and is skipped.
    CString target(lpszFileName);
    RemoveLeftoverTemporaries(target);
    // Takes the first free name among "x.doc.tmp~", "x.doc.1.tmp~", "x.doc.2.tmp~" and so on,
    // trying no further than 99.
    CString temp = target + L".tmp~";
    for (int i = 1; ::GetFileAttributesW(temp) != INVALID_FILE_ATTRIBUTES && i < 100; ++i)
        temp.Format(L"%s.%d.tmp~", (LPCWSTR)target, i);
    if (!CFile::Open(temp, nOpenFlags, pError)) {
        // The error names the target the caller asked for, not the temporary.
        if (pError)
            pError->m_strFileName = target;
        return FALSE;
    }
    // A non-empty m_strMirrorTarget marks a pending save, while m_strFileName holds the
    // temporary's path.
    m_strMirrorTarget = target;
    return TRUE;
}

// Temporary names of a target: "<target>.tmp~" and "<target>.<number>.tmp~". Nothing else is
// touched, so a file of another name is never mistaken for one of them.
bool CMirrorFile::IsTemporaryOf(LPCWSTR lpszTarget, LPCWSTR lpszName)
{
    // File names compare without regard to case, as the file system does.
    auto lower = [](std::wstring s) {
        for (wchar_t& c : s)
            c = (wchar_t)std::towlower(c);
        return s;
    };
    const std::wstring target = lower(lpszTarget), name = lower(lpszName);
    const std::wstring tail = L".tmp~";
    // The name must begin with the target, end in ".tmp~", and be long enough for both.
    if (name.size() < target.size() + tail.size() || name.compare(0, target.size(), target) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    const std::wstring middle = name.substr(target.size(), name.size() - target.size() - tail.size());
    // Exactly "<target>.tmp~".
    if (middle.empty())
        return true;
    // Otherwise the middle must be '.' followed by digits only: for target "a.doc", ".12" in
    // "a.doc.12.tmp~" passes, while ".x" and a lone "." fail.
    if (middle.size() < 2 || middle[0] != L'.')
        return false;
    for (size_t i = 1; i < middle.size(); ++i)
        if (middle[i] < L'0' || middle[i] > L'9')
            return false;
    return true;
}

void CMirrorFile::RemoveLeftoverTemporaries(const CString& target)
{
    CString folder = target;
    int slash = folder.ReverseFind(L'\\');
    int other = folder.ReverseFind(L'/');
    if (other > slash)
        slash = other;
    // The folder keeps its trailing separator, so folder + cFileName rebuilds a full path
    // comparable to the target; a bare target name gives an empty folder.
    folder = slash >= 0 ? folder.Left(slash + 1) : CString();
    WIN32_FIND_DATAW fd;
    // The wildcard matches more than the temporary names, and cFileName holds only the name part,
    // so each match is rebuilt into a path and checked by IsTemporaryOf.
    HANDLE h = ::FindFirstFileW(target + L".*tmp~", &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    std::vector<CString> leftovers;
    do {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        CString path = folder + fd.cFileName;
        if (IsTemporaryOf(target, path))
            leftovers.push_back(path);
    } while (::FindNextFileW(h, &fd));
    ::FindClose(h);
    // Deletion waits until the search is closed, so the folder does not change while it is being
    // listed; a failed delete, such as a temporary another save holds open, is ignored.
    for (const CString& path : leftovers)
        ::DeleteFileW(path);
}

void CMirrorFile::Close()
{
    if (m_strMirrorTarget.IsEmpty()) {
        CFile::Close();
        return;
    }
    // Both paths are copied because m_strMirrorTarget is emptied before they are needed.
    CString temp = m_strFileName, target = m_strMirrorTarget;
    try {
        // If flushing or closing throws, the temporary is deleted and the same exception is
        // re-thrown, so the target is never touched.
        Flush();
        CFile::Close();
    } catch (CFileException*) {
        // Cleared first so that a later Abort or the destructor does not try to delete again.
        m_strMirrorTarget.Empty();
        ::DeleteFileW(temp);
        throw;
    }
    m_strMirrorTarget.Empty();
    // MOVEFILE_REPLACE_EXISTING lets the temporary replace the old target, and
    // MOVEFILE_WRITE_THROUGH returns only once the move has reached the disk.
    if (!::MoveFileExW(temp, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // The error is saved before DeleteFileW can overwrite the last error.
        DWORD err = ::GetLastError();
        ::DeleteFileW(temp);
        AfxThrowFileException(CFileException::OsErrorToException((LONG)err), (LONG)err, target);
    }
    // After the rename the object names the target, for GetFilePath and for later error messages.
    m_strFileName = target;
}

void CMirrorFile::Abort()
{
    // The temporary's path is taken before CFile::Abort, and the target's name is then put back in
    // m_strFileName.
    CString temp = m_strFileName;
    CFile::Abort();
    if (!m_strMirrorTarget.IsEmpty()) {
        ::DeleteFileW(temp);
        m_strFileName = m_strMirrorTarget;
        m_strMirrorTarget.Empty();
    }
}
