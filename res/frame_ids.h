// Identifiers of the main frame's own dialogs (auto-log delay, display colours, file
// locations, company details) and of its true-colour toolbar bitmaps.
#pragma once

// Toolbar images, 40 pixels per button: normal, hot (not supplied) and disabled.
#define IDB_TOOLBAR_NORMAL      312
#define IDB_TOOLBAR_DISABLED    313
#define IDB_TOOLBAR_HOT         314

#define IDD_COLORS_DLG          329
#define IDD_PREFERENCE_DLG      326
#define IDD_DIRECTORIES_DLG     345
#define IDD_AUTOLOGDELAY_DLG    350

// Auto Log Delay
#define IDC_AUTOLOG_SECONDS     6079

// Display Colors: one colour button per colour of the frame
#define IDC_COLOR_BACKGROUND    1001
#define IDC_COLOR_GRID          1002
#define IDC_COLOR_CRITERIA_BOX  1048
#define IDC_COLOR_PARAMETERS    1004
#define IDC_COLOR_TRACE         1005
#define IDC_COLOR_AXIS          1006
#define IDC_COLOR_LOSS_COMP     1007
#define IDC_COLOR_CURSORS       1008

// File Location Preferences: three path browse controls
#define IDC_DIR_DATA            6002
#define IDC_DIR_REPORT          6003
#define IDC_DIR_EXPORT          6004

// Preferences (company details of the report headers)
#define IDC_PREF_COMPANY        6079
#define IDC_PREF_ADDRESS1       6088
#define IDC_PREF_ADDRESS2       1053
#define IDC_PREF_TELEPHONE      1051
#define IDC_PREF_FAX            1052
#define IDC_PREF_EMAIL          1054
#define IDC_PREF_WEB            1055
