// Resource identifiers.
#pragma once
#define IDR_MAINFRAME 128
#define IDR_PELTATYPE 129
#include "documents_ids.h"
