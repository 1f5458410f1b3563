// Resource identifiers.
#pragma once
#include "afxres.h"
// These two identifiers are defined here; the rest come from the per-area headers included below.
#define IDR_MAINFRAME 301
#define IDR_PELTATYPE 129
#include "mainframe_ids.h"
#include "chart_ids.h"
#include "documents_ids.h"
#include "reports_ids.h"
#include "mainroad_ids.h"
#include "caldlg_ids.h"
#include "commands_ids.h"
#include "columnsdlg_ids.h"
#include "criteriadlg_ids.h"
