#pragma once

#include <functional>

class QWidget;

namespace hrm {

// "连接网络数据库(&N)...": the user picks another database (a file or a server database) in
// TfrmDBConnect, logs in to it, and the program works on it from then on (and at the next start). A
// failed or refused switch keeps the current database and says why. `login` is the login on the new
// database (the login dialog unless a test gives its own). True when the connection changed: the
// caller then recounts its reminders and shows the tip of the day again.
bool connectOtherDatabase(QWidget* parent, const std::function<bool()>& login = {});

} // namespace hrm
