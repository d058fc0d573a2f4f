#pragma once

#include "gui/framework/RecordBrowser.h"

namespace hrm {

// "员工转正信息管理": every confirmation as regular staff, newest first. The rows are written by
// the contract window's "转正" and only deleted here.
class TfrmYgzzxx : public RecordBrowser
{
    Q_OBJECT
public:
    explicit TfrmYgzzxx(QWidget* parent = nullptr);
    static BrowserConfig config();
    static void run(QWidget* parent);
};

} // namespace hrm
