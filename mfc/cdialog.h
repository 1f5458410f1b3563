// CDialog (modal and modeless dialogs from templates) and dialog data exchange: DDX_ moves
// values between members and controls, DDV_ checks them, with the class library's prompts.
#pragma once
#include "cwnd.h"

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    CDialog();
    ~CDialog() override;

    // Modeless
    virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    // Forwards through MAKEINTRESOURCE to the virtual string overload, so a derived class that
    // overrides only Create(LPCTSTR, CWnd*) also receives calls made with a resource id, and that
    // overload must accept an integer id packed into the pointer as well as a name.
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr) { return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd); }
    virtual BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr);
    using CWnd::Create;

    // Modal
    BOOL InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr);
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    virtual void OnSetFont(CFont*) {}
    virtual void OnOK();
    virtual void OnCancel();

    // Converts dialog units to pixels in place using this dialog's font, so the window must
    // already exist.
    void MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }
    // WM_NEXTDLGCTL with lParam 0 moves focus by tab order: wParam 0 goes to the next control, 1
    // (PrevDlgCtrl below) to the previous one.
    void NextDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
    void PrevDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
    // With lParam 1 the message reads wParam as the handle of the control to focus instead of as a
    // direction.
    void GotoDlgCtrl(CWnd* pWndCtrl) { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, (WPARAM)pWndCtrl->GetSafeHwnd(), 1); }
    void SetDefID(UINT nID) { ::SendMessageW(m_hWnd, DM_SETDEFID, nID, 0); }
    // The low word is the default button's id; the high word carries DC_HASDEFID only when the
    // dialog has a default button, so test it before trusting the id.
    DWORD GetDefID() const { return (DWORD)::SendMessageW(m_hWnd, DM_GETDEFID, 0, 0); }
    // Only stores the id; nothing is sent to the window, so it matters only where m_nIDHelp is
    // read later.
    void SetHelpID(UINT nIDR) { m_nIDHelp = nIDR; }

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // Template names in this class may be integer ids in pointer form (Create(UINT) passes one),
    // so check IS_INTRESOURCE before reading this field as text.
    LPCTSTR m_lpszTemplateName = nullptr;
    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;
    LPCDLGTEMPLATE m_lpDialogTemplate = nullptr;
    HGLOBAL m_hDialogTemplate = nullptr;

protected:
    BOOL CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst);
    HWND PreModal();
    void PostModal();
    afx_msg LRESULT HandleInitDialog(WPARAM, LPARAM);
    bool m_bModal = false;
    DECLARE_MESSAGE_MAP()
};

// The Win32 dialog procedure of class-library dialogs; their windows are subclassed.
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// Carries one exchange pass, which is the dialog whose controls are read or written and the
// direction, shared by every DDX_ and DDV_ call made with the same pointer in the order they are
// made.
class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);
    BOOL m_bSaveAndValidate;   // TRUE: controls to members, with validation
    CWnd* m_pDlgWnd;
    // Validation applies to the control exchanged last, so a DDV_ call has to come directly after
    // the DDX_ call for the control it checks; placed after another control's DDX_, it would apply
    // to that other control.
    int m_idLastControl = 0;
    BOOL m_bEditLastControl = FALSE;

    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    // No separate handling for OLE controls: it is exactly PrepareCtrl.
    HWND PrepareOleCtrl(int nIDC) { return PrepareCtrl(nIDC); }
    // Puts the focus back on the last control exchanged and abandons the exchange.
    [[noreturn]] void Fail();
};

// Exchange
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, short& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, LONGLONG& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, ULONGLONG& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, float& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// For a caller's fixed buffer, which unlike a CString carries no length of its own, so nMaxLen
// must describe the buffer's capacity.
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, LPTSTR value, int nMaxLen);
void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value);
void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void AFXAPI DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
void AFXAPI DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value);
void AFXAPI DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
void AFXAPI DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void AFXAPI DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value);
void AFXAPI DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void AFXAPI DDX_Scroll(CDataExchange* pDX, int nIDC, int& value);
void AFXAPI DDX_Slider(CDataExchange* pDX, int nIDC, int& value);
void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

// Validation (on save only, applied to the control exchanged last)
void AFXAPI DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal);
void AFXAPI DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal);
void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void AFXAPI DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal);
void AFXAPI DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void AFXAPI DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal);
void AFXAPI DDV_MinMaxLongLong(CDataExchange* pDX, LONGLONG value, LONGLONG minVal, LONGLONG maxVal);
void AFXAPI DDV_MinMaxFloat(CDataExchange* pDX, float const& value, float minVal, float maxVal);
void AFXAPI DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal);
void AFXAPI DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars);

// Prompts the class library shows when an exchanged value fails.
#define AFX_PROMPT_PARSE_INT          L"Please enter an integer."
#define AFX_PROMPT_PARSE_UINT         L"Please enter a positive integer."
// 0 and 255 are the limits of a BYTE, so this prompt needs no inserts.
#define AFX_PROMPT_PARSE_BYTE         L"Please enter an integer between 0 and 255."
#define AFX_PROMPT_PARSE_REAL         L"Please enter a number."
// %1 and %2 are positional inserts for the lower and upper limits, filled the way AfxFormatStrings
// fills %1 in the document save prompt.
#define AFX_PROMPT_PARSE_INT_RANGE    L"Please enter an integer between %1 and %2."
#define AFX_PROMPT_PARSE_REAL_RANGE   L"Please enter a number between %1 and %2."
#define AFX_PROMPT_PARSE_STRING_SIZE  L"Enter no more than %1 characters."
#define AFX_PROMPT_PARSE_RADIO_BUTTON L"Please select a button."
