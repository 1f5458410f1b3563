/*
 * Turns each exception into text and shows or copies it, and throws the library's exceptions.
 * GetMessageText, overridden per class, is the one source of text: GetErrorMessage copies it into
 * a caller's buffer and ReportError shows it in a message box. The file and archive messages are
 * sentences built from a cause code and a stored file name, with "the file" standing in when no
 * name was kept. OsErrorToException maps Win32 error codes onto the file causes. Each AfxThrow
 * function allocates its exception with new and throws the pointer, so the handler that catches it
 * owns it and frees it with Delete().
 */
#include "cexception.h"

BOOL CException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    // The help context is cleared even when the buffer turns out to be unusable, so a caller never
    // reads a stale value.
    if (pnHelpContext)
        *pnHelpContext = 0;
    if (!lpszError || nMaxError == 0)
        return FALSE;
    CString s = GetMessageText();
    // lstrcpynW truncates to nMaxError - 1 characters and always ends with a NUL: a buffer of 5
    // receives "Out " from "Out of memory.".
    lstrcpynW(lpszError, s, (int)nMaxError);
    return TRUE;
}

int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp);

int CException::ReportError(UINT nType, UINT)
{
    CString s = GetMessageText();
    // An exception with no text, such as CUserException, shows no box and returns 0.
    if (s.IsEmpty())
        return 0;
    // Through the application's message box, so the caption and test hooks apply.
    return AfxMessageBox(s, nType, 0);
}

int CFileException::OsErrorToException(LONG e)
{
    // Several Win32 codes share one cause (ERROR_WRITE_PROTECT becomes accessDenied like
    // ERROR_ACCESS_DENIED), and any code not listed becomes genericException.
    switch (e) {
    case NO_ERROR: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND: case ERROR_INVALID_NAME: case ERROR_BAD_PATHNAME: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED: case ERROR_WRITE_PROTECT: return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case ERROR_CURRENT_DIRECTORY: return removeCurrentDir;
    case ERROR_NEGATIVE_SEEK: case ERROR_SEEK: return badSeek;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_LOCK_VIOLATION: return lockViolation;
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    default: return genericException;
    }
}

CString CFileException::GetMessageText() const
{
    // fileNotFound with no name gives "Cannot find the file."; causes without their own sentence,
    // such as tooManyOpenFiles or badSeek, take the generic one.
    CString name = m_strFileName.IsEmpty() ? CString(L"the file") : m_strFileName;
    switch (m_cause) {
    case fileNotFound: return L"Cannot find " + name + L".";
    case badPath: return L"The path of " + name + L" is not valid.";
    case accessDenied: return L"Access to " + name + L" was denied.";
    case sharingViolation: return name + L" is in use by another program.";
    case diskFull: return L"The disk is full while writing " + name + L".";
    case endOfFile: return L"Unexpected end of " + name + L".";
    default: return L"An error occurred while accessing " + name + L".";
    }
}

CString CArchiveException::GetReason() const
{
    // Words the reader supplied take precedence over the cause's own wording.
    if (!m_strReason.IsEmpty())
        return m_strReason;
    switch (m_cause) {
    case endOfFile: return L"ends too early";
    case badIndex: return L"holds a value out of range";
    case badSchema: return L"was written by an unknown version";
    case badClass: return L"holds an unknown object";
    // none, genericException, readOnly and writeOnly have no wording, so the message ends right
    // after the file name.
    default: return CString();
    }
}

CString CArchiveException::GetMessageText() const
{
    // These two causes describe using the archive in the wrong direction, not the file's content,
    // so they skip the file name and the format sentence.
    if (m_cause == readOnly)
        return L"Tried to write to an archive opened for loading.";
    if (m_cause == writeOnly)
        return L"Tried to read from an archive opened for storing.";
    CString name = m_strFileName.IsEmpty() ? CString(L"the file") : m_strFileName;
    CString reason = GetReason();
    // badSchema on "a.dat" gives "Unexpected file format: a.dat was written by an unknown
    // version."; with an empty reason it is "Unexpected file format: a.dat.".
    return L"Unexpected file format: " + name + (reason.IsEmpty() ? CString() : L" " + reason) + L".";
}

void AFXAPI AfxThrowMemoryException() { throw new CMemoryException; }
void AFXAPI AfxThrowUserException() { throw new CUserException; }
void AFXAPI AfxThrowNotSupportedException() { throw new CNotSupportedException; }
void AFXAPI AfxThrowNotSupportedException(const CString& strWhat) { throw new CNotSupportedException(strWhat); }
void AFXAPI AfxThrowFileException(int cause, LONG lOsError, LPCWSTR lpszFileName)
{
    throw new CFileException(cause, lOsError, lpszFileName);
}
void AFXAPI AfxThrowArchiveException(int cause, LPCWSTR lpszArchiveName)
{
    throw new CArchiveException(cause, lpszArchiveName);
}
void AFXAPI AfxThrowArchiveException(int cause, LPCWSTR lpszArchiveName, const CString& strReason)
{
    // The constructor takes no reason, so it is set afterward; GetReason then returns it in place
    // of the cause's wording.
    CArchiveException* e = new CArchiveException(cause, lpszArchiveName);
    e->m_strReason = strReason;
    throw e;
}
