// Two copies of the program beside one instrument. A second copy used to start in silence and
// drive the instrument beside the first, their requests interleaved. Now the instrument is the
// first copy's: the second says so at start, touches the instrument in no way (no request, no
// configuration), and runs as on a PC without one (documents and everything not bound to the
// instrument work). Once the first copy has let go, the next test started in the second takes
// the instrument over. Each copy's work on a document they share, and on the settings file
// they share, stays: nothing one saved is replaced unseen by the other.
//
// The first copy is a real second process: this test program started again, running only its
// partner test (SecondCopy.HoldsTheInstrument, which holds the same simulated instrument
// through the instrument interface, or SecondCopy.FirstCopyAtWork, the whole program at work
// on the shared document) until it is told to let go.
#include "workstation_fixture.h"
#include "instrument/tdrdevice.h"
#include "chart/xgraphlabel.h"
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// "<identity>|<event prefix>|<shared folder>": the first copy's task. Its events are the prefix
// followed by "Ready" (it holds the instrument), "Work" and "Done" (its work on the shared
// document, when the test asks for it) and "Release" (it lets go and ends).
const wchar_t kHolderVariable[] = L"PELTA_TEST_INSTRUMENT_HOLDER";
const DWORD kProcessMs = 60000;   // a guard only: each wait ends on its event
const wchar_t kSharedDocument[] = L"shared.tds";

std::vector<std::wstring> Split(const std::wstring& s)
{
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (size_t bar; (bar = s.find(L'|', start)) != std::wstring::npos; start = bar + 1)
        parts.push_back(s.substr(start, bar - start));
    parts.push_back(s.substr(start));
    return parts;
}

HANDLE Event(const std::wstring& prefix, LPCWSTR what)
{
    return ::CreateEventW(nullptr, TRUE, FALSE, (prefix + what).c_str());
}

std::wstring Variable(const wchar_t* name)
{
    wchar_t value[512] = {};
    const DWORD n = ::GetEnvironmentVariableW(name, value, 512);
    return n > 0 && n < 512 ? value : L"";
}

class SecondCopy : public WorkstationTest {
protected:
    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        const auto partner = kPartners.find(name);
        const std::wstring task = Variable(kHolderVariable);
        if (!task.empty()) {
            // This process is the first copy. The whole program runs only for the copy at work,
            // on the instrument, the settings and the document of the second copy.
            const std::vector<std::wstring> parts = Split(task);
            m_holder = true;
            m_events = parts[1];
            if (name == "FirstCopyAtWork" && parts.size() == 3) {
                usb.SetIdentity(std::string(parts[0].begin(), parts[0].end()));
                CAppDataFolder::SetOverride(parts[2].c_str());
                m_sharedFolder = parts[2].c_str();
                WorkstationTest::SetUp();
                m_started = true;
            }
            return;
        }
        if (partner == kPartners.end())
            return;   // a first copy's part, run by its second copy
        // The same bench in both processes: their simulators stand for one instrument.
        char identity[64];
        snprintf(identity, sizeof identity, "second-copy-%lu", (unsigned long)::GetCurrentProcessId());
        usb.SetIdentity(identity);
        wchar_t prefix[64];
        swprintf(prefix, 64, L"PeltaTestFirstCopy%lu.", (unsigned long)::GetCurrentProcessId());
        m_events = prefix;
        m_ready = Event(m_events, L"Ready");
        m_work = Event(m_events, L"Work");
        m_done = Event(m_events, L"Done");
        m_release = Event(m_events, L"Release");
        ASSERT_TRUE(m_ready && m_work && m_done && m_release);
        m_sharedFolder = folder.Folder();
        WriteSharedDocument();

        wchar_t exe[MAX_PATH];
        ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
        std::wstring line = L"\"" + std::wstring(exe) + L"\" --gtest_filter=SecondCopy." +
                            std::wstring(partner->second.begin(), partner->second.end());
        std::wstring task2 = std::wstring(identity, identity + strlen(identity)) + L"|" + m_events + L"|" +
                             (LPCWSTR)m_sharedFolder;
        ::SetEnvironmentVariableW(kHolderVariable, task2.c_str());
        STARTUPINFOW si = {};
        si.cb = sizeof si;
        const BOOL started = ::CreateProcessW(exe, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &m_first);
        ::SetEnvironmentVariableW(kHolderVariable, nullptr);
        ASSERT_TRUE(started);
        const HANDLE waits[2] = {m_ready, m_first.hProcess};
        ASSERT_EQ(::WaitForMultipleObjects(2, waits, FALSE, kProcessMs), WAIT_OBJECT_0)
            << "the first copy did not take the instrument";

        WorkstationTest::SetUp();   // the second copy starts
        m_started = true;
    }

    void TearDown() override
    {
        if (!m_started)
            return;
        WorkstationTest::TearDown();
        if (m_holder) {
            CAppDataFolder::SetOverride(nullptr);
            return;
        }
        LetTheFirstCopyGo();
        for (HANDLE h : {m_ready, m_work, m_done, m_release})
            ::CloseHandle(h);
    }

    // The first copy does its work on the shared document and says when it is done.
    void LetTheFirstCopyWork()
    {
        ::SetEvent(m_work);
        const HANDLE waits[2] = {m_done, m_first.hProcess};
        ASSERT_EQ(::WaitForMultipleObjects(2, waits, FALSE, kProcessMs), WAIT_OBJECT_0)
            << "the first copy did not finish its work";
    }

    // The first copy lets go of the instrument and ends; its exit code.
    DWORD LetTheFirstCopyGo()
    {
        if (m_first.hProcess == nullptr)
            return m_exit;
        ::SetEvent(m_release);
        if (::WaitForSingleObject(m_first.hProcess, kProcessMs) != WAIT_OBJECT_0)
            ::TerminateProcess(m_first.hProcess, 99);
        ::GetExitCodeProcess(m_first.hProcess, &m_exit);
        ::CloseHandle(m_first.hThread);
        ::CloseHandle(m_first.hProcess);
        m_first = PROCESS_INFORMATION{};
        return m_exit;
    }

    // As the first copy: waits for the second copy's word.
    bool WaitFor(LPCWSTR what)
    {
        HANDLE h = ::OpenEventW(SYNCHRONIZE, FALSE, (m_events + what).c_str());
        const bool ok = h != nullptr && ::WaitForSingleObject(h, kProcessMs) == WAIT_OBJECT_0;
        if (h != nullptr)
            ::CloseHandle(h);
        return ok;
    }
    void Tell(LPCWSTR what)
    {
        HANDLE h = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, (m_events + what).c_str());
        ASSERT_NE(h, nullptr);
        ::SetEvent(h);
        ::CloseHandle(h);
    }

    // Two definitions on the instrument's channels "Single - 1" and "Single - 2", no logged
    // coupon yet.
    void WriteSharedDocument()
    {
        CPeltaDoc doc;
        for (int channel : {0, 1}) {
            CTraceDef* p = new CTraceDef;
            CCriteria& c = p->m_criteria;
            c.m_nID = doc.m_nNextDefinitionID++;
            c.m_strName = channel == 0 ? L"Top 50" : L"Bottom 50";
            c.m_nChannel = channel;
            c.m_dTarget = 50.0;
            c.m_dMax = 55.0;
            c.m_dMin = 45.0;
            c.m_dPlusPct = c.m_dMinusPct = 10.0;
            p->m_trace.m_criteria = c;
            doc.AppendDefinition(p);
        }
        CString error;
        ASSERT_TRUE(doc.WriteFile(SharedDocument(), error)) << error.ToAnsi();
    }
    CString SharedDocument() const { return m_sharedFolder + L"\\" + kSharedDocument; }

    // The logged traces that the shared document's file holds now.
    int LoggedInFile(LPCWSTR path)
    {
        CPeltaDoc doc;
        CString error;
        EXPECT_TRUE(doc.ReadFile(path, error)) << error.ToAnsi();
        int n = 0;
        for (ZTrace* t = doc.m_pTraces; t != nullptr; t = t->m_pNext)
            n++;
        return n;
    }

    // Each second copy's test and the first copy's part that it starts.
    static inline const std::map<std::string, std::string> kPartners = {
        {"SaysTheInstrumentIsInUseRunsWithoutItAndTakesItOverOnceFree", "HoldsTheInstrument"},
        {"KeepsWhatTheFirstCopySavedAndStartsTestsOnlyOnceTheInstrumentIsFree", "FirstCopyAtWork"},
    };

    bool m_holder = false;    // this process is the first copy
    bool m_started = false;   // the workstation runs in this process
    std::wstring m_events;
    CString m_sharedFolder;
    HANDLE m_ready = nullptr, m_work = nullptr, m_done = nullptr, m_release = nullptr;
    PROCESS_INFORMATION m_first = {};
    DWORD m_exit = 0;
};

TEST_F(SecondCopy, SaysTheInstrumentIsInUseRunsWithoutItAndTakesItOverOnceFree)
{
    // Told once, at start; the instrument-bound commands stay off.
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_NE(prompts[0].Find(L"in use by another copy of PeltaScript"), -1) << prompts[0].ToAnsi();
    EXPECT_NE(prompts[0].Find(L"This copy works without it"), -1) << prompts[0].ToAnsi();
    EXPECT_FALSE(theApp.m_bTdrReady);
    // Nothing reached the instrument: no request, no configuration, no handle kept.
    EXPECT_TRUE(Instrument().words.empty());
    EXPECT_EQ(usb.OpenHandleCount(), 0);

    // Documents work as ever.
    Coupon(0, 50.0);
    const CString path = Open({{L"Top 50", 0, 50.0}});
    ASSERT_NE(Doc(), nullptr);
    EXPECT_EQ(View()->m_listDefs.GetItemCount(), 1);
    Menu(ID_XORIGIN_PROBE);
    Doc()->SetModifiedFlag();
    Menu(ID_FILE_SAVE);
    EXPECT_FALSE(Doc()->IsModified());

    // A test started while the first copy holds the instrument says why it cannot run.
    ClickRow(View()->m_listDefs, 0);
    dialogs.boxes.clear();
    Key(VK_RETURN);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_NE(dialogs.boxes[0].text.find(L"in use by another copy of PeltaScript"), std::wstring::npos);
    // That alone: the instrument is not said to be failing.
    EXPECT_EQ(dialogs.boxes[0].text.find(L"not responding"), std::wstring::npos)
        << CString(dialogs.boxes[0].text.c_str()).ToAnsi();
    EXPECT_TRUE(Instrument().words.empty());
    EXPECT_EQ(usb.OpenHandleCount(), 0);

    // The first copy ends: the next test takes the instrument over and measures.
    ASSERT_EQ(LetTheFirstCopyGo(), 0u) << "the first copy did not hold the instrument to the end";
    dialogs.boxes.clear();
    Key(VK_RETURN);
    EXPECT_TRUE(dialogs.boxes.empty()) << (dialogs.boxes.empty() ? "" : CString(dialogs.boxes[0].text.c_str()).ToAnsi());
    EXPECT_TRUE(theApp.m_bTdrReady);
    EXPECT_FALSE(Instrument().words.empty());
    EXPECT_NEAR(View()->m_trace.m_dAverage, 50.0, 5.0);
}

struct ChooseFile {
    CString path;
    int calls = 0;
    static INT_PTR Hook(CFileDialog* pDialog, void* user)
    {
        ChooseFile* self = static_cast<ChooseFile*>(user);
        self->calls++;
        pDialog->SetPathNameForTest(self->path);
        return IDOK;
    }
};

// Both copies on one document, the first at work with the instrument: it logs a coupon and
// saves, and finds a new end of probe. The second copy's later save asks before it replaces
// the first's file, and its end leaves the first's end of probe in the settings file. Its test
// commands are offered all along; a pedal press meant for the first copy starts nothing in it,
// and once the first copy has ended, Test > Perform Test takes the instrument over, with the
// end of probe the first copy found.
TEST_F(SecondCopy, KeepsWhatTheFirstCopySavedAndStartsTestsOnlyOnceTheInstrumentIsFree)
{
    ASSERT_EQ(prompts.size(), 1u);   // the instrument is in use
    ASSERT_NE(theApp.OpenDocumentFile(SharedDocument()), nullptr);
    Pump();
    ASSERT_NE(Doc(), nullptr);
    ClickRow(View()->m_listDefs, 0);

    // Offered, as the start box says; while the first copy has the instrument, a pedal press
    // (its operator's) shows nothing here and measures nothing, and Perform Test says why.
    theApp.OnIdle(0);
    EXPECT_TRUE(frame->m_wndToolBar.GetToolBarCtrl().IsButtonEnabled(ID_LIVE_MODE));
    dialogs.boxes.clear();
    Pedal(0);
    Pedal(1);
    EXPECT_TRUE(dialogs.boxes.empty()) << CString(dialogs.boxes[0].text.c_str()).ToAnsi();
    EXPECT_FALSE(View()->m_trace.m_bPass);
    Menu(ID_PERFORM_TEST);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text.rfind(L"The TDR instrument is in use by another copy of PeltaScript", 0), 0u)
        << CString(dialogs.boxes[0].text.c_str()).ToAnsi();
    EXPECT_TRUE(Instrument().words.empty());

    LetTheFirstCopyWork();
    ASSERT_EQ(LoggedInFile(SharedDocument()), 2);
    CSettings saved;
    ASSERT_EQ(saved.Load(CSettings::GetPath()), CSettings::loaded);
    const int endOfProbe = saved.m_nEndOfProbeOffsets[0];
    EXPECT_NEAR(endOfProbe, 225, 10);   // a 3-in probe, 75 samples an inch

    // A change here (the report filter), then File > Save: asked first. Cancel keeps the first
    // copy's file; No saves this document as another file.
    Menu(ID_REPORT_FAIL);
    ASSERT_TRUE(Doc()->IsModified());
    prompts.clear();
    promptAnswer = IDCANCEL;
    Menu(ID_FILE_SAVE);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_NE(prompts[0].Find(L"was saved by another program, or another copy of PeltaScript"), -1)
        << prompts[0].ToAnsi();
    EXPECT_EQ(LoggedInFile(SharedDocument()), 2);
    EXPECT_TRUE(Doc()->IsModified());
    ChooseFile choice{folder.Path(L"mine.tds")};
    AfxSetFileDialogHook(&ChooseFile::Hook, &choice);
    prompts.clear();
    promptAnswer = IDNO;
    Menu(ID_FILE_SAVE);
    AfxSetFileDialogHook(nullptr);
    EXPECT_EQ(prompts.size(), 1u);
    EXPECT_EQ(choice.calls, 1);
    EXPECT_EQ(LoggedInFile(SharedDocument()), 2);
    EXPECT_EQ(LoggedInFile(choice.path), 0);
    EXPECT_EQ(Doc()->GetPathName(), choice.path);
    promptAnswer = 0;

    // The first copy ends: its settings say the end of probe it found.
    ASSERT_EQ(LetTheFirstCopyGo(), 0u) << "the first copy's part failed";
    ASSERT_EQ(saved.Load(CSettings::GetPath()), CSettings::loaded);
    EXPECT_EQ(saved.m_nEndOfProbeOffsets[0], endOfProbe);

    // Now Perform Test takes the instrument over and measures, with that end of probe.
    Coupon(0, 50.0);
    dialogs.boxes.clear();
    ClickRow(View()->m_listDefs, 0);
    Menu(ID_PERFORM_TEST);
    EXPECT_TRUE(dialogs.boxes.empty()) << CString(dialogs.boxes[0].text.c_str()).ToAnsi();
    EXPECT_TRUE(theApp.m_bTdrReady);
    EXPECT_NEAR(View()->m_trace.m_dAverage, 50.0, 5.0);
    EXPECT_EQ(EndOfProbeOffsets[0], endOfProbe);
    // From now on the pedals are this copy's: a 60-Ohm line behind the probe, from 5 in, fills
    // two thirds of the region (4 to 7 in), and the reading moves up toward it.
    Coupon(0, 60.0);
    Pedal(0);
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_GT(View()->m_trace.m_dAverage, 53.0);

    // This copy ends too (it writes its settings as it goes): the end of probe stays.
    frame->SaveSettings();
    ASSERT_EQ(saved.Load(CSettings::GetPath()), CSettings::loaded);
    EXPECT_EQ(saved.m_nEndOfProbeOffsets[0], endOfProbe);
}

// The first copy of the test above, in a process of its own: the whole program with the
// instrument, on the second copy's document and settings file. Told to work, it measures and
// accepts both definitions, logs the coupon and saves, and finds the end of a new, shorter
// probe (3 in) on "Single - 1"; told to let go, it ends as the program does.
TEST_F(SecondCopy, FirstCopyAtWork)
{
    if (!m_holder)
        GTEST_SKIP() << "runs only as the first copy of SecondCopy.KeepsWhatTheFirstCopySaved...";
    ASSERT_TRUE(m_started);
    ASSERT_TRUE(theApp.m_bTdrReady);
    ASSERT_NE(theApp.OpenDocumentFile(SharedDocument()), nullptr);
    Pump();
    Tell(L"Ready");
    ASSERT_TRUE(WaitFor(L"Work"));

    Coupon(0, 50.0);
    Coupon(1, 50.0);
    ASSERT_NO_FATAL_FAILURE(TestAndAccept({0, 1}));
    dialogs.Then([](HWND h) { ::SendMessageW(h, WM_COMMAND, IDOK, 0); });
    Menu(ID_LOG_COUPON_DATA);
    Menu(ID_FILE_SAVE);
    EXPECT_FALSE(Doc()->IsModified());

    SimCoupon probe;
    probe.probeSamples = 225.0;   // its tip in the air
    Instrument().SetCoupon(0, probe);
    dialogs.Then([](HWND h) {
        DialogDriver::SelectComboItem(h, IDC_CHANNEL_COMBO, L"Single - 1");
        DialogDriver::Click(h, IDOK);
    });
    Menu(ID_FIND_END_OF_PROBE);
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_NEAR(EndOfProbeOffsets[0], 225, 10);
    EXPECT_TRUE(dialogs.unexpected.empty());
    Tell(L"Done");
    ASSERT_TRUE(WaitFor(L"Release"));
}

// The first copy, in a process of its own (started by the test above; skipped otherwise): it
// holds the instrument through the instrument interface until it is told to let go, and says
// by its exit code whether it held it throughout.
TEST_F(SecondCopy, HoldsTheInstrument)
{
    if (!m_holder)
        GTEST_SKIP() << "runs only as the first copy of SecondCopy.SaysTheInstrumentIsInUse...";
    const std::wstring identity = Split(Variable(kHolderVariable))[0];
    CSimUsbDriver own;
    own.SetIdentity(std::string(identity.begin(), identity.end()));
    own.AddInstrument(1, true);
    IUsbDriver* old = SetUsbDriver(&own);
    {
        CTdrDevice first;
        ASSERT_EQ(first.Initialize(), TDR_CONNECTED);
        Tell(L"Ready");
        WaitFor(L"Release");
        // Still its own: nothing took it meanwhile.
        EXPECT_EQ(first.GetConnectionState(), TDR_CONNECTED);
        EXPECT_EQ(first.SendUSB(0xFF0C) >= 0, true);
        first.Impl()->Close();
    }
    SetUsbDriver(old);
}

}  // namespace
