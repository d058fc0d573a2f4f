#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace hrm::fuzz {

// Readers that take a file name get the input through one file of this process.
inline QString inputFile(const char* suffix)
{
    static const QString base = QDir::tempPath() + QStringLiteral("/hrm-fuzz-") +
                                QString::number(QCoreApplication::applicationPid());
    return base + QLatin1String(suffix);
}

inline QString writeInput(const uint8_t* data, size_t size, const char* suffix)
{
    const QString name = inputFile(suffix);
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        std::abort();
    return name;
}

// A broken promise of the code under test: the fuzzer keeps the input that shows it.
#define HRM_FUZZ_CHECK(condition)                                                                  \
    do {                                                                                           \
        if (!(condition))                                                                          \
            std::abort();                                                                          \
    } while (false)

} // namespace hrm::fuzz
