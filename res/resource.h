// Ids of the program's resources, shared by the resource script and the code
// (text/pickers.h names the same ids for the portable code).
#pragma once

// The by-name dialogs of Open and Append.
#define IDD_OPEN_BY_NAME 600
#define IDD_APPEND_BY_NAME 601
#define IDC_NAME_EDIT 610
#define IDC_NAME_HINT 611
#define IDC_NAME_PROXY_HINT 612
#define IDC_NAME_GO 615
#define IDC_NAME_APPLY 616
#define IDC_NAME_CANCEL 617

// The Goto-line dialog.
#define IDD_GOTO_LINE 630
#define IDC_GOTO_GO 631
#define IDC_GOTO_EDIT 632

// The clipboard control dialog.
#define IDD_CLIP_CONTROL 950
#define IDC_CLIP_LOAD_NOW 960
#define IDC_CLIP_APPEND_NOW 961
#define IDC_CLIP_RESET_TEXT 962
#define IDC_CLIP_AUTO_RELOAD 963
#define IDC_CLIP_AUTO_APPEND 964
#define IDC_CLIP_SEARCH_1 965
#define IDC_CLIP_FIND_1 966
#define IDC_CLIP_PATH_1 967
#define IDC_CLIP_SEARCH_2 968
#define IDC_CLIP_FIND_2 969
#define IDC_CLIP_PATH_2 970
#define IDC_CLIP_SEARCH_3 971
#define IDC_CLIP_FIND_3 972
#define IDC_CLIP_PATH_3 973
#define IDC_CLIP_INFO 977
#define IDC_CLIP_APPLY 978
#define IDC_CLIP_DEFAULTS 979
#define IDC_CLIP_CANCEL 980
#define IDC_CLIP_KEEP_OPEN 981
#define IDC_CLIP_MIN_LINES 984
#define IDC_CLIP_ALLOW_DUPS 985
#define IDC_CLIP_OFFER_NAMES 997

// The setup dialog; its control ids are the option table's row ids 101..282.
#define IDD_SETUP 100

// The Find dialog and the Find-and-replace dialog (modeless).
#define IDD_FIND 800
#define IDD_FIND_REPLACE 820
#define IDC_FIND_TEXT 801
#define IDC_FIND_PATH 802
#define IDC_FIND_PREVIOUS 803
#define IDC_FIND_NEXT 804
#define IDC_FIND_FILTERED 805
#define IDC_FIND_HINT 807
#define IDC_FIND_CASE 810
#define IDC_FIND_REPLACE 811
#define IDC_FIND_MORE 812

// The bookmark remark and the word highlight dialogs.
#define IDD_REMARK 900
#define IDC_REMARK_TEXT 901
#define IDD_HIGHLIGHT 920
#define IDC_HIGHLIGHT_WORD 921
