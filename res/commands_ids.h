// Command identifiers of the main frame's and the main view's menus, context menus and keys.
// Each command has one number; the context menus that share a number (Print, Print Preview,
// Delete, Select Columns) are told apart by the menu the view showed.
#pragma once

// Context menus of the main view, shown with TrackPopupMenu at the mouse.
#define IDR_CHART_MENU          322   // chart handles: cursors and the measurement region
#define IDR_DEFLIST_MENU        335   // definitions list
#define IDR_COUPONLIST_MENU     343   // coupon list
#define IDR_YSCALE_MENU         348   // the strip left of the trace window: Ohms per division

// Main frame (Utilities and Hardware menus)
#define ID_COLORS               3810
#define ID_SET_OUTPUT_FILE      3826
#define ID_SET_DIRECTORIES      3837
#define ID_SHOW_END_OF_PROBE    3851
#define ID_FIND_END_OF_PROBE    3852
#define ID_FRAME_NO_ACTION      3853  // enabled like the preferences, does nothing
#define ID_DEFAULT_TEST_DEF     3855
#define ID_CUSTOMER_INFO        3858
#define ID_RESET_CALIBRATION    3897
#define ID_DIAGNOSTICS          3901

// Definition editing (definitions list menu, chart menu, Edit menu)
#define ID_DEF_INSERT           3805
#define ID_DEF_DELETE           3806  // "Delete" in the definitions menu, "Delete Coupon" in the coupon menu
#define ID_DEF_COPY             3807
#define ID_DEF_PASTE            3808
#define ID_DEF_EDIT             3811
#define ID_SAVE_AS_NEW_TEST     3814
#define ID_MODIFY_CURRENT_TEST  3815
#define ID_DEF_CUT              3865
#define ID_SNAP_TO_CURSORS      3881
#define ID_SNAP_TO_PERCENT      3882
#define ID_EDIT_TEST_DEFINITION 3884
#define ID_VIRTUAL_RETEST       3842
#define ID_EDIT_COUPON          3839
// Undo of the last deletion, from the Edit menu and Ctrl+Z (the view's key handling). The
// accelerators turn Ctrl+Z and Alt+Backspace into the class library's ID_EDIT_UNDO, which no
// class handles, so the key's deletion is undone once.
#define ID_UNDO_DELETE          3902

// Printing and exports
#define ID_PRINT_PREVIEW_CONTEXT 3822
#define ID_PRINT_CONTEXT        3823
#define ID_PRINT_DEFINITIONS    3867
#define ID_PRINT_GRAPH          3868
#define ID_PRINT_SUMMARY        3869
#define ID_EXPORT_SUMMARY       3825
#define ID_EXPORT_BRIEF         3857
#define ID_EXPORT_COMPLETE      3889
#define ID_EXPORT_COLUMNS       3899
#define ID_EXPORT_DEFINITIONS   3900

// Lists
#define ID_SELECT_COLUMNS       3828
#define ID_REPORT_PASS          3829
#define ID_REPORT_FAIL          3830
#define ID_REPORT_ALL           3831
#define ID_SORT_TIME            3833
#define ID_SORT_SERIAL          3834
#define ID_SORT_PASSFAIL        3877
#define ID_SORT_LAYER           3878

// Chart: Ohms per division of the trace on screen
#define ID_YSCALE_1             3859
#define ID_YSCALE_2             3860
#define ID_YSCALE_5             3861
#define ID_YSCALE_10            3862
#define ID_YSCALE_20            3863
#define ID_YSCALE_50            3864

// View
#define ID_PROPERTIES           3821
#define ID_XORIGIN_CABLE        3871
#define ID_XORIGIN_PROBE        3872
#define ID_SHOW_CURSORS         3891
#define ID_USER_MANAGER         3893
#define ID_LOGIN                3894
#define ID_LOGOUT               3895
