// The status of a print job while it prints: the document, the printer, the page being
// printed ("Printing page 3") and Cancel. Modeless, above the main window, which takes no
// input meanwhile; the print loop lets messages through between the pages (PumpMessages), so
// the window paints and Cancel is heard. Cancel ends the job before its next page.
#pragma once
#include "cdialog.h"
#include <vector>

class CPrintingDialog : public CDialog {
public:
    CPrintingDialog() = default;
    ~CPrintingDialog() override;

    // Shows the dialog for a document printed on a printer (through its port).
    BOOL Create(CWnd* pParent, const CString& strDocument, const CString& strPrinter, const CString& strPort);
    void SetPage(UINT nPage);

    // Lets the program's windows take the messages waiting: what a driver's abort procedure
    // does while it works. FALSE once the job is to end: Cancel pressed, or the program asked
    // to quit (the quit message is posted again for the message loop).
    BOOL PumpMessages();

    BOOL m_bUserAbort = FALSE;

protected:
    void OnCancel() override;
    std::vector<WORD> m_template;
};
