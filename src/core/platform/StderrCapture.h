#pragma once

#include <QString>

namespace hrm {

// Takes what the process writes to its standard error while the capture lives, for a library
// that prints its warnings there instead of returning them: the text becomes the detail of our
// own message rather than lines on the user's terminal.
//
// One capture at a time in the process: a second one, in another thread, waits for the first to
// end; one inside another in the same thread takes what is written while it lives. Whatever
// other threads write to standard error meanwhile is taken too.
class StderrCapture
{
public:
    StderrCapture();
    ~StderrCapture(); // ends the capture, dropping what it took
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Ends the capture and gives what was written, folded into one line (at most `limit`
    // characters). Standard error is what it was before.
    QString take(int limit = 300);

private:
    void restore();

    int m_saved = -1; // standard error as it was
    int m_file = -1;  // where it goes meanwhile
    bool m_active = false;
};

} // namespace hrm
