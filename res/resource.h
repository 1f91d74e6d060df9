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
