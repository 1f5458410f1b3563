// The non-window core of the class library.
#pragma once
#include "afxdefs.h"
#include "cobject.h"
#include "cstring.h"
#include "cexception.h"
#include "cfile.h"
#include "ctime.h"
#include "coledatetime.h"
#include "carchive.h"
#include "collections.h"
