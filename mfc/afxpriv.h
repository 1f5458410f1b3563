// Kept for the usual include names of the class library: everything is in afxwin.h.
#pragma once
#include "afxwin.h"
#include "cpreview.h"
