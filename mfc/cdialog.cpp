/*
 * Implements a dialog window class and the data exchange that moves values between member
 * variables and the dialog's controls. Creation loads a dialog template, first from the resource
 * module and then from the instance. It hooks window creation so the new window attaches to this
 * object, and lets the system build the dialog. DoModal disables the owner, runs a modal loop
 * until EndDialog ends it, and destroys the window. On WM_INITDIALOG the template's list and combo
 * entries are added before OnInitDialog, which loads controls through UpdateData(FALSE).
 * UpdateData drives DoDataExchange with a CDataExchange whose direction flag every DDX_ and DDV_
 * routine reads; a failed validation focuses the last prepared control and throws a user
 * exception, which UpdateData turns into FALSE.
 */
#include "afxwin.h"
#include <cfloat>
#include <cmath>
#include <climits>
#include <cwchar>
#include <cerrno>
#include <vector>

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
END_MESSAGE_MAP()

INT_PTR CALLBACK AfxDlgProc(HWND, UINT message, WPARAM, LPARAM)
{
    // Returning TRUE for WM_INITDIALOG asks the system to set the default focus; every other
    // message reports unhandled, leaving default dialog processing in place.
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

CDialog::CDialog() = default;

// A numeric template ID also serves as the help ID.
CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd)
{
}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd)
{
    // Only an integer resource can become a help ID; a string name leaves m_nIDHelp at its
    // default.
    if (IS_INTRESOURCE(lpszTemplateName))
        m_nIDHelp = (UINT)(UINT_PTR)lpszTemplateName;
}

CDialog::~CDialog()
{
    // Destroys the window only while the permanent handle map still maps it to this object, so a
    // window that was detached or now belongs to another object is left alone.
    if (m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
}

// Searches the resource module first and then the instance, and reports through hInst which module
// held the template, so the caller creates the dialog from that module. Returns nullptr if neither
// module has the template or loading fails.
static LPCDLGTEMPLATE AfxLoadDialogTemplate(LPCTSTR lpszTemplateName, HINSTANCE& hInst)
{
    hInst = AfxGetResourceHandle();
    HRSRC hResource = ::FindResourceW(hInst, lpszTemplateName, (LPWSTR)RT_DIALOG);
    if (hResource == nullptr) {
        hInst = AfxGetInstanceHandle();
        hResource = ::FindResourceW(hInst, lpszTemplateName, (LPWSTR)RT_DIALOG);
    }
    if (hResource == nullptr)
        return nullptr;
    HGLOBAL hTemplate = ::LoadResource(hInst, hResource);
    return hTemplate ? (LPCDLGTEMPLATE)::LockResource(hTemplate) : nullptr;
}

BOOL CDialog::CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst)
{
    if (hInst == nullptr)
        hInst = AfxGetInstanceHandle();
    // The hook has to be in place before the system call so that the first messages to the new
    // window attach it to this object, which is what sets m_hWnd.
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamW(hInst, lpDialogTemplate, pParentWnd->GetSafeHwnd(), AfxDlgProc, 0);
    // When the unhook reports failure, PostNcDestroy runs this object's end-of-window handling.
    if (!AfxUnhookWindowCreate())
        PostNcDestroy();
    // A window the system made that never attached to this object is destroyed, so no orphan
    // window is left.
    if (hWnd != nullptr && m_hWnd == nullptr)
        ::DestroyWindow(hWnd);
    // Success is judged by attachment to this object, not by the handle the system returned.
    return m_hWnd != nullptr;
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
{
    m_lpszTemplateName = lpszTemplateName;
    // The help ID is taken from the template name only if a constructor has not set one already.
    if (IS_INTRESOURCE(lpszTemplateName) && m_nIDHelp == 0)
        m_nIDHelp = (UINT)(UINT_PTR)lpszTemplateName;
    HINSTANCE hInst = nullptr;
    LPCDLGTEMPLATE lpTemplate = AfxLoadDialogTemplate(lpszTemplateName, hInst);
    if (lpTemplate == nullptr)
        return FALSE;
    // A null parent means the application's main window owns the modeless dialog.
    if (pParentWnd == nullptr)
        pParentWnd = AfxGetMainWnd();
    m_pParentWnd = pParentWnd;
    // With m_bModal false and no modal-loop flags, EndDialog takes the ::EndDialog path instead of
    // ending a modal loop.
    m_bModal = false;
    return CreateDlgIndirect(lpTemplate, pParentWnd, hInst);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd)
{
    if (pParentWnd == nullptr)
        pParentWnd = AfxGetMainWnd();
    m_pParentWnd = pParentWnd;
    m_bModal = false;
    // A null instance makes CreateDlgIndirect use the application instance.
    return CreateDlgIndirect(lpDialogTemplate, pParentWnd, nullptr);
}

// Only records the template and parent for a later DoModal; nothing is created and the result is
// always TRUE.
BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd)
{
    m_lpDialogTemplate = lpDialogTemplate;
    m_pParentWnd = pParentWnd;
    return TRUE;
}

HWND CDialog::PreModal()
{
    HWND hWndTop = nullptr;
    // The owner is worked out from m_pParentWnd; only its window handle is returned.
    CWnd* pOwner = CWnd::GetSafeOwner(m_pParentWnd, &hWndTop);
    return pOwner->GetSafeHwnd();
}

// Does nothing here; DoModal calls it as its last step, after the window is destroyed.
void CDialog::PostModal() {}

INT_PTR CDialog::DoModal()
{
    // Starts at the resource module; AfxLoadDialogTemplate overwrites hInst with whichever module
    // actually holds a named template.
    HINSTANCE hInst = AfxGetResourceHandle();
    LPCDLGTEMPLATE lpDialogTemplate = m_lpDialogTemplate;
    // A template given to InitModalIndirect takes precedence over the resource name.
    if (lpDialogTemplate == nullptr && m_lpszTemplateName != nullptr)
        lpDialogTemplate = AfxLoadDialogTemplate(m_lpszTemplateName, hInst);
    // -1 reports that no template was found, before the owner is touched.
    if (lpDialogTemplate == nullptr)
        return -1;

    HWND hWndParent = PreModal();
    BOOL bEnableParent = FALSE;
    // The owner is disabled only if it is a real, enabled window other than the desktop;
    // bEnableParent records this so only this call re-enables it.
    if (hWndParent != nullptr && hWndParent != ::GetDesktopWindow() && ::IsWindowEnabled(hWndParent)) {
        ::EnableWindow(hWndParent, FALSE);
        bEnableParent = TRUE;
    }
    // Preset to -1 so a failed create or an exception returns -1 unless EndDialog stores another
    // result.
    m_nModalResult = -1;
    // Set before creation so the flag test after creation shows whether anything during
    // initialisation already ended the dialog, in which case the loop is not entered.
    m_nFlags |= WF_CONTINUEMODAL;
    // m_bModal steers EndDialog to EndModalLoop rather than ::EndDialog.
    m_bModal = true;
    try {
        if (CreateDlgIndirect(lpDialogTemplate, CWnd::FromHandle(hWndParent), hInst)) {
            if (m_nFlags & WF_CONTINUEMODAL) {
                // MLF_SHOWONIDLE shows the dialog once the loop first goes idle; DS_NOIDLEMSG in
                // the dialog style adds MLF_NOIDLEMSG.
                DWORD dwFlags = MLF_SHOWONIDLE;
                if (GetStyle() & DS_NOIDLEMSG)
                    dwFlags |= MLF_NOIDLEMSG;
                RunModalLoop(dwFlags);
            }
            // The dialog is hidden before its owner is re-enabled and reactivated below.
            if (m_hWnd != nullptr)
                SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
        }
    } catch (CException* e) {
        // A framework exception thrown during creation or the loop is deleted and the call returns
        // -1.
        e->Delete();
        m_nModalResult = -1;
    }
    // Both modal flags are cleared on every path, including after an exception; with m_bModal
    // cleared below, a later EndDialog on this object takes the modeless path.
    m_nFlags &= ~(WF_CONTINUEMODAL | WF_MODALLOOP);
    // The owner is re-enabled while the dialog still exists, before destruction.
    if (bEnableParent)
        ::EnableWindow(hWndParent, TRUE);
    // If the dialog is still the active window, activation is handed back to the owner explicitly.
    if (hWndParent != nullptr && ::GetActiveWindow() == m_hWnd)
        ::SetActiveWindow(hWndParent);
    // The window is destroyed on every path that reaches here, whether the dialog ended normally
    // or creation failed.
    DestroyWindow();
    m_bModal = false;
    PostModal();
    return m_nModalResult;
}

void CDialog::EndDialog(int nResult)
{
    // Counts as modal if m_bModal or either modal-loop flag is set; the result is then stored for
    // DoModal to return. Otherwise a live window is ended through the system's EndDialog with the
    // result.
    if (m_bModal || (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL))) {
        m_nModalResult = nResult;
        EndModalLoop(nResult);
    } else if (m_hWnd != nullptr) {
        ::EndDialog(m_hWnd, nResult);
    }
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    // Default lets the system's own WM_INITDIALOG processing run first.
    Default();
    // List and combo entries from the template's init resource are added before OnInitDialog, so
    // its UpdateData can select among them.
    if (m_lpszTemplateName)
        ExecuteDlgInit(m_lpszTemplateName);
    CRect before;
    // Comparing the top-left corner before and after OnInitDialog shows whether it moved the
    // window: before (40,30) and after (40,30) means untouched, so a pop-up is centred, while a
    // child dialog never is.
    GetWindowRect(&before);
    const LRESULT result = OnInitDialog();
    // As the class library does: a pop-up dialog that its initialisation left where the
    // system put it (at its template's position, near the owner's top-left corner) opens
    // centred on its owner.
    CRect after;
    GetWindowRect(&after);
    if ((GetStyle() & WS_CHILD) == 0 && before.TopLeft() == after.TopLeft())
        CenterWindow();
    // The OnInitDialog result goes back to the system, where TRUE asks it to set the default
    // focus.
    return result;
}

BOOL CDialog::OnInitDialog()
{
    // Loads the controls from the members; returning TRUE leaves focus placement to the system.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // On a validation failure the dialog stays open, with focus already moved to the offending
    // control by CDataExchange::Fail.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    if (m_hWnd == nullptr)
        return FALSE;
    // Only keyboard and mouse messages aimed at the dialog or one of its descendants go to
    // IsDialogMessage, which handles Tab, arrow-key and default-button navigation; everything else
    // returns FALSE for normal dispatch.
    bool input = (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) ||
                 (pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST);
    if (!input)
        return FALSE;
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd))
        return FALSE;
    return ::IsDialogMessageW(m_hWnd, pMsg);
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // Commands that the dialog does not handle go on to its owner when it is not a frame.
    return FALSE;
}

// ---------------------------------------------------------------------------------------
// Data exchange

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    // TRUE reads controls into members and validates them; FALSE writes members into controls.
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
        return TRUE;
    } catch (CUserException* e) {
        e->Delete();   // the user has been told
    } catch (CException* e) {
        // Other exceptions are reported only when saving; when loading they are dropped silently.
        // Both cases return FALSE.
        if (bSaveAndValidate)
            e->ReportError();
        e->Delete();
    }
    return FALSE;
}

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{
}

// The dialog as a message names it: its caption and its own window.
static CString DialogName(CWnd* pDlgWnd)
{
    CString name;
    // Three cases: no window at all, a window that no longer exists, or a live window named by its
    // caption.
    HWND hDlg = pDlgWnd != nullptr ? pDlgWnd->GetSafeHwnd() : nullptr;
    if (hDlg == nullptr || !::IsWindow(hDlg)) {
        name.Format(L"a dialog whose window %s", hDlg == nullptr ? L"is not there (none was made, or it was destroyed)"
                                                                   : L"was destroyed");
        return name;
    }
    // A caption longer than 127 characters is cut, since GetWindowText fills at most the buffer
    // less its terminator.
    wchar_t caption[128] = {};
    ::GetWindowTextW(hDlg, caption, 128);
    name.Format(L"the dialog \"%s\"", caption);
    return name;
}

// A control as a message names it: its identifier, window class and text.
static CString ControlName(HWND hWndCtrl, int nIDC)
{
    CString name;
    // The id is always shown; class name and text are added only when a window is given, each cut
    // to 63 characters.
    name.Format(L"control %d", nIDC);
    if (hWndCtrl != nullptr) {
        wchar_t cls[64] = {}, text[64] = {};
        ::GetClassNameW(hWndCtrl, cls, 64);
        ::GetWindowTextW(hWndCtrl, text, 64);
        name.AppendFormat(L" (%s \"%s\")", cls, text);
    }
    return name;
}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND hWndCtrl = nullptr;
    // A missing control is raised as a not-supported exception naming the id and the dialog, not
    // as a user prompt; UpdateData shows it only when saving.
    m_pDlgWnd->GetDlgItem(nIDC, &hWndCtrl);
    if (hWndCtrl == nullptr) {
        CString what;
        what.Format(L"The data exchange found no %s in %s.", (LPCWSTR)ControlName(nullptr, nIDC),
                    (LPCWSTR)DialogName(m_pDlgWnd));
        AfxThrowNotSupportedException(what);
    }
    // Remembers the control so that Fail and DDV_MaxChars act on the control prepared last; the
    // edit flag is reset here and set only by PrepareEditCtrl.
    m_idLastControl = nIDC;
    m_bEditLastControl = FALSE;
    return hWndCtrl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND hWndCtrl = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return hWndCtrl;
}

void CDataExchange::Fail()
{
    // When loading there is nothing to focus; the exception simply aborts the exchange.
    if (!m_bSaveAndValidate)
        AfxThrowUserException();
    HWND hWndLastControl = nullptr;
    // The control is looked up again by id; with none prepared yet (id 0) or a vanished control,
    // only the exception is thrown.
    if (m_idLastControl != 0)
        m_pDlgWnd->GetDlgItem(m_idLastControl, &hWndLastControl);
    if (hWndLastControl != nullptr) {
        // An edit box also gets its whole text selected (0 to -1) so the user can type over it.
        if (m_bEditLastControl) {
            ::SetFocus(hWndLastControl);
            ::SendMessageW(hWndLastControl, EM_SETSEL, 0, -1);
        } else {
            ::SetFocus(hWndLastControl);
        }
    }
    // Fail always throws, so callers never continue past it with a bad value.
    AfxThrowUserException();
}

static void AfxPrompt(LPCTSTR lpszFormat, LPCTSTR arg1 = nullptr, LPCTSTR arg2 = nullptr)
{
    // Two insert strings, either of which may be null, are passed to fill the format's
    // placeholders.
    LPCTSTR args[2] = {arg1, arg2};
    CString text;
    AfxFormatStrings(text, lpszFormat, args, 2);
    AfxMessageBox(text, MB_ICONEXCLAMATION);
}

static CString GetCtrlText(HWND hWndCtrl)
{
    int n = ::GetWindowTextLengthW(hWndCtrl);
    // The buffer holds the reported length plus a terminator; the zero fill keeps it terminated
    // even if the length query returns 0.
    std::vector<wchar_t> buf((size_t)n + 1, 0);
    ::GetWindowTextW(hWndCtrl, buf.data(), n + 1);
    return CString(buf.data());
}

// Whole-text parsing: surrounding blanks are allowed, anything else after the number is not.
static bool ParseSigned(const CString& text, LONGLONG lo, LONGLONG hi, LONGLONG& out)
{
    const wchar_t* s = text;
    while (*s == L' ' || *s == L'\t') s++;
    if (*s == 0)
        return false;
    wchar_t* end = nullptr;
    errno = 0;
    long long v = wcstoll(s, &end, 10);
    // end == s catches text with no digits, such as "abc" or "-"; ERANGE catches numbers beyond
    // long long, which therefore fail instead of being clamped.
    if (end == s || errno == ERANGE)
        return false;
    while (*end == L' ' || *end == L'\t') end++;
    // Example: " 42 " passes, "42x" fails on the trailing check, and "40000" for a short fails
    // against hi 32767.
    if (*end != 0 || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

static bool ParseUnsigned(const CString& text, ULONGLONG hi, ULONGLONG& out)
{
    const wchar_t* s = text;
    while (*s == L' ' || *s == L'\t') s++;
    // A leading minus is refused explicitly, because wcstoull would accept "-1" and wrap it to the
    // largest value.
    if (*s == 0 || *s == L'-')
        return false;
    wchar_t* end = nullptr;
    errno = 0;
    unsigned long long v = wcstoull(s, &end, 10);
    if (end == s || errno == ERANGE)
        return false;
    while (*end == L' ' || *end == L'\t') end++;
    // Example: "256" for a BYTE exceeds hi 255 and fails.
    if (*end != 0 || v > hi)
        return false;
    out = v;
    return true;
}

static bool ParseReal(const CString& text, double& out)
{
    const wchar_t* s = text;
    while (*s == L' ' || *s == L'\t') s++;
    if (*s == 0)
        return false;
    wchar_t* end = nullptr;
    errno = 0;
    double v = wcstod(s, &end);
    // Only a missing number fails here; overflow shows up as plus or minus HUGE_VAL and is refused
    // below.
    if (end == s)
        return false;
    while (*end == L' ' || *end == L'\t') end++;
    // v != v holds only for NaN, so "nan" is refused; text that overflows, or "inf", equals
    // HUGE_VAL and is refused as well.
    if (*end != 0 || v != v || v == HUGE_VAL || v == -HUGE_VAL)
        return false;
    out = v;
    return true;
}

template <typename T>
static void DDX_TextSigned(CDataExchange* pDX, int nIDC, T& value, LONGLONG lo, LONGLONG hi, LPCTSTR prompt, LPCTSTR fmt)
{
    // Marks the control as an edit box so that a later failure selects its text.
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        LONGLONG v = 0;
        // On a parse or range failure the user is prompted and Fail throws, so the assignment
        // below runs only with a valid value.
        if (!ParseSigned(GetCtrlText(hWndCtrl), lo, hi, v)) {
            AfxPrompt(prompt);
            pDX->Fail();
        }
        // The cast keeps the value because ParseSigned already bounded v to lo..hi, the range the
        // caller gives for T.
        value = (T)v;
    } else {
        CString s;
        // Widening to long long matches the %lld format every caller passes.
        s.Format(fmt, (long long)value);
        ::SetWindowTextW(hWndCtrl, s);
    }
}

template <typename T>
static void DDX_TextUnsigned(CDataExchange* pDX, int nIDC, T& value, ULONGLONG hi, LPCTSTR prompt)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        ULONGLONG v = 0;
        if (!ParseUnsigned(GetCtrlText(hWndCtrl), hi, v)) {
            AfxPrompt(prompt);
            pDX->Fail();
        }
        // The cast keeps the value because ParseUnsigned already bounded v by hi.
        value = (T)v;
    } else {
        CString s;
        s.Format(L"%llu", (unsigned long long)value);
        ::SetWindowTextW(hWndCtrl, s);
    }
}

// Each overload fixes the range its type can hold, so out-of-range text fails while parsing,
// before any DDV check.
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value) { DDX_TextUnsigned(pDX, nIDC, value, 255, AFX_PROMPT_PARSE_BYTE); }
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, short& value) { DDX_TextSigned(pDX, nIDC, value, SHRT_MIN, SHRT_MAX, AFX_PROMPT_PARSE_INT, L"%lld"); }
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value) { DDX_TextSigned(pDX, nIDC, value, INT_MIN, INT_MAX, AFX_PROMPT_PARSE_INT, L"%lld"); }
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, long& value) { DDX_TextSigned(pDX, nIDC, value, LONG_MIN, LONG_MAX, AFX_PROMPT_PARSE_INT, L"%lld"); }
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, LONGLONG& value) { DDX_TextSigned(pDX, nIDC, value, LLONG_MIN, LLONG_MAX, AFX_PROMPT_PARSE_INT, L"%lld"); }
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) { DDX_TextUnsigned(pDX, nIDC, value, UINT_MAX, AFX_PROMPT_PARSE_UINT); }
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value) { DDX_TextUnsigned(pDX, nIDC, value, ULONG_MAX, AFX_PROMPT_PARSE_UINT); }
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, ULONGLONG& value) { DDX_TextUnsigned(pDX, nIDC, value, ULLONG_MAX, AFX_PROMPT_PARSE_UINT); }

static void DDX_TextReal(CDataExchange* pDX, int nIDC, double& value, int nDigits)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        double v = 0;
        if (!ParseReal(GetCtrlText(hWndCtrl), v)) {
            AfxPrompt(AFX_PROMPT_PARSE_REAL);
            pDX->Fail();
        }
        value = v;
    } else {
        CString s;
        // Writes DBL_DIG or FLT_DIG significant digits; a float 0.1 held as the double
        // 0.10000000149… prints as "0.1" with 6 digits.
        s.Format(L"%.*g", nDigits, value);
        ::SetWindowTextW(hWndCtrl, s);
    }
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, double& value) { DDX_TextReal(pDX, nIDC, value, DBL_DIG); }

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, float& value)
{
    // Goes through a double so one parser serves both types; the FLT_MAX test below refuses text
    // such as "1e39" that a double holds but a float cannot.
    double d = value;
    DDX_TextReal(pDX, nIDC, d, FLT_DIG);
    if (pDX->m_bSaveAndValidate) {
        // Reached only after a successful parse, since a parse failure has already thrown inside
        // DDX_TextReal.
        if (d > FLT_MAX || d < -FLT_MAX) {
            AfxPrompt(AFX_PROMPT_PARSE_REAL);
            pDX->Fail();
        }
        value = (float)d;
    }
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = GetCtrlText(hWndCtrl);
    else
        ::SetWindowTextW(hWndCtrl, value);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, LPTSTR value, int nMaxLen)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        ::GetWindowTextW(hWndCtrl, value, nMaxLen);
    else
        ::SetWindowTextW(hWndCtrl, value);
}

void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    // BM_GETCHECK gives 0 unchecked, 1 checked or 2 indeterminate; when loading, values outside
    // 0..2 are written as unchecked.
    if (pDX->m_bSaveAndValidate)
        value = (int)::SendMessageW(hWndCtrl, BM_GETCHECK, 0, 0);
    else
        ::SendMessageW(hWndCtrl, BM_SETCHECK, (value < 0 || value > 2) ? 0 : (WPARAM)value, 0);
}

void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    // When saving, -1 remains if no button in the group is checked.
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int iButton = 0;
    // The group runs from the first button to the next control with WS_GROUP.
    do {
        // Only controls reporting DLGC_RADIOBUTTON take an index; others in the group are stepped
        // over. Example: buttons A, B, C with B checked save 1; loading 2 checks only C.
        if (::SendMessageW(hWndCtrl, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
            if (pDX->m_bSaveAndValidate) {
                if (::SendMessageW(hWndCtrl, BM_GETCHECK, 0, 0) != 0)
                    value = iButton;
            } else {
                ::SendMessageW(hWndCtrl, BM_SETCHECK, iButton == value, 0);
            }
            iButton++;
        }
        // The WS_GROUP test comes after stepping to the next sibling, so the first button's own
        // group style does not end the walk.
        hWndCtrl = ::GetWindow(hWndCtrl, GW_HWNDNEXT);
    } while (hWndCtrl != nullptr && !(::GetWindowLongPtrW(hWndCtrl, GWL_STYLE) & WS_GROUP));
}

void AFXAPI DDX_LBString(CDataExchange* pDX, int nIDC, CString& value)
{
    // Saving takes the selected item's text; loading selects the first item that begins with the
    // value, and clears the selection when none does.
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        int nIndex = (int)::SendMessageW(hWndCtrl, LB_GETCURSEL, 0, 0);
        if (nIndex != -1) {
            int nLen = (int)::SendMessageW(hWndCtrl, LB_GETTEXTLEN, nIndex, 0);
            // Sized from LB_GETTEXTLEN plus the terminator.
            std::vector<wchar_t> buf((size_t)nLen + 1, 0);
            ::SendMessageW(hWndCtrl, LB_GETTEXT, nIndex, (LPARAM)buf.data());
            value = buf.data();
        } else {
            value.Empty();
        }
    } else if (::SendMessageW(hWndCtrl, LB_SELECTSTRING, (WPARAM)-1, (LPARAM)(LPCTSTR)value) == LB_ERR) {
        ::SendMessageW(hWndCtrl, LB_SETCURSEL, (WPARAM)-1, 0);
    }
}

void AFXAPI DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // Saving is the same as DDX_LBString, which prepares the control again.
        DDX_LBString(pDX, nIDC, value);
    } else {
        // With no exact match i is LB_ERR (-1), and selecting -1 clears the selection.
        int i = (int)::SendMessageW(hWndCtrl, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)(LPCTSTR)value);
        ::SendMessageW(hWndCtrl, LB_SETCURSEL, (WPARAM)i, 0);
    }
}

void AFXAPI DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    // -1 stands for no selection in both directions.
    if (pDX->m_bSaveAndValidate)
        index = (int)::SendMessageW(hWndCtrl, LB_GETCURSEL, 0, 0);
    else
        ::SendMessageW(hWndCtrl, LB_SETCURSEL, (WPARAM)index, 0);
}

void AFXAPI DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // Saving reads the combo's own text, not the selected index.
        value = GetCtrlText(hWndCtrl);
    } else {
        // Select the first entry that starts with the text; a combo with an edit box shows
        // the text itself when no entry matches.
        if (::SendMessageW(hWndCtrl, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)(LPCTSTR)value) == CB_ERR) {
            // The low two style bits give the combo kind; only a drop-down list, which has no edit
            // box, is left unchanged when nothing matches.
            if ((::GetWindowLongPtrW(hWndCtrl, GWL_STYLE) & 0x3) != CBS_DROPDOWNLIST)
                ::SetWindowTextW(hWndCtrl, value);
        }
    }
}

void AFXAPI DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = GetCtrlText(hWndCtrl);
    } else {
        // An exact match is selected; without one, a combo with an edit box shows the text itself.
        int i = (int)::SendMessageW(hWndCtrl, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)(LPCTSTR)value);
        if (i != CB_ERR)
            ::SendMessageW(hWndCtrl, CB_SETCURSEL, (WPARAM)i, 0);
        else if ((::GetWindowLongPtrW(hWndCtrl, GWL_STYLE) & 0x3) != CBS_DROPDOWNLIST)
            ::SetWindowTextW(hWndCtrl, value);
    }
}

void AFXAPI DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = (int)::SendMessageW(hWndCtrl, CB_GETCURSEL, 0, 0);
    else
        ::SendMessageW(hWndCtrl, CB_SETCURSEL, (WPARAM)index, 0);
}

void AFXAPI DDX_Scroll(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = ::GetScrollPos(hWndCtrl, SB_CTL);
    else
        ::SetScrollPos(hWndCtrl, SB_CTL, value, TRUE);
}

void AFXAPI DDX_Slider(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    // Passing TRUE makes the trackbar redraw at the new position.
    if (pDX->m_bSaveAndValidate)
        value = (int)::SendMessageW(hWndCtrl, TBM_GETPOS, 0, 0);
    else
        ::SendMessageW(hWndCtrl, TBM_SETPOS, TRUE, value);
}

void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // Attaches only once: an object that already has a window is left alone, so repeated
    // UpdateData calls do nothing here.
    if (rControl.m_hWnd == nullptr) {
        HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
        if (!rControl.SubclassWindow(hWndCtrl)) {
            // An attach fails when the window is another object's already: which one, so that a
            // window the map still gives to an object of an earlier dialog shows as such.
            CWnd* pOwner = CWnd::FromHandlePermanent(hWndCtrl);
            // The owner's runtime class names it in the message; a window held by no permanent
            // object gets the shorter message.
            CRuntimeClass* pClass = pOwner != nullptr ? pOwner->GetRuntimeClass() : nullptr;
            CString what;
            const CString mine(rControl.GetRuntimeClass()->m_lpszClassName);
            const CString owner(pClass != nullptr ? pClass->m_lpszClassName : "CWnd");
            if (pOwner != nullptr)
                what.Format(L"The data exchange could not attach %s of %s to its %s object: the window belongs to "
                            L"another %s object already.",
                            (LPCWSTR)ControlName(hWndCtrl, nIDC), (LPCWSTR)DialogName(pDX->m_pDlgWnd),
                            (LPCWSTR)mine, (LPCWSTR)owner);
            else
                what.Format(L"The data exchange could not attach %s of %s to its %s object.",
                            (LPCWSTR)ControlName(hWndCtrl, nIDC), (LPCWSTR)DialogName(pDX->m_pDlgWnd),
                            (LPCWSTR)mine);
            AfxThrowNotSupportedException(what);
        }
    }
}

// ---- validation ----

static void FailMinMaxWithFormat(CDataExchange* pDX, LPCTSTR lpszMin, LPCTSTR lpszMax, LPCTSTR prompt)
{
    AfxPrompt(prompt, lpszMin, lpszMax);
    pDX->Fail();
}

template <typename T>
static void MinMaxSigned(CDataExchange* pDX, T value, T minVal, T maxVal)
{
    // Checks only when saving; loading never fails on range.
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    CString a, b;
    // Both bounds become text for the range prompt's two placeholders; DDV_MinMaxInt with 1 and 10
    // gives "1" and "10".
    a.Format(L"%lld", (long long)minVal);
    b.Format(L"%lld", (long long)maxVal);
    FailMinMaxWithFormat(pDX, a, b, AFX_PROMPT_PARSE_INT_RANGE);
}

template <typename T>
static void MinMaxUnsigned(CDataExchange* pDX, T value, T minVal, T maxVal)
{
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    CString a, b;
    // %llu keeps large unsigned bounds positive: UINT_MAX prints as 4294967295, not -1.
    a.Format(L"%llu", (unsigned long long)minVal);
    b.Format(L"%llu", (unsigned long long)maxVal);
    FailMinMaxWithFormat(pDX, a, b, AFX_PROMPT_PARSE_INT_RANGE);
}

void AFXAPI DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal) { MinMaxUnsigned(pDX, value, minVal, maxVal); }
void AFXAPI DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal) { MinMaxSigned(pDX, value, minVal, maxVal); }
void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) { MinMaxSigned(pDX, value, minVal, maxVal); }
void AFXAPI DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal) { MinMaxSigned(pDX, value, minVal, maxVal); }
void AFXAPI DDV_MinMaxLongLong(CDataExchange* pDX, LONGLONG value, LONGLONG minVal, LONGLONG maxVal) { MinMaxSigned(pDX, value, minVal, maxVal); }
void AFXAPI DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) { MinMaxUnsigned(pDX, value, minVal, maxVal); }
void AFXAPI DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal) { MinMaxUnsigned(pDX, value, minVal, maxVal); }

static void MinMaxReal(CDataExchange* pDX, double value, double minVal, double maxVal, int nDigits)
{
    // A NaN value compares false both ways and so fails the check.
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    CString a, b;
    a.Format(L"%.*g", nDigits, minVal);
    b.Format(L"%.*g", nDigits, maxVal);
    FailMinMaxWithFormat(pDX, a, b, AFX_PROMPT_PARSE_REAL_RANGE);
}

void AFXAPI DDV_MinMaxFloat(CDataExchange* pDX, float const& value, float minVal, float maxVal) { MinMaxReal(pDX, value, minVal, maxVal, FLT_DIG); }
void AFXAPI DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal) { MinMaxReal(pDX, value, minVal, maxVal, DBL_DIG); }

void AFXAPI DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars)
{
    if (pDX->m_bSaveAndValidate) {
        // Compares the stored string's length, so it has to follow the DDX_Text that read it;
        // nChars 5 and "abcdef" (6) fails.
        if (value.GetLength() > nChars) {
            CString n;
            n.Format(L"%d", nChars);
            AfxPrompt(AFX_PROMPT_PARSE_STRING_SIZE, n);
            pDX->Fail();
        }
    } else if (pDX->m_idLastControl != 0 && pDX->m_bEditLastControl) {
        // Loading: the edit box itself takes no more than that.
        HWND hWndLastControl = nullptr;
        // Runs only when the control prepared last was an edit box, so the limit lands on that
        // control; DDV_MaxChars must therefore follow the DDX_Text for the same control.
        pDX->m_pDlgWnd->GetDlgItem(pDX->m_idLastControl, &hWndLastControl);
        ::SendMessageW(hWndLastControl, EM_LIMITTEXT, (WPARAM)nChars, 0);
    }
}

BOOL CWnd::ExecuteDlgInit(LPCTSTR lpszResourceName)
{
    HINSTANCE hInst = AfxGetResourceHandle();
    // Looks for an init resource with the same name as the dialog template, only in the resource
    // module.
    HRSRC hRes = ::FindResourceW(hInst, lpszResourceName, MAKEINTRESOURCEW(240));
    if (!hRes)
        return TRUE;   // nothing to add
    HGLOBAL hData = ::LoadResource(hInst, hRes);
    void* p = hData ? ::LockResource(hData) : nullptr;
    // A resource that was found but could not be loaded or locked reports FALSE.
    return p ? ExecuteDlgInit(p) : FALSE;
}

// Records: control id (WORD), message (WORD), length (DWORD), zero-terminated ANSI text;
// a zero control id ends the list. The 16-bit add-string messages stand for today's.
BOOL CWnd::ExecuteDlgInit(LPVOID lpResource)
{
    const BYTE* p = static_cast<const BYTE*>(lpResource);
    while (p) {
        WORD id = *reinterpret_cast<const WORD*>(p);
        if (id == 0)
            break;
        WORD msg = *reinterpret_cast<const WORD*>(p + 2);
        DWORD len = *reinterpret_cast<const DWORD*>(p + 4);
        const char* text = reinterpret_cast<const char*>(p + 8);
        // The pointer moves past the 8-byte header and len bytes of text before the message is
        // checked, so records with other messages are skipped whole; id 1001 with len 6 for
        // "Apple" and its terminator moves p by 14.
        p += 8 + len;
        if (msg == 0x0403) msg = CB_ADDSTRING;
        else if (msg == 0x0401) msg = LB_ADDSTRING;
        if (msg != CB_ADDSTRING && msg != LB_ADDSTRING)
            continue;
        // strnlen bounds the text by len even if no terminator falls inside the record; the ANSI
        // bytes are then converted to a wide string.
        CString s(CStringA(text, (int)strnlen(text, len)));
        // The add-string messages return a negative error code on failure, which stops the walk
        // with FALSE.
        if (::SendDlgItemMessageW(m_hWnd, id, msg, 0, (LPARAM)(LPCWSTR)s) < 0)
            return FALSE;
    }
    return TRUE;
}
