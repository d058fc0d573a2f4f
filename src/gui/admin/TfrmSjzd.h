#pragma once

#include "gui/framework/RecordEditor.h"
#include "gui/framework/ShortListWindow.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QVariant>

class QListWidget;
class QSqlQueryModel;
class QTableView;

namespace hrm {

class ShortList;

// "输入数据": one entry of a simple dictionary. The entry's text is at once its value.
class TfrmSjzdInfo : public RecordEditor
{
    Q_OBJECT
public:
    explicit TfrmSjzdInfo(const QString& table, QWidget* parent = nullptr);
    static EditorConfig config(const QString& table);
};

// "系统基本数据设置": the simple dictionaries from which the editors fill their choice lists.
// Any operator may look; adding, changing and deleting entries needs the dictionary right.
// Records keep the text they chose, so a changed or deleted entry leaves them as they are, and
// an entry may be entered twice.
class TfrmSjzd : public ShortListWindow
{
    Q_OBJECT
public:
    struct Dictionary
    {
        QString label; // in the list on the left
        QString title; // over the grid's column
        QString table;
    };
    // The dictionaries in the order of the list.
    static const QList<Dictionary>& dictionaries();
    static QString editRight() { return QStringLiteral("N39"); }

    // `firstIndex` is the dictionary shown first; one out of range shows the first.
    explicit TfrmSjzd(int firstIndex = 0, QWidget* parent = nullptr);
    static ShortListConfig config();

    // Shows the window modally with the dictionary shown first and discards it; the result
    // of the window.
    static int run(QWidget* parent, int firstIndex);

    // Shows the dictionary with this index and selects it in the list.
    void showDictionary(int index);
    int currentIndex() const { return m_index; }

    void addEntry() { ShortListWindow::addEntry(); }
    TfrmSjzdInfo* createEditor(EditorMode mode)
    {
        return static_cast<TfrmSjzdInfo*>(ShortListWindow::createEditor(mode));
    }

    QListWidget* list() const { return m_list; }
    QString currentEntry() const;

protected:
    RecordEditor* makeEditor() override;

private:
    int m_index = -1;
    QListWidget* m_list = nullptr;
};

} // namespace hrm
