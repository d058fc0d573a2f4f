#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace hrm {

class Database;

// "员工工号规则设置": how new employees get their number, the one row of rs_AutoID. The start
// value typed here is the next number handed out; saving moves the sequence to it.
class TfrmYgghgz : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmYgghgz(Database& db, QWidget* parent = nullptr);

    // Opens the dialog modally on the program's database; true when the rule was saved.
    static bool run(QWidget* parent);

    // "确定": needs the right N02; checks the edits in order (the failing edit gets the caret),
    // writes the rule and closes. False when anything stopped it.
    bool save();

private:
    void load();
    // Enables the edits the rule uses; the others are emptied and greyed.
    void applyRule(int rule);
    void ruleChosen(int rule);

    Database& m_db;
    QComboBox* m_rule = nullptr;
    QLineEdit* m_length = nullptr;
    QLineEdit* m_start = nullptr;
    QLineEdit* m_prefix = nullptr;
};

} // namespace hrm
