// The view's print pipeline: the print dialog (or the current printer), the printer device
// context, the document and its pages through the view's printing hooks, and CPrintInfo.
#include "afxwin.h"
#include "afxpriv.h"
#include "cprintingdialog.h"

CPrintInfo::CPrintInfo()
{
    m_pPD = new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION);
    SetMinPage(1);
    SetMaxPage(0xFFFF);
    m_pPD->m_pd.nFromPage = 1;
    m_pPD->m_pd.nToPage = 0xFFFF;
}

CPrintInfo::~CPrintInfo()
{
    if (m_pPD != nullptr && m_pPD->m_pd.hDC != nullptr)
        ::DeleteDC(m_pPD->m_pd.hDC);
    delete m_pPD;
}

void CPrintInfo::SetMinPage(UINT nMinPage) { m_pPD->m_pd.nMinPage = (WORD)nMinPage; }
void CPrintInfo::SetMaxPage(UINT nMaxPage) { m_pPD->m_pd.nMaxPage = (WORD)nMaxPage; }
UINT CPrintInfo::GetMinPage() const { return m_pPD->m_pd.nMinPage; }
UINT CPrintInfo::GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
UINT CPrintInfo::GetFromPage() const { return m_pPD->PrintRange() ? m_pPD->m_pd.nFromPage : GetMinPage(); }
UINT CPrintInfo::GetToPage() const { return m_pPD->PrintRange() ? m_pPD->m_pd.nToPage : GetMaxPage(); }

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    CWinApp* pApp = AfxGetApp();
    CPrintDialog* pDlg = pInfo->m_pPD;
    if (pInfo->m_bPreview || pInfo->m_bDirect) {
        // The current printer without asking.
        if (pDlg->m_pd.hDC == nullptr) {
            PRINTDLGW pd{};
            pd.lStructSize = sizeof(pd);
            if (pApp == nullptr || !pApp->GetPrinterDeviceDefaults(&pd)) {
                AfxMessageBox(L"There is no printer to print on. Install a printer first.", MB_OK | MB_ICONEXCLAMATION);
                return FALSE;
            }
            pDlg->m_pd.hDevMode = pd.hDevMode;
            pDlg->m_pd.hDevNames = pd.hDevNames;
            if (pDlg->CreatePrinterDC() == nullptr) {
                AfxMessageBox(L"The printer could not be opened.", MB_OK | MB_ICONEXCLAMATION);
                return FALSE;
            }
        }
        pDlg->m_pd.Flags &= ~(PD_PAGENUMS | PD_SELECTION);
    } else {
        if (pApp != nullptr) {
            PRINTDLGW pd{};
            pd.lStructSize = sizeof(pd);
            if (pApp->GetPrinterDeviceDefaults(&pd)) {
                pDlg->m_pd.hDevMode = pd.hDevMode;
                pDlg->m_pd.hDevNames = pd.hDevNames;
            }
        }
        if (pDlg->DoModal() != IDOK)
            return FALSE;
        // The dialog may have replaced the printer's records; they are the application's now.
        if (pApp != nullptr)
            pApp->SelectPrinter(pDlg->m_pd.hDevNames, pDlg->m_pd.hDevMode, FALSE);
    }
    UINT nPages = pApp != nullptr ? pApp->m_nNumPreviewPages : 0;
    pInfo->m_nNumPreviewPages = nPages == 2 ? 2 : 1;
    return pDlg->GetPrinterDC() != nullptr;
}

namespace {

// The output file of a job printed to a file, asked for like any saved file.
BOOL AskPrintFile(CWnd* pParent, CString& strPath)
{
    CFileDialog dlg(FALSE, L"prn", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    L"Printer Files (*.prn)|*.prn|All Files (*.*)|*.*||", pParent);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    strPath = dlg.GetPathName();
    return TRUE;
}

}  // namespace

void CView::OnFilePrint()
{
    CPrintInfo printInfo;
    const MSG* pMsg = GetCurrentMessage();
    if (pMsg != nullptr && pMsg->message == WM_COMMAND && LOWORD(pMsg->wParam) == ID_FILE_PRINT_DIRECT)
        printInfo.m_bDirect = TRUE;
    if (!OnPreparePrinting(&printInfo))
        return;
    HDC hdcPrinter = printInfo.m_pPD->GetPrinterDC();
    if (hdcPrinter == nullptr)
        return;

    CString strTitle = m_pDocument != nullptr ? m_pDocument->GetTitle() : CString();
    if (strTitle.IsEmpty())
        GetWindowText(strTitle);
    CString strOutput;
    DOCINFOW docInfo{};
    docInfo.cbSize = sizeof(docInfo);
    docInfo.lpszDocName = strTitle;
    if (printInfo.m_pPD->m_pd.Flags & PD_PRINTTOFILE) {
        if (!AskPrintFile(this, strOutput))
            return;
        docInfo.lpszOutput = strOutput;
    }

    CDC dcPrint;
    dcPrint.Attach(hdcPrinter);
    dcPrint.m_bPrinting = TRUE;

    // While the job prints, the main window takes no input and a status dialog shows the page
    // being printed, with Cancel; messages go through between the pages.
    CWnd* pMainWnd = AfxGetMainWnd();
    const bool bDisabled = pMainWnd != nullptr && pMainWnd->GetSafeHwnd() != nullptr && pMainWnd->IsWindowEnabled();
    if (bDisabled)
        pMainWnd->EnableWindow(FALSE);
    CPrintingDialog status;
    status.Create(pMainWnd != nullptr && pMainWnd->GetSafeHwnd() != nullptr ? pMainWnd : this, strTitle,
                  printInfo.m_pPD->GetDeviceName(), strOutput.IsEmpty() ? printInfo.m_pPD->GetPortName() : strOutput);
    status.PumpMessages();

    OnBeginPrinting(&dcPrint, &printInfo);

    int nJob = status.m_bUserAbort ? 0 : dcPrint.StartDoc(&docInfo);
    bool bError = !status.m_bUserAbort && nJob <= 0;
    printInfo.m_nJobNumber = nJob > 0 ? (UINT)nJob : 0;
    UINT nEndPage = printInfo.GetToPage();
    UINT nStartPage = printInfo.GetFromPage();
    nEndPage = std::max(std::min(nEndPage, printInfo.GetMaxPage()), printInfo.GetMinPage());
    nStartPage = std::max(std::min(nStartPage, printInfo.GetMaxPage()), printInfo.GetMinPage());
    for (printInfo.m_nCurPage = nStartPage; nJob > 0 && !bError && printInfo.m_nCurPage <= nEndPage;
         printInfo.m_nCurPage++) {
        status.SetPage(printInfo.m_nCurPage);
        if (!status.PumpMessages())
            break;
        OnPrepareDC(&dcPrint, &printInfo);
        if (!printInfo.m_bContinuePrinting)
            break;
        if (dcPrint.StartPage() <= 0) {
            bError = true;
            break;
        }
        // Starting a page resets the device context: the view prepares it again.
        OnPrepareDC(&dcPrint, &printInfo);
        printInfo.m_rectDraw.SetRect(0, 0, dcPrint.GetDeviceCaps(HORZRES), dcPrint.GetDeviceCaps(VERTRES));
        dcPrint.DPtoLP(&printInfo.m_rectDraw);
        OnPrint(&dcPrint, &printInfo);
        if (dcPrint.EndPage() <= 0)
            bError = true;
    }
    if (nJob > 0 && !bError)
        status.PumpMessages();
    // A job cancelled is taken back from the printer whole: no page of it prints.
    printInfo.m_bUserAbort = status.m_bUserAbort;
    if (nJob > 0 && !bError && !status.m_bUserAbort)
        bError = dcPrint.EndDoc() <= 0;
    else if (nJob > 0)
        dcPrint.AbortDoc();
    printInfo.m_bJobFailed = bError;

    if (bDisabled)
        pMainWnd->EnableWindow(TRUE);
    status.DestroyWindow();
    OnEndPrinting(&dcPrint, &printInfo);
    dcPrint.Detach();   // the print information deletes the printer's device context

    if (bError)
        AfxMessageBox(L"The document could not be printed.", MB_OK | MB_ICONEXCLAMATION);
}
