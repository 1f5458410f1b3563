// Two copies of the program beside one instrument. A second copy used to start in silence and
// drive the instrument beside the first, their requests interleaved. Now the instrument is the
// first copy's: the second says so at start, touches the instrument in no way (no request, no
// configuration), and runs as on a PC without one (documents and everything not bound to the
// instrument work). Once the first copy has let go, the next test started in the second takes
// the instrument over.
//
// The first copy is a real second process: this test program started again, running only
// SecondCopy.HoldsTheInstrument, which holds the same simulated instrument through the
// instrument interface until it is told to let go.
#include "workstation_fixture.h"
#include "instrument/tdrdevice.h"
#include "chart/xgraphlabel.h"
#include <cstdlib>
#include <string>

namespace {

const wchar_t kHolderVariable[] = L"PELTA_TEST_INSTRUMENT_HOLDER";   // "<identity>|<ready event>|<release event>"
const DWORD kProcessMs = 60000;   // a guard only: each wait ends on its event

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
        // As the first copy (SecondCopy.HoldsTheInstrument in the process started below) the
        // test makes everything itself.
        m_holder = !Variable(kHolderVariable).empty();
        m_started = !m_holder && std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) !=
                                     "HoldsTheInstrument";
        if (!m_started)
            return;
        // The same bench in both processes: their simulators stand for one instrument.
        char identity[64];
        snprintf(identity, sizeof identity, "second-copy-%lu", (unsigned long)::GetCurrentProcessId());
        usb.SetIdentity(identity);
        wchar_t ready[80], release[80];
        swprintf(ready, 80, L"PeltaTestHolderReady%lu", (unsigned long)::GetCurrentProcessId());
        swprintf(release, 80, L"PeltaTestHolderRelease%lu", (unsigned long)::GetCurrentProcessId());
        m_ready = ::CreateEventW(nullptr, TRUE, FALSE, ready);
        m_release = ::CreateEventW(nullptr, TRUE, FALSE, release);
        ASSERT_TRUE(m_ready && m_release);

        wchar_t exe[MAX_PATH];
        ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
        std::wstring line = L"\"" + std::wstring(exe) + L"\" --gtest_filter=SecondCopy.HoldsTheInstrument";
        std::wstring task = std::wstring(identity, identity + strlen(identity)) + L"|" + ready + L"|" + release;
        ::SetEnvironmentVariableW(kHolderVariable, task.c_str());
        STARTUPINFOW si = {};
        si.cb = sizeof si;
        const BOOL started = ::CreateProcessW(exe, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &m_first);
        ::SetEnvironmentVariableW(kHolderVariable, nullptr);
        ASSERT_TRUE(started);
        const HANDLE waits[2] = {m_ready, m_first.hProcess};
        ASSERT_EQ(::WaitForMultipleObjects(2, waits, FALSE, kProcessMs), WAIT_OBJECT_0)
            << "the first copy did not take the instrument";

        WorkstationTest::SetUp();   // the second copy starts
    }

    void TearDown() override
    {
        if (!m_started)
            return;
        WorkstationTest::TearDown();
        LetTheFirstCopyGo();
        ::CloseHandle(m_ready);
        ::CloseHandle(m_release);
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

    bool m_holder = false;    // this process is the first copy
    bool m_started = false;   // this test started the first copy and the workstation
    HANDLE m_ready = nullptr, m_release = nullptr;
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

// The first copy, in a process of its own (started by the test above; skipped otherwise): it
// holds the instrument through the instrument interface until it is told to let go, and says
// by its exit code whether it held it throughout.
TEST_F(SecondCopy, HoldsTheInstrument)
{
    const std::wstring task = Variable(kHolderVariable);
    if (!m_holder)
        GTEST_SKIP() << "runs only as the first copy of SecondCopy.SaysTheInstrumentIsInUse...";
    const size_t a = task.find(L'|'), b = task.rfind(L'|');
    const std::wstring identity = task.substr(0, a);
    HANDLE ready = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, task.substr(a + 1, b - a - 1).c_str());
    HANDLE release = ::OpenEventW(SYNCHRONIZE, FALSE, task.substr(b + 1).c_str());
    ASSERT_TRUE(ready && release);
    CSimUsbDriver own;
    own.SetIdentity(std::string(identity.begin(), identity.end()));
    own.AddInstrument(1, true);
    IUsbDriver* old = SetUsbDriver(&own);
    {
        CTdrDevice first;
        ASSERT_EQ(first.Initialize(), TDR_CONNECTED);
        ::SetEvent(ready);
        ::WaitForSingleObject(release, kProcessMs);
        // Still its own: nothing took it meanwhile.
        EXPECT_EQ(first.GetConnectionState(), TDR_CONNECTED);
        EXPECT_EQ(first.SendUSB(0xFF0C) >= 0, true);
        first.Impl()->Close();
    }
    SetUsbDriver(old);
    ::CloseHandle(ready);
    ::CloseHandle(release);
}

}  // namespace
