// A main frame with one test document open in its view, as the program shows it, for tests
// that act on the view the way the user does (commands, messages, dialogs). Settings and
// documents go to a temporary folder; the frame, the documents, the clipboard and the
// permission mask are put back afterwards.
#pragma once
#include <gtest/gtest.h>
#include "afxwin.h"
#include "dialogdriver.h"
#include "tempfolder.h"
#include "app/peltascript.h"
#include "app/mainfrm.h"
#include "app/childfrm.h"
#include "app/peltascriptdoc.h"
#include "app/peltascriptview.h"
#include "app/tracedef.h"
#include "resource.h"
#include <string>
#include <vector>

class DocViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        theApp.UserPermissions = -1;
        frame = new CMainFrame;
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        theApp.m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOW);
        tmpl = new CMultiDocTemplate(IDR_PELTATYPE, RUNTIME_CLASS(CPeltaDoc), RUNTIME_CLASS(CChildFrame),
                                     RUNTIME_CLASS(CPeltaView));
        tmpl->LoadTemplate();
        ASSERT_TRUE(Open(nullptr));
    }
    void TearDown() override
    {
        if (tmpl != nullptr)
            tmpl->CloseAllDocuments(FALSE);
        if (frame != nullptr && frame->GetSafeHwnd() != nullptr)
            frame->DestroyWindow();   // deletes the frame
        theApp.m_pMainWnd = nullptr;
        // The main window's end asks the program to quit; the next test's modal loops
        // would take that request for theirs.
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        delete tmpl;
        theApp.FreeClipboard();
        theApp.UserPermissions = -1;
    }

    // A new document (null) or one read from a file; it becomes the one the test works on.
    bool Open(LPCWSTR path)
    {
        // (The down-cast names its argument more than once: each call is made first.)
        CDocument* pDoc = tmpl->OpenDocumentFile(path);
        doc = DYNAMIC_DOWNCAST(CPeltaDoc, pDoc);
        view = nullptr;
        if (doc == nullptr)
            return false;
        POSITION pos = doc->GetFirstViewPosition();
        CView* pView = doc->GetNextView(pos);
        view = DYNAMIC_DOWNCAST(CPeltaView, pView);
        return view != nullptr;
    }

    // The command as a menu sends it: from the menu bar (context 0) or from one of the view's
    // context menus, which the view's dispatch marks in m_nMenuContext.
    void Command(UINT id, int context = 0)
    {
        view->m_nMenuContext = context;
        view->SendMessage(WM_COMMAND, id);
        view->m_nMenuContext = 0;
    }

    // The command as the menu bar or an accelerator sends it: to the frame, which routes it to
    // the active document window's view.
    void MenuBar(UINT id) { frame->SendMessage(WM_COMMAND, id); }

    static void Select(CXListCtrl& list, const std::vector<int>& rows)
    {
        list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        for (int row : rows)
            list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }

    CTraceDef* AddDefinition(LPCWSTR name)
    {
        CTraceDef* p = new CTraceDef;
        p->m_criteria.m_strName = name;
        p->m_criteria.m_nID = doc->TakeDefinitionID();
        p->m_trace.m_criteria = p->m_criteria;
        doc->AppendDefinition(p);
        view->FillDefinitionList(true);
        return p;
    }
    void AddDefinitions(std::initializer_list<LPCWSTR> names)
    {
        for (LPCWSTR n : names)
            AddDefinition(n);
    }

    // A logged trace of a coupon, measured with the given criteria on a window of 0 to 10 in:
    // impedance z(x) at each position x in inches.
    template <class Profile>
    ZTrace* AddLogged(int coupon, const CCriteria& c, Profile z, LPCWSTR serial = L"S1")
    {
        const double spi = c.m_dSamplesPerInch;
        const int first = (int)((c.m_dFrom - 0.5) * spi);
        const int count = (int)((c.m_dTo - c.m_dFrom + 0.5) * spi);
        std::vector<double> values((size_t)count);
        for (int j = 0; j < count; j++)
            values[(size_t)j] = z((j + first) / spi);
        ZTrace* t = new ZTrace;
        t->SetData(&c, values.data(), count, first, ZTraceSettings());
        t->m_nCouponID = coupon;
        t->m_strName = c.m_strName;
        t->m_strSerial = serial;
        t->m_time = CTime(2024, 1, 1, 8, 0, 0);
        doc->AppendTrace(t);
        return t;
    }

    std::vector<std::wstring> Names() const
    {
        std::vector<std::wstring> v;
        for (CTraceDef* p = doc->m_pDefinitions; p; p = p->m_pNext)
            v.push_back((LPCWSTR)p->m_criteria.m_strName);
        return v;
    }
    std::vector<int> IDs() const
    {
        std::vector<int> v;
        for (CTraceDef* p = doc->m_pDefinitions; p; p = p->m_pNext)
            v.push_back(p->m_criteria.m_nID);
        return v;
    }
    std::vector<ZTrace*> Logged() const
    {
        std::vector<ZTrace*> v;
        for (ZTrace* t = doc->m_pTraces; t; t = t->m_pNext)
            v.push_back(t);
        return v;
    }
    static std::vector<std::wstring> ClipboardNames()
    {
        std::vector<std::wstring> v;
        for (CTraceDef* p = theApp.m_pClipboard; p; p = p->m_pNext)
            v.push_back((LPCWSTR)p->m_criteria.m_strName);
        return v;
    }
    // The row of the definitions list that shows this definition.
    int RowOf(const CTraceDef* p) const { return view->m_listDefs.FindItemData((DWORD_PTR)p); }
    CTraceDef* Definition(int index) const
    {
        CTraceDef* p = doc->m_pDefinitions;
        while (p != nullptr && index-- > 0)
            p = p->m_pNext;
        return p;
    }

    // The editor saving with a new name (the first dialog that opens).
    static DialogDriver::Action EditorSaves(LPCWSTR name)
    {
        std::wstring n = name;
        return [n](HWND h) {
            DialogDriver::SetText(h, 6079, n.c_str());
            DialogDriver::Click(h, IDOK);
        };
    }

    // Enabled state of a menu-bar item after the frame has updated its pop-up as when it opens.
    bool MenuItemEnabled(UINT id)
    {
        HMENU bar = ::GetMenu(frame->m_hWnd);
        for (int i = 0; i < ::GetMenuItemCount(bar); i++) {
            HMENU sub = ::GetSubMenu(bar, i);
            if (sub == nullptr || ::GetMenuState(sub, id, MF_BYCOMMAND) == (UINT)-1)
                continue;
            frame->SendMessage(WM_INITMENUPOPUP, (WPARAM)sub, MAKELPARAM(i, FALSE));
            return (::GetMenuState(sub, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0;
        }
        ADD_FAILURE() << "no menu item " << id;
        return false;
    }

    TempFolder tmp;
    CMainFrame* frame = nullptr;
    CMultiDocTemplate* tmpl = nullptr;
    CPeltaDoc* doc = nullptr;
    CPeltaView* view = nullptr;
};
