/*
 * Tests opening and saving through the class library's document calls, with its message box and
 * file dialog hooked so that prompts are recorded and the dialog's answer is scripted by each
 * test. The fixture installs both hooks in SetUp and removes them in TearDown, so each test sees
 * only its own prompts and choice. A damaged file must be refused with exactly one prompt naming
 * the file and the reason, and must keep every byte. A cancelled or failed Save As must leave no
 * path, the document still modified, and no new file in the folder.
 */
#include <gtest/gtest.h>
#include "afxwin.h"
#include "tempfolder.h"
#include "app/peltascriptdoc.h"

namespace {

// Prompts the class library would show, and the answers of the file dialog.
struct Prompts { std::vector<CString> texts; };
// Answers every message box with IDOK without showing it, keeping its text so a test can count the
// prompts and compare their wording.
int RecordPrompt(LPCTSTR text, UINT, void* user)
{
    static_cast<Prompts*>(user)->texts.push_back(text);
    return IDOK;
}
struct Choice { bool ok = false; CString path; int shown = 0; CString proposed; CString filter; };
// Stands in for the file dialog: counts how often it is shown and keeps the name and filter it was
// offered, then cancels unless the test set ok, in which case the test's path becomes the chosen
// file.
INT_PTR ChooseFile(CFileDialog* dlg, void* user)
{
    Choice* c = static_cast<Choice*>(user);
    ++c->shown;
    c->proposed = dlg->m_ofn.lpstrFile;
    // A dialog without a filter is kept as an empty string, so that Find on it still works.
    c->filter = CString(dlg->m_ofn.lpstrFilter ? dlg->m_ofn.lpstrFilter : L"");
    if (!c->ok)
        return IDCANCEL;
    dlg->SetPathNameForTest(c->path);
    return IDOK;
}

class DocumentFiles : public testing::Test {
protected:
    void SetUp() override
    {
        // The hooks point at members of this fixture and are removed in TearDown, so no later test
        // calls back into them.
        AfxSetMessageBoxHook(RecordPrompt, &prompts);
        AfxSetFileDialogHook(ChooseFile, &choice);
    }
    void TearDown() override
    {
        AfxSetMessageBoxHook(nullptr);
        AfxSetFileDialogHook(nullptr);
    }
    TempFolder tmp;
    Prompts prompts;
    Choice choice;
};

}  // namespace

TEST_F(DocumentFiles, DamagedFileIsRefusedWithAMessageThatSaysWhichAndWhyAndKept)
{
    CPeltaDoc doc;
    doc.AppendDefinition(new CTraceDef);
    CString path = tmp.Path(L"whole.tds"), error;
    ASSERT_TRUE(doc.WriteFile(path, error));
    std::vector<BYTE> whole = ReadAll(path);
    std::vector<BYTE> cut(whole.begin(), whole.begin() + whole.size() / 2);
    // A logged trace (its oldest record form) that claims a negative number of points.
    std::vector<BYTE> negativeCount = Archived([](CArchive& ar) {
        ar << 7 << 0 << 0 << CString(L"0");
        for (int i = 0; i < 5; ++i)
            ar << CString();
        ar << 0 << 0 << 0 << 0 << CString() << CString() << 0;
        ar << 1 << 1 << CString(L"t") << CTime(2026, 1, 2, 3, 4, 5) << 50.0 << 1.0 << 51.0 << 49.0 << (BYTE)1 << -5;
    });

    std::vector<BYTE> trailing = whole;
    trailing.insert(trailing.end(), {0, 0, 0, 0});
    std::vector<BYTE> later = whole;
    // With the rest of the file unchanged, the schema's low byte becomes 8, a number past the
    // newest.
    later[0] = 8;

    const struct { const char* what; std::vector<BYTE> bytes; const wchar_t* why; } cases[] = {
        {"cut in half", cut, L"ends too early"},
        {"empty", {}, L"ends too early"},
        {"a negative point count", negativeCount, L"holds a value out of range"},
        {"zeros", std::vector<BYTE>(4096, 0), L"is not a PeltaScript document"},
        {"bytes after the lists", trailing, L"goes on for 4 bytes after the end of its lists"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(path, c.bytes);
        prompts.texts.clear();
        CPeltaDoc opened;
        EXPECT_FALSE(opened.OnOpenDocument(path));
        ASSERT_EQ(prompts.texts.size(), 1u);
        // The prompt is the fixed heading, a blank line, then the path, the reason and a full
        // stop.
        EXPECT_EQ(prompts.texts[0], L"Unexpected file format.\n\n" + path + L" " + c.why + L".");
        EXPECT_EQ(opened.m_pDefinitions, nullptr);
        EXPECT_EQ(ReadAll(path), c.bytes);
    }
    // A later program's file in the layout this one knows opens, read as the newest schema.
    WriteAll(path, later);
    prompts.texts.clear();
    CPeltaDoc opened;
    EXPECT_TRUE(opened.OnOpenDocument(path));
    EXPECT_TRUE(prompts.texts.empty());
    EXPECT_NE(opened.m_pDefinitions, nullptr);
}

TEST_F(DocumentFiles, SaveAsCancelledWritesNothingAndKeepsThePath)
{
    CPeltaDoc doc;
    doc.SetTitle(L"Untitled");
    doc.SetModifiedFlag();
    // With no path given, DoSave shows the file dialog, which the hook cancels.
    EXPECT_FALSE(doc.DoSave(nullptr));
    EXPECT_EQ(choice.shown, 1);
    EXPECT_EQ(choice.proposed, CString(L"Untitled"));
    EXPECT_NE(choice.filter.Find(L"PeltaScript Files (*.tds)"), -1);
    EXPECT_TRUE(doc.GetPathName().IsEmpty());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(tmp.Files().empty());
}

TEST_F(DocumentFiles, SaveAsWritesTheFileAndTakesItsPath)
{
    CPeltaDoc doc;
    doc.m_strCustomer = L"Acme";
    doc.SetModifiedFlag();
    choice.ok = true;
    choice.path = tmp.Path(L"board.tds");
    ASSERT_TRUE(doc.DoSave(nullptr));
    EXPECT_EQ(doc.GetPathName(), choice.path);
    EXPECT_FALSE(doc.IsModified());
    CPeltaDoc back;
    ASSERT_TRUE(back.OnOpenDocument(choice.path));
    EXPECT_EQ(back.m_strCustomer, CString(L"Acme"));
    EXPECT_TRUE(prompts.texts.empty());
}

TEST_F(DocumentFiles, FailedSaveAsNeverDeletesTheExistingFile)
{
    // The user picks an existing file that cannot be replaced right now.
    CString existing = tmp.Path(L"precious.tds");
    WriteAll(existing, {1, 2, 3, 4});
    // Held open with no sharing, the file can be read but not replaced while the save runs.
    HANDLE h = ::CreateFileW(existing, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CPeltaDoc doc;
    doc.SetModifiedFlag();
    choice.ok = true;
    choice.path = existing;
    EXPECT_FALSE(doc.DoSave(nullptr));
    ::CloseHandle(h);
    EXPECT_EQ(prompts.texts.size(), 1u);                      // the user is told
    EXPECT_EQ(ReadAll(existing), std::vector<BYTE>({1, 2, 3, 4}));
    // Only the original file is left, so a failed save leaves no partial or temporary copy behind.
    EXPECT_EQ(tmp.Files().size(), 1u);                        // no temporary file left
    EXPECT_TRUE(doc.GetPathName().IsEmpty());
    EXPECT_TRUE(doc.IsModified());
}
