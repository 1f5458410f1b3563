#include "peltascriptdoc.h"

IMPLEMENT_DYNCREATE(CPeltaDoc, CDocument)

BOOL CPeltaDoc::OnNewDocument()
{
    return CDocument::OnNewDocument();
}

void CPeltaDoc::Serialize(CArchive&)
{
}
