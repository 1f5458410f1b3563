// Identifiers of the application's frame resources: about box, toolbar commands, prompts.
#pragma once
#define IDP_OLE_INIT_FAILED     100
#define IDD_ABOUTBOX            300
#define IDC_ABOUT_VERSION       1000
#define ID_CALIBRATE            3787
#define ID_LIVE_MODE            3812
#define ID_LOG_COUPON_DATA      3819
