#pragma once

#include "core/platform/Progress.h"

#include <QElapsedTimer>
#include <QString>

class QProgressDialog;
class QWidget;

namespace hrm {

// The progress window of one long step: window-modal, so nothing else in its window can be
// clicked meanwhile; shown only when the step takes longer than `delayMs`; with "取消" when the
// step can stop; never closing or resetting itself at the last unit, so a cancel there still
// counts. Its callback keeps the windows painted while the step runs.
class ProgressRunner
{
public:
    struct Options
    {
        QString title;
        QString label;
        bool cancellable = true;
        int delayMs = 500;
        QString objectName; // for tests
    };

    ProgressRunner(QWidget* parent, const Options& options);
    ~ProgressRunner();
    ProgressRunner(const ProgressRunner&) = delete;
    ProgressRunner& operator=(const ProgressRunner&) = delete;

    // For a core step; true while it should go on.
    Progress callback();
    bool report(qint64 done, qint64 total, const QString& label = {});
    void setLabel(const QString& text);
    bool wasCanceled() const;

private:
    QProgressDialog* m_dialog;
    QElapsedTimer m_sinceUpdate;
};

} // namespace hrm
