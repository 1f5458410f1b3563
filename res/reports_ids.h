// Commands and resources of the reports area.
#pragma once

#define ID_CREATE_REPORT_FULL 3845
#define ID_CREATE_REPORT_INCREMENTAL 3846

// The logo on every printed page (270 x 90 pixels, 24 bits per pixel).
#define IDB_REPORT_LOGO 342
