#include "gui/framework/RecordBrowser.h"

#include "core/db/TdmHRM.h"
#include "gui/framework/GridView.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/SqlPageModel.h"
#include "gui/framework/TfrmExport.h"
#include "gui/framework/TfrmGridSet.h"

namespace hrm {

void RecordBrowser::exportList()
{
    if (m_model->rowCount() == 0)
        return;
    // The dialog fetches the rest of the list itself, with progress.
    TfrmExport::run(this, m_grid, m_config.caption);
}

void RecordBrowser::gridSettings()
{
    if (!m_config.settingsEnabled)
        return;
    TfrmGridSet::run(this, m_config.gridKey);
    // Reloaded however the dialog closed.
    QString error;
    if (!m_gridView->load(dmHRM().conn, m_config.gridKey, &error))
        MessageBox::error(this, error);
}

} // namespace hrm
