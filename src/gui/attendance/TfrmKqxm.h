#pragma once

#include "gui/framework/RecordEditor.h"
#include "gui/framework/ShortListWindow.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace hrm {

class ShortList;

// "考勤项目设置": the attendance items in number order. The window is guarded at its entry;
// nothing inside checks a right again.
class TfrmKqxm : public ShortListWindow
{
    Q_OBJECT
public:
    explicit TfrmKqxm(QWidget* parent = nullptr);
    static ShortListConfig config();
};

// "考勤项目编辑": one item: its number (1 to 60, new numbers unique), name, type, column width
// and shown flag, and for a calculated item its formula, written in the formula editor.
class TfrmKqxmInfo : public RecordEditor
{
    Q_OBJECT
public:
    explicit TfrmKqxmInfo(QWidget* parent = nullptr);
    static EditorConfig config();

    // The formulas held: as written (item names in braces) and as calculated (Kq columns).
    QString displayFormula() const { return m_display; }
    QString columnFormula() const { return m_column; }
    void editFormula(); // "计算公式"

protected:
    void cleared() override;
    void loaded(const QVariantMap& row) override;
    bool validate() override;
    void collect(QVariantMap& values) override;

private:
    void typeChanged(const QString& type);

    QPushButton* m_formulaButton;
    QString m_display;
    QString m_column;
};

// "考勤计算公式": writes a formula with the keypad, the item list (a double-click appends the
// item's name in braces) and the keyboard. "校验" checks it; "保存" closes with the column
// formula when it checks.
class TfrmKqjsgs : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmKqjsgs(QWidget* parent = nullptr);

    void setFormulas(const QString& display, const QString& column);
    QString displayFormula() const;
    QString columnFormula() const { return m_column; }

    void check();                     // "校验"
    void save();                      // "保存"
    void append(const QString& text); // keypad, list: always at the end
    void appendItem(int row);         // a double-click on the list

private:
    QPlainTextEdit* m_text;
    ShortList* m_items;
    QString m_column;
};

} // namespace hrm
