#pragma once

#include <QPixmap>

namespace hrm {

// The picture across the top of the login dialog, drawn rather than shipped as a file.
QPixmap loginBanner();

} // namespace hrm
