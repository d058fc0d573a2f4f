#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace hrm {

// The date entry of every editor: a masked edit "yyyy-mm-dd" with a small blue "今" button
// beside it. "0000-00-00" is the empty date. Typing a month digit 2 to 9 at the month's first
// position gives "0d" and moves on to the day; a day digit 4 to 9 at the day's first position
// gives "0d". Leaving the edit rewrites a valid date as "yyyy-mm-dd" and anything else as the
// empty date, then emits exited().
class TovDateEdit : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int EditWidth READ editWidth WRITE setEditWidth)
public:
    explicit TovDateEdit(QWidget* parent = nullptr);

    static QString emptyText() { return QStringLiteral("0000-00-00"); }

    // The text as shown, "0000-00-00" for the empty date.
    QString text() const;
    // A value that reads as a date (a QDate, "yyyy-mm-dd", "yyyy/m/d", a date and time) shows
    // as "yyyy-mm-dd"; anything else, the empty value included, as "0000-00-00".
    void setText(const QVariant& value);
    // The empty value for "0000-00-00", otherwise the text as it stands.
    QString value() const;
    QDate date() const; // invalid unless the text is a valid date
    void setDate(const QDate& date) { setText(date); }

    // What leaving the edit does: a valid date is rewritten, anything else becomes empty. An
    // editor calls it before saving, so a column never receives an unfinished text.
    void normalize();

    int editWidth() const;
    void setEditWidth(int pixels);

    QLineEdit* edit() const { return m_edit; }
    QToolButton* todayButton() const { return m_today; }

    // A text that reads as a date, as "yyyy-mm-dd"; empty when it does not.
    static QString dateText(const QVariant& value);

signals:
    void exited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool typeDigit(QChar digit);

    QLineEdit* m_edit;
    QToolButton* m_today;
};

} // namespace hrm
