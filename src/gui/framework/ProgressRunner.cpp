#include "gui/framework/ProgressRunner.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressDialog>

#include <climits>

namespace hrm {

namespace {

// Repainting more often than this only slows the step down.
constexpr int UpdateEveryMs = 50;

} // namespace

ProgressRunner::ProgressRunner(QWidget* parent, const Options& options)
    : m_dialog(new QProgressDialog(
          options.label, options.cancellable ? QStringLiteral("取消") : QString(), 0, 0, parent))
{
    m_dialog->setObjectName(options.objectName);
    m_dialog->setWindowTitle(options.title);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    m_dialog->setMinimumDuration(options.delayMs);
    m_dialog->setValue(0);
    // Labels name files and months as they are: never markup.
    if (auto* label = m_dialog->findChild<QLabel*>())
        label->setTextFormat(Qt::PlainText);
}

ProgressRunner::~ProgressRunner()
{
    m_dialog->close();
    delete m_dialog;
}

Progress ProgressRunner::callback()
{
    return [this](qint64 done, qint64 total) { return report(done, total); };
}

bool ProgressRunner::report(qint64 done, qint64 total, const QString& label)
{
    const bool last = total > 0 && done >= total;
    if (m_sinceUpdate.isValid() && m_sinceUpdate.elapsed() < UpdateEveryMs && !last)
        return !m_dialog->wasCanceled();
    m_sinceUpdate.restart();
    if (!label.isEmpty())
        m_dialog->setLabelText(label);
    if (total > 0 && total <= INT_MAX) {
        m_dialog->setMaximum(int(total));
        m_dialog->setValue(int(std::min(done, total)));
    } else {
        // Not known how far: a busy bar, kept painted by hand.
        m_dialog->setMaximum(0);
        m_dialog->setValue(0);
        QCoreApplication::processEvents();
    }
    return !m_dialog->wasCanceled();
}

void ProgressRunner::setLabel(const QString& text)
{
    m_dialog->setLabelText(text);
}

bool ProgressRunner::wasCanceled() const
{
    return m_dialog->wasCanceled();
}

} // namespace hrm
