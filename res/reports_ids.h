// Commands of the reports area.
#pragma once

#define ID_CREATE_REPORT_FULL 3845
#define ID_CREATE_REPORT_INCREMENTAL 3846
