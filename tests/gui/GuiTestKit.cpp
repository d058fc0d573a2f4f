/*
 * Helpers the window tests share, which find widgets by object name. click, type and text look up
 * a child and act according to its concrete type. column fetches every row of a grid's model and
 * maps a field to a column, first through the SQL record's field names and then through header
 * captions. clickTitle and drawnArrow work on the horizontal header, and rows reads a statement
 * into maps. answerNextModal only queues its callback on the event loop, so it has to be called
 * before the step that opens the modal window.
 */
#include "GuiTestKit.h"

#include "core/db/Dataset.h"
#include "gui/framework/TovDateEdit.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTimer>
#include <QtTest>

namespace hrm::test {

namespace {

// Reads the style option a header paints a section with.
class HeaderProbe : public QHeaderView
{
public:
    // Reaches the protected initStyleOptionForIndex through this subclass, which adds no members.
    // The filled option carries the sort indicator the header paints for that section.
    static QStyleOptionHeader optionOf(const QHeaderView* header, int section)
    {
        QStyleOptionHeader option;
        static_cast<const HeaderProbe*>(header)->initStyleOptionForIndex(&option, section);
        return option;
    }
};

// For a SQL model, the record's field names are searched first. Failing that, or for any other
// model, each column's UserRole header text and then its DisplayRole header text are compared with
// the field, ignoring case. The result is -1 when nothing matches.
int columnOf(const QAbstractItemModel* model, const QString& field)
{
    if (const auto* sql = qobject_cast<const QSqlQueryModel*>(model)) {
        const int c = sql->record().indexOf(field);
        if (c >= 0)
            return c;
    }
    for (int i = 0; i < model->columnCount(); ++i) {
        for (int role : {int(Qt::UserRole), int(Qt::DisplayRole)}) {
            if (model->headerData(i, Qt::Horizontal, role)
                    .toString()
                    .compare(field, Qt::CaseInsensitive) == 0)
                return i;
        }
    }
    return -1;
}

} // namespace

bool click(QWidget& w, const QString& name)
{
    // Buttons are looked for before actions, so a button and an action with the same name resolve
    // to the button.
    if (auto* b = w.findChild<QAbstractButton*>(name)) {
        b->click();
        return true;
    }
    if (auto* a = w.findChild<QAction*>(name)) {
        a->trigger();
        return true;
    }
    return false;
}

bool type(QWidget* control, const QString& text)
{
    // The date edit is tried first so that its own setText handles the text.
    if (auto* d = qobject_cast<hrm::TovDateEdit*>(control))
        d->setText(text);
    else if (auto* e = qobject_cast<QLineEdit*>(control))
        e->setText(text);
    else if (auto* c = qobject_cast<QComboBox*>(control)) {
        // An editable combo box takes the text as typed. A fixed one selects the item with that
        // text; findText gives -1 when there is none, which leaves no item selected.
        if (c->isEditable())
            c->setEditText(text);
        else
            c->setCurrentIndex(c->findText(text));
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(control))
        m->setPlainText(text);
    else
        return false;
    return true;
}

bool type(QWidget& w, const QString& name, const QString& text)
{
    // A missing child passes nullptr on, where every qobject_cast fails and false comes back.
    return type(w.findChild<QWidget*>(name), text);
}

QString text(const QWidget& w, const QString& name)
{
    const QWidget* control = w.findChild<QWidget*>(name);
    if (const auto* d = qobject_cast<const hrm::TovDateEdit*>(control))
        return d->text();
    if (const auto* e = qobject_cast<const QLineEdit*>(control))
        return e->text();
    if (const auto* c = qobject_cast<const QComboBox*>(control))
        return c->currentText();
    if (const auto* m = qobject_cast<const QPlainTextEdit*>(control))
        return m->toPlainText();
    // A control that is missing or of another type reads as empty text.
    return {};
}

QStringList column(QTableView* view, const QString& field)
{
    QAbstractItemModel* model = view->model();
    // SQL models load rows in batches. Calling fetchMore until canFetchMore is false makes
    // rowCount the full count.
    while (model->canFetchMore({}))
        model->fetchMore({});
    const int c = columnOf(model, field);
    QStringList out;
    // A negative c stops the loop at once, so an unknown field gives an empty list.
    for (int r = 0; c >= 0 && r < model->rowCount(); ++r)
        out << model->index(r, c).data().toString();
    return out;
}

bool clickTitle(QTableView* view, const QString& caption)
{
    QHeaderView* h = view->horizontalHeader();
    for (int i = 0; i < h->count(); ++i) {
        // The model's DisplayRole caption must match exactly, case included, unlike in columnOf.
        if (view->model()->headerData(i, Qt::Horizontal).toString() == caption) {
            // Clicks the middle of the section in viewport coordinates. For example, a section at
            // x 100 that is 80 wide, in a 24 px high header, is clicked at (140, 12).
            const QPoint at(h->sectionViewportPosition(i) + h->sectionSize(i) / 2, h->height() / 2);
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
            return true;
        }
    }
    return false;
}

QString drawnArrow(const QHeaderView* header, int section)
{
    switch (HeaderProbe::optionOf(header, section).sortIndicator) {
    case QStyleOptionHeader::SortDown:
        return QStringLiteral("▼");
    case QStyleOptionHeader::SortUp:
        return QStringLiteral("▲");
    default:
        return {};
    }
}

QList<QVariantMap> rows(hrm::Database& db, const QString& sql)
{
    QList<QVariantMap> out;
    hrm::Dataset ds(db);
    ds.setSql(sql);
    // A statement that fails to open gives an empty list, the same as one with no rows.
    if (!ds.open())
        return out;
    while (ds.next()) {
        QVariantMap row;
        const QSqlRecord rec = ds.record();
        for (int i = 0; i < rec.count(); ++i)
            row.insert(rec.fieldName(i).toLower(), rec.value(i));
        out << row;
    }
    return out;
}

void answerNextModal(std::function<void(QWidget*)> answer)
{
    // The zero-delay timer fires on a later pass of the event loop. That can happen inside the
    // modal window's own loop once it is shown; the callback then receives whatever is modal, or
    // nullptr.
    QTimer::singleShot(0, qApp,
                       [answer = std::move(answer)] { answer(QApplication::activeModalWidget()); });
}

void failNoDialog(const char* expected, const QWidget* found)
{
    // QFAIL returns from this helper only, so callers return right after it, as answerNextDialog
    // does.
    QFAIL(qPrintable(QStringLiteral("expected the modal window %1, found %2")
                         .arg(QString::fromLatin1(expected),
                              found ? QString::fromLatin1(found->metaObject()->className())
                                    : QStringLiteral("none"))));
}

} // namespace hrm::test
