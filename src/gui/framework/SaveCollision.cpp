/*
 * Turns a save that came back changed or deleted into the clerk's choice and carries that choice
 * out. settleCollision loops, and on each pass askAboutCollision asks about the latest result. A
 * deleted row gets askAboutDeleted's yes/no boxes. A changed row gets the table from
 * differenceRows, shown through MessageBox::custom, whose callback draws the dialog in
 * execCollisionBox. Reloading and overwriting each need a second yes, and a no shows the table
 * again. An overwrite or a save as new replaces `result` with that save's outcome, so a further
 * collision is asked about once more.
 */
#include "gui/framework/SaveCollision.h"

#include "core/data/RowValues.h"
#include "core/db/Schema.h"
#include "gui/framework/MessageBox.h"
#include "print/PageDocument.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

// Text that is empty or only blanks shows as "（空）", so a cleared field stands out in the
// comparison instead of leaving a blank cell.
QString shownValue(const QVariant& value, const ColumnDef* column)
{
    const QString text = print::cellText(value, column);
    return text.trimmed().isEmpty() ? u"（空）"_s : text;
}

// The differing fields, titles first.
QList<QStringList> differenceRows(const SaveResult& result, const CollisionQuestion& q)
{
    // A table the schema does not know gives a null column below, so print::cellText formats the
    // value without a column definition.
    const TableDef* table = schema::findTable(q.table);
    // Row 0 holds the titles; execCollisionBox reads it as the grid's header and takes the data
    // from row 1 on.
    QList<QStringList> rows{{u"字段"_s, u"其他用户保存的值"_s, u"您输入的值"_s}};
    for (const ColumnChange& c : result.changes) {
        const ColumnDef* column = table ? table->column(c.column) : nullptr;
        // The label function may be unset or may return nothing; either way the raw column name
        // becomes the caption.
        QString caption = q.label ? q.label(c.column) : QString();
        if (caption.isEmpty())
            caption = c.column;
        // The stored value is what the other user saved; the clerk's value is looked up by column
        // in what this save would write.
        rows.append({caption, shownValue(c.stored, column),
                     shownValue(rowValue(q.values, c.column), column)});
    }
    return rows;
}

// Draws the collision box itself: a warning icon, plain-text message, a read-only grid of
// shown.table and three buttons; returns the button that ended it.
MessageBox::Button execCollisionBox(QWidget* parent, const MessageBox::Shown& shown)
{
    QDialog box(parent);
    box.setObjectName(u"dlgSaveCollision"_s);
    box.setWindowTitle(shown.caption);
    auto* layout = new QVBoxLayout(&box);
    auto* heading = new QHBoxLayout;
    auto* icon = new QLabel(&box);
    icon->setPixmap(box.style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    auto* text = new QLabel(shown.text, &box);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    heading->addWidget(icon, 0, Qt::AlignTop);
    heading->addWidget(text, 1);
    layout->addLayout(heading);

    const QStringList titles = shown.table.value(0);
    // One grid row per table row after the titles: a title row plus two differing fields gives 2
    // rows.
    auto* grid = new QTableWidget(int(shown.table.size()) - 1, int(titles.size()), &box);
    grid->setObjectName(u"grdDifferences"_s);
    grid->setHorizontalHeaderLabels(titles);
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    for (int r = 1; r < shown.table.size(); ++r) {
        for (int c = 0; c < titles.size(); ++c)
            grid->setItem(r - 1, c, new QTableWidgetItem(shown.table[r].value(c)));
    }
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->resizeColumnsToContents();
    grid->setMinimumWidth(520);
    layout->addWidget(grid);

    auto* buttons = new QDialogButtonBox(&box);
    // Stays Cancel unless a button's click replaces it before the dialog ends.
    MessageBox::Button answer = QMessageBox::Cancel;
    const auto add = [&](MessageBox::Button b, const QString& label, const QString& name) {
        QPushButton* p = buttons->addButton(label, QDialogButtonBox::ActionRole);
        p->setObjectName(name);
        // Each button records its own answer and ends the dialog; capturing box and answer by
        // reference holds because exec() returns inside this function.
        QObject::connect(p, &QPushButton::clicked, &box, [&box, &answer, b] {
            answer = b;
            box.done(QDialog::Accepted);
        });
        // Only the button matching shown.defaultButton takes Enter; askAboutCollision sets Cancel,
        // so Enter means 返回修改.
        if (b == shown.defaultButton)
            p->setDefault(true);
    };
    add(QMessageBox::Reset, u"重新载入"_s, u"btnReload"_s);
    add(QMessageBox::Save, u"覆盖保存"_s, u"btnOverwrite"_s);
    add(QMessageBox::Cancel, u"返回修改"_s, u"btnBackToEditing"_s);
    layout->addWidget(buttons);
    box.exec(); // closed with its close box: back to editing
    return answer;
}

// canAdd picks between saving as a new row and closing; No is the default of both, and No always
// means back to editing.
CollisionChoice askAboutDeleted(QWidget* parent, bool canAdd)
{
    if (canAdd) {
        const auto a = MessageBox::question(
            parent, u"该记录已被其他用户删除。\n是否将您输入的内容保存为一条新记录？"_s,
            MessageBox::captionWarning(), QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        return a == QMessageBox::Yes ? CollisionChoice::SaveAsNew : CollisionChoice::BackToEditing;
    }
    const auto a = MessageBox::question(
        parent, u"该记录已被其他用户删除，无法保存。\n是否关闭编辑窗口？"_s,
        MessageBox::captionWarning(), QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return a == QMessageBox::Yes ? CollisionChoice::Close : CollisionChoice::BackToEditing;
}

// A Yes/No warning with No as default; only an explicit Yes confirms.
bool confirmed(QWidget* parent, const QString& text)
{
    return MessageBox::question(parent, text, MessageBox::captionWarning(),
                                QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
}

} // namespace

bool settleCollision(QWidget* parent, const QVariant& key, SaveResult& result,
                     const CollisionHandling& handling)
{
    // Repeats while the latest save still collided, so an overwrite that meets yet another change
    // is asked about again.
    while (result.collided()) {
        switch (askAboutCollision(parent, result, handling.question)) {
        case CollisionChoice::Reload:
            // The window is given the row as the other user stored it; the typed values are
            // dropped.
            handling.reload(result.stored);
            return false;
        case CollisionChoice::Overwrite:
            // Over the row the clerk was shown: a further change meanwhile is asked about again.
            result = handling.saveAgain(key, result.stored);
            break;
        case CollisionChoice::SaveAsNew:
            // An invalid key and an empty loaded row ask for a new row, as CollisionHandling's
            // saveAgain describes.
            result = handling.saveAgain({}, {});
            break;
        case CollisionChoice::Close:
            handling.close();
            return false;
        case CollisionChoice::BackToEditing:
            // `result` is left collided; the caller has nothing further to report.
            return false;
        }
    }
    // Reached only after a further save that did not collide.
    return true;
}

// Removes ASCII colons, full-width colons and spaces anywhere in the label, not only at its end:
// "员工 姓名：" gives "员工姓名".
QString captionOfLabel(const QString& label)
{
    QString caption = label;
    caption.remove(u':').remove(u'：').remove(u' ');
    return caption;
}

CollisionChoice askAboutCollision(QWidget* parent, const SaveResult& result,
                                  const CollisionQuestion& question)
{
    // A deleted row never shows the difference table.
    if (result.state == SaveResult::State::Deleted)
        return askAboutDeleted(parent, question.canAdd);

    MessageBox::Shown shown;
    shown.icon = QMessageBox::Warning;
    shown.caption = MessageBox::captionWarning();
    shown.text = u"该记录已被其他用户修改。\n以下字段与您打开时不同："_s;
    shown.buttons = QMessageBox::Reset | QMessageBox::Save | QMessageBox::Cancel;
    shown.defaultButton = QMessageBox::Cancel;
    // The same Shown goes both to MessageBox::custom and to execCollisionBox, which draws it.
    shown.table = differenceRows(result, question);
    // Looping lets a declined confirmation show the same table again.
    for (;;) {
        const auto answer =
            MessageBox::custom(shown, [&] { return execCollisionBox(parent, shown); });
        if (answer == QMessageBox::Reset &&
            confirmed(parent,
                      u"重新载入将显示其他用户保存的内容，您输入的内容将丢失。\n是否继续？"_s))
            return CollisionChoice::Reload;
        if (answer == QMessageBox::Save &&
            confirmed(parent, u"覆盖保存将用您输入的内容替换其他用户保存的内容。\n是否继续？"_s))
            return CollisionChoice::Overwrite;
        // A Reset or Save whose confirmation was declined falls through and loops; every other
        // answer, the close box included, goes back to editing.
        if (answer != QMessageBox::Reset && answer != QMessageBox::Save)
            return CollisionChoice::BackToEditing;
    }
}

} // namespace hrm
