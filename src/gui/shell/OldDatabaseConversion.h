#pragma once

#include <QString>

class QWidget;

namespace hrm {

// An old Access file chosen in "连接网络数据库(&N)...": says that it will be converted, asks
// where the new database goes (the program's database folder unless the user chooses another),
// converts it with progress and shows what was copied. The old file is only read. Gives the
// new database's path, or an empty text when the user stopped or the conversion failed (said
// in a message; nothing is left behind).
QString convertOldDatabase(QWidget* parent, const QString& mdbFile);

bool isOldDatabaseFile(const QString& path);

} // namespace hrm
