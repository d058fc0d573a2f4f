#include "gui/shell/OldDatabaseConversion.h"

#include "core/migration/MdbReader.h"
#include "core/migration/Migration.h"
#include "core/platform/ProgramFolder.h"
#include "gui/framework/FileDialog.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ProgressRunner.h"

#include <QDir>
#include <QFileInfo>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

bool isOldDatabaseFile(const QString& path)
{
    return path.endsWith(u".mdb"_s, Qt::CaseInsensitive);
}

QString convertOldDatabase(QWidget* parent, const QString& mdbFile)
{
    const QString question =
        u"所选文件“%1”是旧版的 Access 数据库，需要先转换为本系统的数据库才能使用。\r\n\r\n"
        u"转换会建立一个新的数据库，原文件不会被修改。是否进行转换？"_s.arg(
            QFileInfo(mdbFile).fileName());
    if (MessageBox::question(parent, question, MessageBox::captionInformation(),
                             QMessageBox::Ok | QMessageBox::Cancel,
                             QMessageBox::Ok) != QMessageBox::Ok)
        return {};

    const QString suggested = QDir(ProgramFolder::databaseFolder())
                                  .filePath(QFileInfo(mdbFile).completeBaseName() + u".db"_s);
    const QString target = FileDialog::getSaveFileName(parent, u"新数据库保存为"_s, suggested,
                                                       u"数据库文件(*.db)|*.db"_s);
    if (target.isEmpty())
        return {};
    if (QFileInfo::exists(target)) {
        MessageBox::error(parent, u"文件“%1”已存在，请为新数据库选择另一个文件名。"_s.arg(target));
        return {};
    }

    migration::MdbReader reader;
    QString error;
    if (!reader.open(mdbFile, &error)) {
        MessageBox::error(parent, u"无法读取“%1”：%2"_s.arg(mdbFile, error));
        return {};
    }
    migration::MigrationReport report;
    bool ok = false;
    {
        ProgressRunner progress(parent, {u"转换数据库"_s, u"正在转换旧数据库，请稍候……"_s, true,
                                         500, u"prgMigration"_s});
        ok = migration::migrateToFile(reader, target, &report, &error, progress.callback());
    }
    reader.close();
    if (!ok) {
        MessageBox::error(parent, u"数据库转换失败，未建立新数据库：\r\n%1"_s.arg(error));
        return {};
    }
    QStringList lines = report.lines();
    if (lines.size() > 40)
        lines = lines.mid(0, 40) << u"……"_s;
    MessageBox::information(parent,
                            u"数据库转换完成，新数据库：%1\r\n\r\n%2\r\n\r\n"
                            u"请在新数据库上重新登录。"_s.arg(target, lines.join(u"\r\n"_s)));
    return target;
}

} // namespace hrm
