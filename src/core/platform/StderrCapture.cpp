#include "core/platform/StderrCapture.h"

#include <QByteArray>

#include <cstdio>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace hrm {

namespace {
// Standard error is one per process: captures follow each other.
std::recursive_mutex g_captureMutex;
} // namespace

StderrCapture::StderrCapture()
{
    g_captureMutex.lock();
    std::fflush(stderr);
    // An unnamed file: nothing to clean up after a crash.
    FILE* file = std::tmpfile();
    if (file) {
        m_file = ::dup(::fileno(file));
        std::fclose(file);
    }
    m_saved = ::dup(STDERR_FILENO);
    if (m_file >= 0 && m_saved >= 0 && ::dup2(m_file, STDERR_FILENO) >= 0) {
        m_active = true;
        return;
    }
    // Without a place to put it the output stays where it was.
    if (m_saved >= 0)
        ::close(m_saved);
    if (m_file >= 0)
        ::close(m_file);
    m_saved = m_file = -1;
}

StderrCapture::~StderrCapture()
{
    restore();
    if (m_file >= 0)
        ::close(m_file);
    g_captureMutex.unlock();
}

void StderrCapture::restore()
{
    if (!m_active)
        return;
    std::fflush(stderr);
    ::dup2(m_saved, STDERR_FILENO);
    ::close(m_saved);
    m_saved = -1;
    m_active = false;
}

QString StderrCapture::take(int limit)
{
    restore();
    if (m_file < 0)
        return {};
    // Enough for the first lines; a damaged file can make a library say the same thing a
    // million times.
    QByteArray bytes(qsizetype(limit) * 4, Qt::Uninitialized);
    const ssize_t n = ::pread(m_file, bytes.data(), size_t(bytes.size()), 0);
    bytes.resize(n > 0 ? qsizetype(n) : 0);
    ::close(m_file);
    m_file = -1;
    QString text = QString::fromLocal8Bit(bytes).simplified();
    if (text.size() > limit)
        text = text.left(limit) + u'…';
    return text;
}

} // namespace hrm
