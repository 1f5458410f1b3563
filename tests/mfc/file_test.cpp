/*
 * Checks that CMirrorFile writes into a separate temporary and puts it in place of the target only
 * when Close is called. It also checks that Abort, or destroying the object without Close, leaves
 * the old file and no temporary behind. It checks which leftover temporaries a later
 * AfxStoreArchiveFile removes, and how CArchive reads and writes values and blocks of doubles
 * through a small buffer. The TempDir fixture gives each test its own folder, helpers that write
 * and read a whole file, and a file count. The tests use that count to show that no stray
 * temporary is left in the folder.
 */
#include <gtest/gtest.h>
#include "afx.h"
#include "tempfolder.h"
#include <algorithm>
#include <vector>

namespace {

class TempDir : public ::testing::Test {
protected:
    TempFolder m_tmp;
    // Binds to m_tmp's folder, so it must stay declared after m_tmp: members initialise in
    // declaration order, and moved above it this reference would bind before the folder exists.
    const CString& m_dir = m_tmp.Folder();

    static void WriteAll(const CString& path, const char* text)
    {
        // modeCreate truncates an existing file, so the target starts over with exactly the given
        // text, written without its terminating nul.
        CFile f(path, CFile::modeCreate | CFile::modeWrite);
        f.Write(text, (UINT)strlen(text));
    }
    static std::string ReadAll(const CString& path)
    {
        CFile f(path, CFile::modeRead);
        // Sizes the buffer to the file's length first, so one Read fills it; an empty file gives
        // an empty string and Read is never called.
        std::string s((size_t)f.GetLength(), '\0');
        if (!s.empty()) f.Read(&s[0], (UINT)s.size());
        return s;
    }
    // Counts what m_tmp.Files() reports in the folder; a count of 1 after a save means only the
    // target exists.
    int FileCount() const { return (int)m_tmp.Files().size(); }
};

using MirrorFile = TempDir;

TEST_F(MirrorFile, ReplacesTheTargetOnlyWhenClosed)
{
    CString target = m_dir + L"\\doc.tds";
    WriteAll(target, "old contents");

    CMirrorFile f;
    // With modeCreate the writes go to a temporary, which is why the target still reads back its
    // old text below until Close.
    ASSERT_TRUE(f.Open(target, CFile::modeCreate | CFile::modeWrite));
    f.Write("new", 3);
    EXPECT_EQ(ReadAll(target), "old contents");   // still the old file while writing
    f.Close();
    EXPECT_EQ(ReadAll(target), "new");
    EXPECT_EQ(FileCount(), 1);                     // no temporary file left behind
}

TEST_F(MirrorFile, AbortLeavesTheOldFileAndNoTemporary)
{
    CString target = m_dir + L"\\settings.dat";
    WriteAll(target, "keep me");
    {
        CMirrorFile f;
        ASSERT_TRUE(f.Open(target, CFile::modeCreate | CFile::modeWrite));
        f.Write("half", 4);
        // Abort discards the temporary without touching the target.
        f.Abort();
    }
    {
        // Dropped without Close (an exception unwound the save): same result.
        CMirrorFile f;
        ASSERT_TRUE(f.Open(target, CFile::modeCreate | CFile::modeWrite));
        f.Write("half", 4);
    }
    EXPECT_EQ(ReadAll(target), "keep me");
    EXPECT_EQ(FileCount(), 1);
}

// A save cut off halfway (the program killed) leaves its temporary file behind; the next save
// of that file removes it, and every other file stays, the file itself among them.
TEST_F(MirrorFile, NextSaveRemovesTheTemporariesOfInterruptedSaves)
{
    CString target = m_dir + L"\\doc.tds";
    WriteAll(target, "old contents");
    // Names the save treats as its own: the target's full name, an optional run of digits, then
    // ".tmp~", matched without regard to case (as in "DOC.tds.37.tmp~").
    const wchar_t* leftovers[] = {L"doc.tds.tmp~", L"doc.tds.1.tmp~", L"DOC.tds.37.tmp~"};
    // Each differs by one detail: an extra word, a longer extension, another base name, no
    // trailing "~", or an index that is not all digits.
    const wchar_t* others[] = {L"doc.tds.bak.tmp~", L"doc.tdsx.tmp~", L"other.tds.tmp~", L"doc.tds.tmp", L"doc.tds.1x.tmp~"};
    for (const wchar_t* name : leftovers) WriteAll(m_dir + L"\\" + name, "half a save");
    for (const wchar_t* name : others) WriteAll(m_dir + L"\\" + name, "not ours");
    // A temporary file still held open by a save in progress is left to it.
    CString busy = m_dir + L"\\doc.tds.2.tmp~";
    WriteAll(busy, "in progress");
    // Keeping this temporary open while the save runs is what stops it from being removed, even
    // though its name matches.
    CFile held(busy, CFile::modeRead | CFile::shareDenyNone);

    ASSERT_TRUE(AfxStoreArchiveFile(target, [](CArchive& ar) { ar << (DWORD)7; }));
    // The lambda stores the DWORD 7, which lands as four little-endian bytes 07 00 00 00.
    EXPECT_EQ(ReadAll(target), std::string("\x07\0\0\0", 4));
    for (const wchar_t* name : leftovers)
        EXPECT_EQ(::GetFileAttributesW(m_dir + L"\\" + name), INVALID_FILE_ATTRIBUTES) << name;
    for (const wchar_t* name : others) EXPECT_EQ(ReadAll(m_dir + L"\\" + name), "not ours");
    held.Close();
    EXPECT_EQ(ReadAll(busy), "in progress");
    // Target, the five unrelated files and the busy temporary: 7.
    EXPECT_EQ(FileCount(), 1 + 5 + 1);

    // The index between the name and ".tmp~" must be one or more digits, so "..tmp~" and ".a.tmp~"
    // fail; case is ignored in the folder too, but another folder ("C:\e") does not match.
    struct Name { const wchar_t* name; bool temporary; } names[] = {
        {L"C:\\d\\doc.tds.tmp~", true}, {L"C:\\d\\doc.tds.12.tmp~", true}, {L"c:\\D\\Doc.TDS.3.TMP~", true},
        {L"C:\\d\\doc.tds", false}, {L"C:\\d\\doc.tds..tmp~", false}, {L"C:\\d\\doc.tds.a.tmp~", false},
        {L"C:\\d\\doc.tds.tmp", false}, {L"C:\\e\\doc.tds.tmp~", false},
    };
    for (const Name& n : names) EXPECT_EQ(CMirrorFile::IsTemporaryOf(L"C:\\d\\doc.tds", n.name), n.temporary) << n.name;
}

TEST_F(MirrorFile, OpenErrorsNameTheTarget)
{
    CString target = m_dir + L"\\no such folder\\x.tds";
    CMirrorFile f;
    CFileException e;
    EXPECT_FALSE(f.Open(target, CFile::modeCreate | CFile::modeWrite, &e));
    // The folder does not exist, so the open fails with badPath, and the exception carries the
    // target's name rather than the temporary's.
    EXPECT_EQ(e.m_cause, CFileException::badPath);
    EXPECT_TRUE(e.m_strFileName == target);
}

TEST_F(TempDir, ArchiveOverARealFileReadsBackAndStopsAtTheEnd)
{
    CString path = m_dir + L"\\a.bin";
    {
        CFile f(path, CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&f, CArchive::store, 16);   // a small buffer: values cross buffer ends
        for (int i = 0; i < 100; ++i)
            ar << i << (double)i / 3 << CString(L"row");
        ar.Close();
    }
    CFile f(path, CFile::modeRead);
    CArchive ar(&f, CArchive::load, 16);
    for (int i = 0; i < 100; ++i) {
        int n;
        double d;
        CString s;
        ar >> n >> d >> s;
        ASSERT_EQ(n, i);
        ASSERT_DOUBLE_EQ(d, (double)i / 3);
        ASSERT_STREQ(s, L"row");
    }
    int extra;
    // Reading past the last stored value throws a CArchiveException pointer instead of returning
    // garbage.
    EXPECT_THROW(ar >> extra, CArchiveException*);
}

// Blocks of doubles are the single values in a row, whether they pass the buffer or go
// straight to the file; the bytes left stay exact however the reads went.
TEST_F(TempDir, BlocksOfDoublesAreSingleValuesAndBytesLeftStaysExact)
{
    const int counts[] = {0, 1, 3, 700, 2, 5000};   // 700 and 5000 values exceed the buffer
    std::vector<double> values(5000);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = i * 0.125 - 7.0;
    const CString blocks = m_dir + L"\\blocks.bin", singles = m_dir + L"\\singles.bin";
    // The same sequence is written once with WriteDoubles and once value by value; the two files
    // must match byte for byte.
    for (const CString& path : {blocks, singles}) {
        CFile f(path, CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&f, CArchive::store, 16);
        for (int k : counts) {
            ar << k;
            if (path == blocks)
                ar.WriteDoubles(values.data(), (size_t)k);
            else
                for (int i = 0; i < k; ++i)
                    ar << values[(size_t)i];
            ar << CString(L"end");
        }
        // One trailing double is left, so the final two-value ReadDoubles below hits the end after
        // one value.
        ar << 1.5;
        ar.Close();
    }
    ASSERT_EQ(ReadAll(blocks), ReadAll(singles));

    CFile f(blocks, CFile::modeRead);
    CArchive ar(&f, CArchive::load, 16);
    ULONGLONG left = f.GetLength();
    // Before any read, the bytes left equal the whole file length.
    EXPECT_EQ(ar.BytesLeft(), left);
    for (int k : counts) {
        SCOPED_TRACE(k);
        int n = -1;
        ar >> n;
        ASSERT_EQ(n, k);
        // One extra slot holding -1.0 shows that ReadDoubles writes exactly k values and no more.
        std::vector<double> back((size_t)k + 1, -1.0);
        ar.ReadDoubles(back.data(), (size_t)k);
        EXPECT_TRUE(std::equal(back.begin(), back.begin() + k, values.begin()));
        EXPECT_EQ(back[(size_t)k], -1.0);   // nothing beyond the count
        CString s;
        ar >> s;
        EXPECT_STREQ(s, L"end");
        // Each round takes 4 bytes for the count, 8 per double and 10 for "end" (4 bytes before
        // its 6 bytes of UTF-16 text); with k = 3 that is 4 + 24 + 10 = 38.
        left -= 4 + 8 * (ULONGLONG)k + 4 + 6;
        EXPECT_EQ(ar.BytesLeft(), left);
    }
    double two[2];
    try {
        ar.ReadDoubles(two, 2);   // one value is left
        ADD_FAILURE() << "no exception";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
        // Archive exceptions are thrown as heap pointers, so the handler must Delete them.
        e->Delete();
    }
}

}  // namespace
