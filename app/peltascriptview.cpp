#include "peltascriptview.h"

IMPLEMENT_DYNCREATE(CPeltaView, CView)

void CPeltaView::OnDraw(CDC*)
{
}
