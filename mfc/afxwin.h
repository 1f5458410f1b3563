// The window core of the class library: windows, message maps, device contexts, GDI objects,
// controls, the application object, dialogs, frames, documents and views.
#pragma once
#include "afx.h"
#include "afxres.h"
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include "afxtypes.h"
#include "afxgdi.h"
#include "afxdc.h"
#include "cmenu.h"
#include "cimagelist.h"
#include "ccmdtarget.h"
#include "cwnd.h"
#include "afxctrls.h"
#include "cwinapp.h"
#include "cdialog.h"
#include "cframewnd.h"
#include "ccontrolbar.h"
#include "cdocview.h"
#include "cfiledialog.h"
#include "ccolordialog.h"
