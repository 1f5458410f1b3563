// The class library's exceptions: thrown by pointer, deleted by the handler with Delete().
#pragma once
#include "cobject.h"
#include "cstring.h"

class CException : public CObject {
public:
    CException() = default;
    virtual BOOL GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const;
    virtual CString GetMessageText() const { return L"An unknown error occurred."; }
    virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0);
    void Delete() { delete this; }
};

class CMemoryException : public CException {
public:
    CString GetMessageText() const override { return L"Out of memory."; }
};

class CUserException : public CException {
public:
    CString GetMessageText() const override { return CString(); }
};

class CNotSupportedException : public CException {
public:
    CNotSupportedException() = default;
    // What was attempted, in words that follow the standard text (the dialog and the control
    // that its data exchange could not find or attach).
    explicit CNotSupportedException(const CString& strWhat) : m_strWhat(strWhat) {}
    CString GetMessageText() const override
    {
        const CString text = L"An unsupported operation was attempted.";
        return m_strWhat.IsEmpty() ? text : text + L"\n\n" + m_strWhat;
    }
    CString m_strWhat;
};

class CFileException : public CException {
public:
    enum {
        none, genericException, fileNotFound, badPath, tooManyOpenFiles, accessDenied,
        invalidFile, removeCurrentDir, directoryFull, badSeek, hardIO, sharingViolation,
        lockViolation, diskFull, endOfFile
    };
    CFileException(int cause = none, LONG lOsError = -1, LPCWSTR lpszFileName = nullptr)
        : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszFileName ? lpszFileName : L"") {}
    static int OsErrorToException(LONG lOsError);
    CString GetMessageText() const override;

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

class CArchiveException : public CException {
public:
    enum { none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };
    CArchiveException(int cause = none, LPCWSTR lpszArchiveName = nullptr)
        : m_cause(cause), m_strFileName(lpszArchiveName ? lpszArchiveName : L"") {}
    CString GetMessageText() const override;
    // What is wrong with the file, as words that follow its name ("ends too early"): the
    // reader's own words when it gave some (m_strReason), else those of the cause; empty
    // when the cause says nothing more than that the layout is not the expected one.
    CString GetReason() const;

    int m_cause;
    CString m_strFileName;
    CString m_strReason;
};

[[noreturn]] void AFXAPI AfxThrowMemoryException();
[[noreturn]] void AFXAPI AfxThrowUserException();
[[noreturn]] void AFXAPI AfxThrowNotSupportedException();
[[noreturn]] void AFXAPI AfxThrowNotSupportedException(const CString& strWhat);
[[noreturn]] void AFXAPI AfxThrowFileException(int cause, LONG lOsError = -1, LPCWSTR lpszFileName = nullptr);
[[noreturn]] void AFXAPI AfxThrowArchiveException(int cause, LPCWSTR lpszArchiveName = nullptr);
// The same, with what the reader found wrong, as words that follow the file's name
// ("goes on for 12 bytes after the end of its lists").
[[noreturn]] void AFXAPI AfxThrowArchiveException(int cause, LPCWSTR lpszArchiveName, const CString& strReason);

// The class library's exception macros, mapped onto C++ exceptions.
#define TRY try
#define CATCH(class_name, e) catch (class_name* e)
#define AND_CATCH(class_name, e) catch (class_name* e)
#define CATCH_ALL(e) catch (CException* e)
#define AND_CATCH_ALL(e) catch (CException* e)
#define END_CATCH
#define END_CATCH_ALL
#define THROW(e) throw e
#define THROW_LAST() throw
