// CFile over a Win32 file handle; CMemFile in memory; CStdioFile for text lines (ANSI on
// disk); CMirrorFile, which writes to a temporary file beside the target and puts it in
// place only when closed after a complete write, so a failed save never damages the old file.
#pragma once
#include "cexception.h"
#include <vector>

class CFile : public CObject {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000, modeWrite = 0x0001, modeReadWrite = 0x0002,
        shareCompat = 0x0000, shareExclusive = 0x0010, shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030, shareDenyNone = 0x0040, modeNoInherit = 0x0080,
        modeCreate = 0x1000, modeNoTruncate = 0x2000, typeText = 0x4000, typeBinary = 0x8000,
        osNoBuffer = 0x10000, osWriteThrough = 0x20000, osRandomAccess = 0x40000,
        osSequentialScan = 0x80000
    };
    enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };

    CFile();
    CFile(HANDLE hFile);
    CFile(LPCWSTR lpszFileName, UINT nOpenFlags);  // throws CFileException
    ~CFile() override;

    virtual BOOL Open(LPCWSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    void SeekToBegin() { Seek(0, begin); }
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG dwNewLen);
    virtual void Flush();
    virtual void Close();
    virtual void Abort();
    virtual CString GetFilePath() const { return m_strFileName; }
    CString GetFileName() const;
    HANDLE m_hFile;

    static void PASCAL Remove(LPCWSTR lpszFileName);
    static void PASCAL Rename(LPCWSTR lpszOldName, LPCWSTR lpszNewName);

protected:
    CString m_strFileName;
    BOOL m_bCloseOnDelete;
};

class CMemFile : public CFile {
public:
    CMemFile() = default;
    CMemFile(const BYTE* pData, UINT nSize) : m_data(pData, pData + nSize) {}
    ~CMemFile() override { m_hFile = INVALID_HANDLE_VALUE; }
    BOOL Open(LPCWSTR, UINT, CFileException* = nullptr) override { return FALSE; }
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetPosition() const override { return m_pos; }
    ULONGLONG GetLength() const override { return m_data.size(); }
    void SetLength(ULONGLONG n) override;
    void Flush() override {}
    void Close() override {}
    void Abort() override {}
    const std::vector<BYTE>& Data() const { return m_data; }
private:
    std::vector<BYTE> m_data;
    size_t m_pos = 0;
};

// Text lines in the ANSI code page, "\r\n" line ends when written in text mode.
class CStdioFile : public CFile {
public:
    CStdioFile() = default;
    CStdioFile(LPCWSTR lpszFileName, UINT nOpenFlags) : CFile(lpszFileName, nOpenFlags) {}
    virtual void WriteString(LPCWSTR lpsz);
    virtual BOOL ReadString(CString& rString);
    BOOL Open(LPCWSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
private:
    bool m_bText = true;
};

class CMirrorFile : public CFile {
public:
    ~CMirrorFile() override;
    BOOL Open(LPCWSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    void Close() override;   // puts the written file in place; throws CFileException on failure
    void Abort() override;   // drops the temporary file, the target stays as it was
    CString GetFilePath() const override { return m_strMirrorTarget.IsEmpty() ? m_strFileName : m_strMirrorTarget; }
    // Whether a path names one of the temporary files a save of the target writes.
    static bool IsTemporaryOf(LPCWSTR lpszTarget, LPCWSTR lpszName);
private:
    static void RemoveLeftoverTemporaries(const CString& target);
    CString m_strMirrorTarget;
};
