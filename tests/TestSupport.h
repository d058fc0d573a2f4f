#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace hrm {
class Database;
}

namespace hrm::test {

// An operator logged in with the given rights ("N01,N02").
void setRights(const QString& rights);

// A throwaway program folder, set as the program folder for the test's life.
class TempHome
{
public:
    TempHome();
    ~TempHome();
    QString path() const; // ends in '/'
    QString file(const QString& relative) const { return path() + relative; }

private:
    QTemporaryDir m_dir;
};

} // namespace hrm::test
