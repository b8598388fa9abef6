// Numbers of the dialog program's resources and commands, shared by its resource script and its
// code; the main dialog's control ids are those of dialog/controls.h.
#pragma once

#define IDD_ABOUTBOX 100
#define IDD_RANKMERE 102
#define IDI_RANKMERE 128
#define IDD_PROGRESS 129
#define IDC_PROGRESS_BAR 1014

// The system menu's "About" command; the system keeps the low four bits of such commands.
#define IDM_ABOUTBOX 0x0010

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
