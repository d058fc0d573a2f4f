#pragma once

#include <QDialog>
#include <QString>

class QButtonGroup;
class QLineEdit;
class QPushButton;

namespace hrm {

class Database;

// "数据库备份设置": the automatic backup plan and folder (sys.ini and the running program's
// settings), and a backup made now into a file the user names.
class TfrmDBBackUp : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDBBackUp(Database& db, QWidget* parent = nullptr);

    // Opens the window modally on the program's connection for an operator holding N41;
    // anyone else gets the no-rights message. True when the settings were saved.
    static bool run(QWidget* parent);

    // "...": the folder browser; a chosen folder goes into the edit with a final separator.
    void chooseFolder();
    // "确定(&O)": writes plan and folder; closes when both were written.
    void save();
    // "手动备份(&B)": a backup into a file the user names. True when the file was written.
    bool backUpNow();

    static QString savedFailedText() { return QStringLiteral("备份参数设置保存失败！"); }
    static QString manualBackupNotice()
    {
        return QStringLiteral("点击确定进行数据库备份，根据数据库数据量的大小，\r\n\r\n"
                              "数据库备份可能需要几十秒到几分钟，请耐心等待！");
    }

private:
    Database& m_db;
    QButtonGroup* m_plans;
    QLineEdit* edtBackPath;
    QPushButton* RzbtnSel;
    QPushButton* RzbtnBackUp;
    QPushButton* RzbtnOK;
    QPushButton* RzbtnCancel;
    QPushButton* RzbtnHelp;
};

} // namespace hrm
