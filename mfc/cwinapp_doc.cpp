#include "afxwin.h"

// Document management of the application object (filled in with the document classes).
void CWinApp::DestroyDocManager() {}
CDocument* CWinApp::OpenDocumentFile(LPCTSTR) { return nullptr; }
void CWinApp::AddToRecentFileList(LPCTSTR) {}
void CWinApp::SaveStdProfileSettings() {}
void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
BOOL CWinApp::OnOpenRecentFile(UINT) { return FALSE; }
