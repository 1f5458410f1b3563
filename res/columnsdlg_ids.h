// Identifiers of the Select Columns dialog.
#pragma once
#define IDD_COLUMNS_DLG          344
#define IDC_COLUMNS_REMOVE       1001   // "<<"
#define IDC_COLUMNS_UP           1053   // "Shift Up"
#define IDC_COLUMNS_DOWN         1054   // "Shift Down"
#define IDC_COLUMNS_SELECTED     1064
#define IDC_COLUMNS_AVAILABLE    1103
#define IDC_COLUMNS_ADD          6002   // ">>"
