/*
 * Checks that the main frame takes its settings from the saved file when its window is created and
 * writes them back when the window is destroyed. It also checks that a save that cannot replace
 * the file shows exactly one message and leaves the old bytes unchanged. Message boxes go to a
 * hook that records their text.
 */
#include <gtest/gtest.h>
#include "afxwin.h"
#include "tempfolder.h"
#include "app/peltascript.h"
#include "app/mainfrm.h"

namespace {
int RecordPrompt(LPCTSTR text, UINT, void* user)
{
    // Answering IDOK at once means no box waits for a user.
    static_cast<std::vector<CString>*>(user)->push_back(text);
    return IDOK;
}
}  // namespace

TEST(MainFrameSettings, ReadWhenCreatedWrittenWhenDestroyed)
{
    TempFolder tmp;
    std::vector<CString> prompts;
    AfxSetMessageBoxHook(RecordPrompt, &prompts);
    CString path = CSettings::GetPath(), error;
    {
        CSettings s;
        s.m_strOutputFile = L"d:\\samples.csv";
        s.m_strDataDir = L"c:\\boards";
        s.m_nEndOfProbeOffsets[3] = 12;
        ASSERT_TRUE(s.Save(path, error));
    }
    // The program-wide output file is changed below, so it is kept here to be put back at the end.
    CString oldOutput = theApp.m_strOutputFile;

    CMainFrame* frame = new CMainFrame;
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
    EXPECT_EQ(frame->m_strDataDir, CString(L"c:\\boards"));
    EXPECT_EQ(frame->m_nEndOfProbeOffsets[3], 376);
    EXPECT_EQ(theApp.m_strOutputFile, CString(L"d:\\samples.csv"));

    frame->m_bSounds = 0;
    theApp.m_strOutputFile = L"e:\\other.csv";
    frame->DestroyWindow();
    CSettings back;
    ASSERT_EQ(back.Load(path), CSettings::loaded);
    EXPECT_EQ(back.m_bSounds, 0);
    EXPECT_EQ(back.m_strOutputFile, CString(L"e:\\other.csv"));
    EXPECT_TRUE(prompts.empty());

    // A settings file that cannot be replaced: the user is told, the old file stays.
    std::vector<BYTE> before = ReadAll(path);
    // With a share mode of 0, no one else can open the file while this handle is open, so the save
    // cannot replace it.
    HANDLE h = ::CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    CMainFrame* second = new CMainFrame;
    second->m_bSounds = 1;
    EXPECT_FALSE(second->SaveSettings());
    ::CloseHandle(h);
    delete second;
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_NE(prompts[0].Find(L"could not be saved"), -1);
    EXPECT_EQ(ReadAll(path), before);

    theApp.m_strOutputFile = oldOutput;
    AfxSetMessageBoxHook(nullptr);
}
