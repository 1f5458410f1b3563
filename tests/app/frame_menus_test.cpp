// The menus as an operator meets them: the program started as its start-up does, every menu
// opened with the keyboard (Alt, arrows), items chosen with Enter, at several permission masks
// and with and without an instrument. What each command opened is what the user saw: the
// caption of the dialog or the text of the message box.
#include "program_fixture.h"
#include "app/user.h"
#include <cstdio>

namespace {

const int ALL = -1;

// The rule of each command of the frame and of the user commands: enabled at this mask with
// or without the instrument (a document open). Other commands are listed but not judged here.
struct Rule {
    const wchar_t* path;
    std::function<bool(int mask, bool ready)> enabled;
};

bool Has(int mask, int bits) { return (mask & bits) == bits; }

const std::vector<Rule>& Rules()
{
    static const std::vector<Rule> rules = {
        {L"File > New", [](int, bool) { return true; }},
        {L"Test > Live Mode", [](int m, bool r) { return Has(m, PERM_PERFORM_TESTS) && r; }},
        {L"Test > Auto Log Delay...", [](int, bool) { return true; }},
        {L"Test > Set Next Serial #", [](int m, bool) { return Has(m, PERM_MODIFY_PREFERENCES); }},
        {L"Utilities > Colors", [](int m, bool) { return Has(m, PERM_MODIFY_PREFERENCES); }},
        {L"Utilities > Customer Info", [](int m, bool) { return Has(m, PERM_MODIFY_PREFERENCES); }},
        {L"Utilities > Set Directories", [](int m, bool) { return Has(m, PERM_MODIFY_PREFERENCES); }},
        {L"Utilities > Set Output File", [](int m, bool) { return Has(m, PERM_MODIFY_PREFERENCES); }},
        {L"Utilities > Default Test Def", [](int m, bool) { return Has(m, PERM_MODIFY_PREFERENCES); }},
        {L"Utilities > User Manager", [](int m, bool) { return Has(m, PERM_MANAGE_USERS); }},
        {L"Utilities > Login", [](int, bool) { return true; }},
        {L"Utilities > Logout", [](int, bool) { return true; }},
        {L"Hardware > Calibrate", [](int m, bool r) { return Has(m, PERM_CALIBRATE) && r; }},
        {L"Hardware > Find End of Probe", [](int m, bool) { return Has(m, PERM_MODIFY_PREFERENCES); }},
        {L"Hardware > Show End of Probe", [](int m, bool) { return Has(m, PERM_MODIFY_PREFERENCES); }},
        {L"Hardware > Reset Calibration", [](int m, bool) { return Has(m, PERM_CALIBRATE); }},
        {L"Hardware > Diagnostics", [](int m, bool) { return Has(m, PERM_CALIBRATE); }},
        {L"Help > About Pelta...", [](int, bool) { return true; }},
    };
    return rules;
}

// What choosing a command with every permission and the instrument showed.
const std::map<std::wstring, std::wstring>& Opens()
{
    static const std::map<std::wstring, std::wstring> opens = {
        {L"File > New", L"dialog \"Board Details\"; documents 1 -> 2"},
        {L"Test > Auto Log Delay...", L"dialog \"Auto Log Delay\""},
        {L"Test > Set Next Serial #", L"dialog \"Serial Number\""},
        {L"Utilities > Colors", L"dialog \"Display Colors\""},
        {L"Utilities > Customer Info", L"dialog \"Preferences\""},
        {L"Utilities > Set Directories", L"dialog \"File Location Preferences\""},
        {L"Utilities > Default Test Def", L"dialog \"Test Editor\""},
        {L"Utilities > User Manager", L"dialog \"User Management\""},
        {L"Utilities > Login", L"dialog \"Login\""},
        {L"Utilities > Logout", L"nothing seen"},
        {L"View > Toolbar", L"bar shown or hidden"},
        {L"Hardware > Calibrate", L"dialog \"\""},
        {L"Hardware > Find End of Probe", L"dialog \"Select Channel\""},
        {L"Hardware > Show End of Probe", L"Show End of Probe 0 -> 1"},
        {L"Hardware > Reset Calibration", L"dialog \"Reset Calibration\""},
        {L"Hardware > Diagnostics", L"dialog \"Diagnostics\""},
        {L"Help > About Pelta...", L"dialog \"About PeltaScript\""},
    };
    return opens;
}

std::string Narrow(const std::wstring& w)
{
    CString s(w.c_str());
    return s.ToAnsi();
}

class Menus : public ProgramTest {
protected:
    // A value that a command may change, to tell what choosing it did besides opening windows.
    struct Watched {
        const wchar_t* name;
        std::function<int&(CMainFrame&)> value;   // put back after each choice
    };
    static const std::vector<Watched>& WatchedValues()
    {
        static const std::vector<Watched> values = {
            {L"permissions", [](CMainFrame&) -> int& { return theApp.UserPermissions; }},
            {L"live mode", [](CMainFrame& f) -> int& { return f.m_bLiveMode; }},
            {L"Show End of Probe", [](CMainFrame& f) -> int& { return f.m_bShowEndOfProbe; }},
            {L"auto advance", [](CMainFrame& f) -> int& { return f.m_nAutoAdvance; }},
            {L"auto log", [](CMainFrame& f) -> int& { return f.m_bAutoLog; }},
            {L"sounds", [](CMainFrame& f) -> int& { return f.m_bSounds; }},
        };
        return values;
    }
    bool BarVisible(UINT id)
    {
        CWnd* bar = Frame()->GetDescendantWindow(id, TRUE);
        return bar != nullptr && bar->IsWindowVisible();
    }

    // Chooses the item by keyboard and says what it opened or changed; puts back what it changed.
    std::wstring ChooseAndSee(const std::wstring& path)
    {
        DialogDriver drv;
        std::vector<int> before;
        for (const Watched& w : WatchedValues())
            before.push_back(w.value(*Frame()));
        const int documents = (int)Documents().size();
        const bool toolbar = BarVisible(AFX_IDW_TOOLBAR), statusBar = BarVisible(AFX_IDW_STATUS_BAR);
        Choose(path);
        std::wstring seen;
        auto add = [&](const std::wstring& s) { seen += (seen.empty() ? L"" : L"; ") + s; };
        for (const std::wstring& caption : drv.unexpected)
            add(L"dialog \"" + caption + L"\"");
        for (const DialogDriver::Box& box : drv.boxes)
            add(L"message \"" + box.text + L"\"");
        for (size_t i = 0; i < WatchedValues().size(); ++i) {
            int& value = WatchedValues()[i].value(*Frame());
            if (value == before[i])
                continue;
            wchar_t buf[96];
            swprintf(buf, 96, i == 0 ? L"%ls 0x%x -> 0x%x" : L"%ls %d -> %d", WatchedValues()[i].name, before[i], value);
            add(buf);
            value = before[i];
        }
        if ((int)Documents().size() != documents)
            add(L"documents " + std::to_wstring(documents) + L" -> " + std::to_wstring(Documents().size()));
        if (BarVisible(AFX_IDW_TOOLBAR) != toolbar || BarVisible(AFX_IDW_STATUS_BAR) != statusBar) {
            add(L"bar shown or hidden");
            Choose(path);
        }
        // A second document from File > New goes again, so every item meets the same menus.
        while ((int)Documents().size() > documents) {
            CPeltaDoc* pDoc = Documents().back();
            pDoc->SetModifiedFlag(FALSE);
            pDoc->OnCloseDocument();
            Pump();
        }
        return seen.empty() ? L"nothing seen" : seen;
    }

    void CheckRules(const std::vector<Item>& items, int mask, bool ready)
    {
        for (const Rule& rule : Rules()) {
            const Item* item = Find(items, rule.path);
            ASSERT_NE(item, nullptr) << Narrow(rule.path);
            EXPECT_EQ(item->enabled, rule.enabled(mask, ready))
                << Narrow(rule.path) << " at mask 0x" << std::hex << mask << (ready ? " with" : " without")
                << " the instrument";
        }
    }

    struct Column {
        std::string name;
        std::vector<Item> items;
    };
    static void PrintTable(const std::vector<Column>& columns, const std::map<std::wstring, std::wstring>& opened)
    {
        std::printf("\n| menu command | id |");
        for (const Column& c : columns)
            std::printf(" %s |", c.name.c_str());
        std::printf(" chosen with every permission and the instrument |\n|---|---|");
        for (size_t i = 0; i < columns.size(); ++i)
            std::printf("---|");
        std::printf("---|\n");
        for (const Item& item : columns[0].items) {
            std::printf("| %s | %u |", Narrow(item.path).c_str(), item.id);
            for (const Column& c : columns) {
                const Item* other = Find(c.items, item.path);
                std::printf(" %s |", other == nullptr ? "-" : other->enabled ? (other->checked ? "on, checked" : "on") : "grey");
            }
            auto it = opened.find(item.path);
            std::printf(" %s |\n", it == opened.end() ? "" : Narrow(it->second).c_str());
        }
    }
};

}  // namespace

TEST_F(Menus, EveryCommandByKeyboardAtSeveralPermissionsAndInstrumentStates)
{
    // With the instrument: masks of a full user, a logged-out one and three partial ones.
    WithInstrument(1);
    Start();
    ASSERT_EQ(theApp.m_bTdrReady, 1);
    ASSERT_EQ(theApp.UserPermissions, ALL);   // no users file: no login, every permission
    ASSERT_NE(ActiveDocument(), nullptr);

    std::vector<Column> columns;
    const struct { int mask; const char* name; } masks[] = {
        {ALL, "all, instrument"},
        {0, "0 (logged out), instrument"},
        {PERM_MODIFY_PREFERENCES, "0x40, instrument"},
        {PERM_PERFORM_TESTS | PERM_LOG_DATA, "0x18, instrument"},
        {PERM_MANAGE_USERS | PERM_CALIBRATE, "0x400100, instrument"},
    };
    for (const auto& m : masks) {
        SCOPED_TRACE(m.name);
        theApp.UserPermissions = m.mask;
        columns.push_back({m.name, ReadMenus()});
        CheckRules(columns.back().items, m.mask, true);
    }
    theApp.UserPermissions = ALL;

    // The toolbar's Calibrate button follows the menu's rule.
    CToolBarCtrl& bar = Frame()->m_wndToolBar.GetToolBarCtrl();
    EXPECT_TRUE(bar.IsButtonEnabled(ID_CALIBRATE));
    theApp.UserPermissions = PERM_MODIFY_PREFERENCES;
    Pump();
    EXPECT_FALSE(bar.IsButtonEnabled(ID_CALIBRATE));
    theApp.UserPermissions = ALL;
    Pump();

    // Every enabled command chosen by keyboard, except those that end the program or its
    // document, open more windows of it or a print preview in its place, or are lists the
    // program fills.
    std::map<std::wstring, std::wstring> opened;
    for (const Item& item : columns[0].items) {
        const std::wstring& p = item.path;
        if (!item.enabled || p == L"File > Exit" || p == L"File > Close" || p == L"File > Print Preview" ||
            p.rfind(L"Window > ", 0) == 0 || p.find(L"Recent File") != std::wstring::npos ||
            (item.id >= ID_FILE_MRU_FIRST && item.id <= ID_FILE_MRU_LAST))
            continue;
        opened[p] = ChooseAndSee(p);
    }
    for (const auto& expected : Opens())
        EXPECT_EQ(Narrow(opened[expected.first]), Narrow(expected.second)) << Narrow(expected.first);
    // Live mode goes on; its first test may already have found no definition selected.
    EXPECT_EQ(opened[L"Test > Live Mode"].rfind(L"live mode 0 -> 1", 0) == 0 ||
                  opened[L"Test > Live Mode"].find(L"No trace definition has been selected") != std::wstring::npos,
              true)
        << Narrow(opened[L"Test > Live Mode"]);

    // Without a document the frame's own menu bar carries the same Utilities, Hardware and
    // user commands, and they work.
    Frame()->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    Pump();
    ASSERT_EQ(ActiveDocument(), nullptr);
    std::vector<Column> noDocument = {{"all, no document", ReadMenus()}};
    for (const Rule& rule : Rules()) {
        const std::wstring p = rule.path;
        if (p.rfind(L"Utilities > ", 0) != 0 && p.rfind(L"Hardware > ", 0) != 0)
            continue;
        const Item* item = Find(noDocument[0].items, p);
        ASSERT_NE(item, nullptr) << Narrow(p);
        EXPECT_EQ(item->enabled, rule.enabled(ALL, true)) << Narrow(p);
    }
    std::map<std::wstring, std::wstring> openedNoDocument;
    for (const wchar_t* p : {L"Utilities > User Manager", L"Utilities > Logout", L"Utilities > Login",
                             L"Hardware > Diagnostics", L"Utilities > Colors", L"File > New"})
        openedNoDocument[p] = ChooseAndSee(p);
    EXPECT_EQ(Narrow(openedNoDocument[L"Utilities > User Manager"]), "dialog \"User Management\"");
    // Without users nobody could log in again: the program stays as it runs without users.
    EXPECT_EQ(Narrow(openedNoDocument[L"Utilities > Logout"]), "nothing seen");
    EXPECT_EQ(Narrow(openedNoDocument[L"Utilities > Login"]), "dialog \"Login\"");
    EXPECT_EQ(Narrow(openedNoDocument[L"Hardware > Diagnostics"]), "dialog \"Diagnostics\"");
    EXPECT_EQ(Narrow(openedNoDocument[L"Utilities > Colors"]), "dialog \"Display Colors\"");
    EXPECT_EQ(Narrow(openedNoDocument[L"File > New"]), "dialog \"Board Details\"; documents 0 -> 1");
    theApp.UserPermissions = 0;
    noDocument.push_back({"0, no document", ReadMenus()});
    EXPECT_FALSE(Find(noDocument[1].items, L"Utilities > Colors")->enabled);
    EXPECT_TRUE(Find(noDocument[1].items, L"Utilities > Login")->enabled);
    theApp.UserPermissions = ALL;
    Stop();

    // Without the instrument: the instrument-bound commands are grey even with every permission.
    TearDown();
    SetUp();
    ::DeleteFileW(CSettings::GetPath());   // the preferences of a first start again
    Start();
    ASSERT_EQ(theApp.m_bTdrReady, 0);
    columns.push_back({"all, no instrument", ReadMenus()});
    CheckRules(columns.back().items, ALL, false);
    EXPECT_FALSE(Frame()->m_wndToolBar.GetToolBarCtrl().IsButtonEnabled(ID_CALIBRATE));

    PrintTable(columns, opened);
    PrintTable(noDocument, openedNoDocument);
}
