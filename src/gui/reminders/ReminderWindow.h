#pragma once

class QWidget;

namespace hrm {

class TfrmRstx;

// Opens the reminder window ("人事工作提醒"). Not modal (the opening after login): one window,
// kept above `parent` beside the main window and kept when closed. Modal (the main window's
// "详细"): the window opened at login when it still shows, else a new one; destroyed when it
// closes.
void openReminderWindow(QWidget* parent, bool modal);

// The window opened without modality; nullptr when there is none.
TfrmRstx* modelessReminderWindow();

} // namespace hrm
