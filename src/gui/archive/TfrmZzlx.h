#pragma once

#include "gui/framework/RecordEditor.h"

#include <QDialog>
#include <QVariant>

class QSqlQueryModel;
class QTableView;

namespace hrm {

class ShortList;

// "证照类型编辑": one certificate type, its name and whether its certificates have a term.
class TfrmZzlxInfo : public RecordEditor
{
    Q_OBJECT
public:
    explicit TfrmZzlxInfo(QWidget* parent = nullptr);
    static EditorConfig config();
};

// "证照类型设置": the list of certificate types (dm_Zzlx). Adding, changing and deleting a type
// needs the archive edit right. Certificates keep the type name they copied, so deleting a type
// leaves them as they are.
class TfrmZzlx : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmZzlx(QWidget* parent = nullptr);

    // Shows the window modally and discards it.
    static void run(QWidget* parent);

    // The buttons, callable by tests.
    void addType();    // "新增"
    void modifyType(); // "修改"
    void deleteType(); // "删除"

    // The editor of one opening, its saves shown in the list at once; the buttons show it
    // modally. nullptr when the operator lacks the right (the message was shown) or, to
    // change, when the list is empty.
    TfrmZzlxInfo* createEditor(EditorMode mode);

    QSqlQueryModel* model() const;
    QTableView* grid() const;
    QVariant currentKey() const;

protected:
    void done(int result) override;

private:
    bool mayEdit();
    void openEditor(EditorMode mode);

    ShortList* m_types = nullptr;
};

} // namespace hrm
