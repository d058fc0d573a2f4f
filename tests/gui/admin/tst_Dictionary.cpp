/*
 * Tests two admin windows on the shared dmHRM database, created once in initTestCase. TfrmSjzd
 * lists 29 lookup dictionaries and adds, changes and deletes their entries through TfrmSjzdInfo;
 * TfrmCompInfo edits the single xt_Sydw company row. MessageBox runs headless, so each test reads
 * its recorded history and sets the next answer before a question is asked. init clears that
 * history, grants N39 and removes any URL opener, while the database content carries over from one
 * test to the next.
 */
#include "TestSupport.h"

#include "core/admin/EmailAddress.h"
#include "core/db/Dataset.h"
#include "core/db/Schema.h"
#include "core/db/TdmHRM.h"
#include "core/shell/CompanyInfo.h"
#include "core/shell/LoginInfo.h"
#include "core/shell/Rights.h"
#include "gui/admin/TfrmCompInfo.h"
#include "gui/admin/TfrmSjzd.h"
#include "gui/framework/MessageBox.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace hrm;
using test::setRights;

namespace {

// The entries of a dictionary, sorted: the window lists them in the database's order.
QStringList entries(const QString& table)
{
    // Reads the ID column straight from the table, past the window, so comparisons check what was
    // really stored. An open failure gives an empty list.
    QStringList out;
    Dataset ds(dmHRM().conn);
    ds.setSql(QStringLiteral("select ID from ") + table);
    if (ds.open()) {
        while (ds.next())
            out << ds.value(QStringLiteral("ID")).toString();
    }
    // The list is sorted because the window keeps the database's row order, which is not fixed,
    // and shown() is sorted the same way.
    out.sort();
    return out;
}

// Column 1 of the window's model holds the entry text.
QStringList shown(const TfrmSjzd& w)
{
    QStringList out;
    for (int r = 0; r < w.model()->rowCount(); ++r)
        out << w.model()->data(w.model()->index(r, 1)).toString();
    out.sort();
    return out;
}

QVariantMap sydw()
{
    QVariantMap row;
    Dataset ds(dmHRM().conn);
    ds.setSql(QStringLiteral("select * from xt_Sydw"));
    if (ds.open() && ds.next()) {
        // Only these columns are copied, so two results compare equal when these fields match.
        // With no row the map is empty.
        for (const char* c :
             {"gsmc", "gsfr", "lxdh", "czhm", "email", "URL", "lxdz", "yzbm", "gsjj"})
            row.insert(QString::fromLatin1(c), ds.value(QString::fromLatin1(c)));
    }
    return row;
}

int sydwRows()
{
    return dmHRM().conn.scalar(QStringLiteral("select count(*) from xt_Sydw"))->toInt();
}

// Defaults to QLineEdit since most controls read here are line edits, and takes the name as a
// Latin-1 C string.
template <typename T = QLineEdit> T* child(const QWidget& w, const char* name)
{
    return w.findChild<T*>(QString::fromLatin1(name));
}

} // namespace

class tst_Dictionary : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Closes the shared connection after the last test.
    void cleanupTestCase() { dmHRM().close(); }
    void init();

    void opensOnTheChosenList_data();
    void opensOnTheChosenList();
    void entriesNeedTheRight();
    void addChangeAndDeleteEntries();
    void emptyDictionary();

    void emailCheck_data();
    void emailCheck();
    void companyDetailsSaveAndReload();
    void badEmailAndCancel();
    void onlyWebAndMailAddressesOpen_data();
    void onlyWebAndMailAddressesOpen();

private:
    test::TempHome m_home;
};

void tst_Dictionary::initTestCase()
{
    // Headless message boxes record each message and return a preset answer instead of waiting on
    // a user.
    MessageBox::setHeadless(true);
    QString error;
    QVERIFY2(dmHRM().create(TdmHRM::localPath(), QStringLiteral("pw"), &error), qPrintable(error));
}

void tst_Dictionary::init()
{
    MessageBox::clearHistory();
    setRights(QStringLiteral("N39"));
    // An empty opener drops the capturing lambda that onlyWebAndMailAddressesOpen installs, since
    // that lambda refers to a list local to that test.
    TfrmCompInfo::setUrlOpener({});
}

void tst_Dictionary::opensOnTheChosenList_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("table");
    // Each row gives the index passed to the constructor, the row expected to be current, the list
    // label, the grid's column title and the table. The label and title can differ, as in this
    // first row.
    QTest::newRow("employment status") << 0 << 0 << QStringLiteral("在岗状态")
                                       << QStringLiteral("在职状态") << QStringLiteral("dm_Zgzt");
    QTest::newRow("training course") << 25 << 25 << QStringLiteral("培训课程")
                                     << QStringLiteral("培训课程") << QStringLiteral("dm_Pxkc");
    QTest::newRow("last") << 28 << 28 << QStringLiteral("培训结果") << QStringLiteral("培训结果")
                          << QStringLiteral("dm_Pxjg");
    // 29 is one past the last of the 29 dictionaries, so the window falls back to the first.
    QTest::newRow("out of range") << 29 << 0 << QStringLiteral("在岗状态")
                                  << QStringLiteral("在职状态") << QStringLiteral("dm_Zgzt");
}

void tst_Dictionary::opensOnTheChosenList()
{
    QFETCH(int, first);
    QFETCH(int, index);
    QFETCH(QString, label);
    QFETCH(QString, title);
    QFETCH(QString, table);

    // Anyone may look, without the dictionary right.
    setRights(QString());
    TfrmSjzd w(first);
    QCOMPARE(TfrmSjzd::dictionaries().size(), 29);
    QCOMPARE(w.list()->count(), 29);
    QCOMPARE(w.currentIndex(), index);
    QCOMPARE(w.list()->currentItem()->text(), label);
    QCOMPARE(TfrmSjzd::dictionaries().at(index).table, table);
    QCOMPARE(w.model()->headerData(1, Qt::Horizontal).toString(), title);
    // The grid shows exactly the stored entries, and the check below makes sure the table is not
    // empty, so the comparison is made on real data.
    QCOMPARE(shown(w), entries(table));
    QVERIFY(!shown(w).isEmpty());
    QVERIFY(MessageBox::history().isEmpty());

    // A click on another label shows that dictionary.
    w.list()->setCurrentRow(17);
    QCOMPARE(w.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("亲属关系"));
    QCOMPARE(shown(w), entries(QStringLiteral("dm_Qsgx")));
}

void tst_Dictionary::entriesNeedTheRight()
{
    // These rights lack N39: both editor modes and delete refuse with the no-rights message and
    // caption.
    setRights(QStringLiteral("N01,N02"));
    const QStringList before = entries(QStringLiteral("dm_Pxkc"));
    TfrmSjzd w(25);
    for (EditorMode mode : {EditorMode::New, EditorMode::Edit}) {
        MessageBox::clearHistory();
        QVERIFY(!w.createEditor(mode));
        QCOMPARE(MessageBox::lastText(), NoRightsText.toString());
        QCOMPARE(MessageBox::lastCaption(), NoRightsCaption.toString());
    }
    MessageBox::clearHistory();
    w.deleteEntry();
    QCOMPARE(MessageBox::history().size(), 1); // refused before the question
    QCOMPARE(MessageBox::lastText(), NoRightsText.toString());

    // The entry dialog checks the right itself as well.
    TfrmSjzdInfo e(QStringLiteral("dm_Pxkc"));
    e.show();
    e.control<QLineEdit>(QStringLiteral("edtData"))->setText(QStringLiteral("新课程"));
    QVERIFY(!e.save());
    QCOMPARE(entries(QStringLiteral("dm_Pxkc")), before);
}

void tst_Dictionary::addChangeAndDeleteEntries()
{
    const QString table = QStringLiteral("dm_Pxkc");
    const QStringList before = entries(table);
    TfrmSjzd w(25);

    std::unique_ptr<TfrmSjzdInfo> add(w.createEditor(EditorMode::New));
    QVERIFY(add);
    add->show();
    QCOMPARE(add->windowTitle(), QStringLiteral("输入数据"));
    auto* data = add->control<QLineEdit>(QStringLiteral("edtData"));
    QVERIFY(data->text().isEmpty());
    // Text of only spaces counts as empty and is refused with an error message.
    data->setText(QStringLiteral("   "));
    QVERIFY(!add->save());
    QCOMPARE(MessageBox::lastText(), QStringLiteral("请正确输入数据！"));
    QCOMPARE(MessageBox::lastCaption(), QStringLiteral("错误"));

    // "保存新增" stores the text trimmed and starts the next entry; the quote is only text.
    data->setText(QStringLiteral("  O'Brien的\"课程\"  "));
    add->findChild<QPushButton*>(QStringLiteral("RzbtnSaveNew"))->click();
    QCOMPARE(MessageBox::lastText(), QStringLiteral("数据保存成功！"));
    QVERIFY(data->text().isEmpty());
    QCOMPARE(add->mode(), EditorMode::New);
    // The same text again is simply a second entry.
    data->setText(QStringLiteral("安全生产培训"));
    QVERIFY(add->save());
    add.reset();
    // Two saves gave two new rows. Since the count of "安全生产培训" is then 2, that text already stood
    // once in the table, so entries need not be unique.
    QCOMPARE(entries(table).size(), before.size() + 2);
    QVERIFY(entries(table).contains(QStringLiteral("O'Brien的\"课程\"")));
    QCOMPARE(entries(table).count(QStringLiteral("安全生产培训")), 2);
    QCOMPARE(shown(w), entries(table));
    // After a save the grid moves to the saved entry.
    QCOMPARE(w.currentEntry(), QStringLiteral("安全生产培训"));

    // Change the quoted entry.
    for (int r = 0; r < w.model()->rowCount(); ++r) {
        if (w.model()->data(w.model()->index(r, 1)).toString() ==
            QStringLiteral("O'Brien的\"课程\""))
            w.grid()->setCurrentIndex(w.model()->index(r, 1));
    }
    std::unique_ptr<TfrmSjzdInfo> change(w.createEditor(EditorMode::Edit));
    QVERIFY(change);
    change->show();
    data = change->control<QLineEdit>(QStringLiteral("edtData"));
    QCOMPARE(data->text(), QStringLiteral("O'Brien的\"课程\""));
    data->setText(QStringLiteral("改后'课程"));
    // "RzbtnSaveExit" saves and closes the dialog, where "RzbtnSaveNew" clears the field for the
    // next entry.
    change->findChild<QPushButton*>(QStringLiteral("RzbtnSaveExit"))->click();
    QVERIFY(!change->isVisible());
    change.reset();
    QVERIFY(!entries(table).contains(QStringLiteral("O'Brien的\"课程\"")));
    QVERIFY(entries(table).contains(QStringLiteral("改后'课程")));
    QCOMPARE(w.currentEntry(), QStringLiteral("改后'课程"));

    // Delete asks first, No being the default.
    MessageBox::clearHistory();
    // No answer was set, and the entry survives, in line with the question's No default.
    w.deleteEntry();
    QCOMPARE(MessageBox::lastText(), QStringLiteral("您确定要删除“改后'课程”项吗？"));
    QCOMPARE(MessageBox::lastIcon(), QMessageBox::Question);
    QCOMPARE(MessageBox::history().last().defaultButton, QMessageBox::No);
    QVERIFY(entries(table).contains(QStringLiteral("改后'课程")));
    MessageBox::setNextAnswer(QMessageBox::Yes);
    w.deleteEntry();
    // The selected row is deleted, so of a repeated text only that one row would go.
    QVERIFY(!entries(table).contains(QStringLiteral("改后'课程")));
    QCOMPARE(shown(w), entries(table));
    // Only that row went; the doubled entry keeps both its rows.
    QCOMPARE(entries(table).count(QStringLiteral("安全生产培训")), 2);
}

void tst_Dictionary::emptyDictionary()
{
    // Empties the results dictionary in the shared database, and it stays empty for later tests.
    QVERIFY(dmHRM().conn.exec(QStringLiteral("delete from dm_Pxjg")));
    TfrmSjzd w(28);
    QCOMPARE(w.model()->rowCount(), 0);
    QCOMPARE(w.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("培训结果"));
    // With no rows there is no current entry: Edit gives no editor, and delete and export show
    // nothing.
    QVERIFY(!w.createEditor(EditorMode::Edit));
    w.deleteEntry();
    w.exportList();
    QVERIFY(MessageBox::history().isEmpty());

    // New still works on an empty list, and the grid reloads to show the first entry.
    std::unique_ptr<TfrmSjzdInfo> add(w.createEditor(EditorMode::New));
    add->show();
    add->control<QLineEdit>(QStringLiteral("edtData"))->setText(QStringLiteral("优秀"));
    QVERIFY(add->save());
    QCOMPARE(shown(w), QStringList{QStringLiteral("优秀")});
}

void tst_Dictionary::emailCheck_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // The cases fix the rule: something before the at sign, then a dot after it that neither
    // follows it directly nor comes last.
    QTest::newRow("shortest") << QStringLiteral("a@b.c") << true;
    QTest::newRow("usual") << QStringLiteral("hr.office@example.com.cn") << true;
    QTest::newRow("at first") << QStringLiteral("@b.c") << false;
    QTest::newRow("dot after at") << QStringLiteral("a@.c") << false;
    QTest::newRow("dot last") << QStringLiteral("a@b.") << false;
    QTest::newRow("no dot after at") << QStringLiteral("a.b@c") << false;
    QTest::newRow("no at") << QStringLiteral("ab.c") << false;
    QTest::newRow("empty") << QString() << false;
}

void tst_Dictionary::emailCheck()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(isEmailAddress(text), valid);
}

void tst_Dictionary::companyDetailsSaveAndReload()
{
    // Starts from no company row, so the first window opens empty.
    QVERIFY(dmHRM().conn.exec(QStringLiteral("delete from xt_Sydw")));
    {
        // Empty table: an empty window; closing unchanged writes nothing.
        TfrmCompInfo w;
        w.show();
        QVERIFY(child(w, "edtCompanyName")->text().isEmpty());
        QVERIFY(!w.isChanged());
        // Saving with nothing changed succeeds and closes the window, but writes no row and shows
        // no message.
        QVERIFY(w.save());
        QVERIFY(!w.isVisible());
        QCOMPARE(sydwRows(), 0);
        QVERIFY(MessageBox::history().isEmpty());
    }
    {
        TfrmCompInfo w;
        w.show();
        child(w, "edtCompanyName")->setText(QStringLiteral("   "));
        // A blank company name is refused with a message, and the focus goes back to the field.
        QVERIFY(!w.save());
        QCOMPARE(MessageBox::lastText(), QStringLiteral("请输入公司名称！"));
        QCOMPARE(w.focusWidget(), child(w, "edtCompanyName"));

        // The name is stored trimmed, as the gsmc check below shows.
        child(w, "edtCompanyName")->setText(QStringLiteral(" 某某有限公司 "));
        child(w, "edtManager")->setText(QStringLiteral("王五"));
        child(w, "edtTel")->setText(QStringLiteral("010-1234"));
        child(w, "edtEmail")->setText(QStringLiteral("hr@example.cn"));
        child(w, "edtURL")->setText(QStringLiteral("www.example.cn"));
        child(w, "edtZip")->setText(QStringLiteral("100000"));
        child<QPlainTextEdit>(w, "mmoCompanyInfo")->setPlainText(QStringLiteral("简介\n第二行"));
        QVERIFY(w.save());
        QCOMPARE(MessageBox::lastText(), QStringLiteral("公司信息修改成功！"));
        QVERIFY(!w.isVisible());
    }
    QCOMPARE(sydwRows(), 1);
    QCOMPARE(sydw().value(QStringLiteral("gsmc")).toString(), QStringLiteral("某某有限公司"));
    QCOMPARE(sydw().value(QStringLiteral("gsjj")).toString(), QStringLiteral("简介\n第二行"));
    // companyInfo() is updated by the save, so code reading it sees the new name without
    // reloading.
    QCOMPARE(companyInfo().Gsmc, QStringLiteral("某某有限公司"));

    // Opened again it shows the row, unchanged; a change rewrites the same row.
    TfrmCompInfo w;
    w.show();
    QCOMPARE(child(w, "edtCompanyName")->text(), QStringLiteral("某某有限公司"));
    QCOMPARE(child(w, "edtURL")->text(), QStringLiteral("www.example.cn"));
    QCOMPARE(child<QPlainTextEdit>(w, "mmoCompanyInfo")->toPlainText(),
             QStringLiteral("简介\n第二行"));
    QVERIFY(!w.isChanged());
    child(w, "edtFax")->setText(QStringLiteral("010-5678"));
    QVERIFY(w.isChanged());
    // The second save updates the existing row: still one row, the fax changed and the telephone
    // kept.
    QVERIFY(w.save());
    QCOMPARE(sydwRows(), 1);
    QCOMPARE(sydw().value(QStringLiteral("czhm")).toString(), QStringLiteral("010-5678"));
    QCOMPARE(sydw().value(QStringLiteral("lxdh")).toString(), QStringLiteral("010-1234"));

    // Another user changed the telephone while a window was open: its save names the field
    // and, answered "返回修改", writes nothing.
    TfrmCompInfo stale;
    stale.show();
    QVERIFY(dmHRM().conn.exec(QStringLiteral("update xt_Sydw set Lxdh='010-9999'")));
    child(stale, "edtFax")->setText(QStringLiteral("010-0000"));
    // Cancel answers "返回修改": save fails, the window stays open and the fax is not written.
    MessageBox::setNextAnswer(QMessageBox::Cancel);
    QVERIFY(!stale.save());
    QVERIFY(stale.isVisible());
    QCOMPARE(MessageBox::lastText().section(u'\n', 0, 0),
             QStringLiteral("该记录已被其他用户修改。"));
    // Row 1 of the message's table gives the field caption, the value now stored and the value the
    // window loaded.
    QCOMPARE(MessageBox::history().constLast().table.value(1),
             QStringList({QStringLiteral("联系电话"), QStringLiteral("010-9999"),
                          QStringLiteral("010-1234")}));
    QCOMPARE(sydw().value(QStringLiteral("czhm")).toString(), QStringLiteral("010-5678"));
}

void tst_Dictionary::badEmailAndCancel()
{
    // The row comes from the previous test. Both the refused save and the cancel must leave it as
    // it was.
    const QVariantMap before = sydw();
    TfrmCompInfo w;
    w.show();
    child(w, "edtCompanyName")->setText(QStringLiteral("某某有限公司"));
    QLineEdit* email = child(w, "edtEmail");
    email->setText(QStringLiteral("hr@example"));
    // Leaving the field reports the address once and keeps the focus there.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(email, &leave);
    // "hr@example" has no dot after the at sign, so it is rejected.
    QCOMPARE(MessageBox::lastText(), TfrmCompInfo::badEmailText());
    QCOMPARE(w.focusWidget(), email);
    MessageBox::clearHistory();
    // The save is refused without a second message, since the field already reported the address.
    QVERIFY(!w.save());
    QVERIFY(MessageBox::history().isEmpty());
    QCOMPARE(sydw(), before);

    // Cancelling typed changes asks; No keeps the window open.
    MessageBox::setNextAnswer(QMessageBox::No);
    w.findChild<QPushButton*>(QStringLiteral("RzBtnCancel"))->click();
    QCOMPARE(MessageBox::lastText(), QStringLiteral("确定放弃修改的数据吗？"));
    QVERIFY(w.isVisible());
    MessageBox::setNextAnswer(QMessageBox::Yes);
    w.findChild<QPushButton*>(QStringLiteral("RzBtnCancel"))->click();
    QVERIFY(!w.isVisible());
    QCOMPARE(sydw(), before);
}

void tst_Dictionary::onlyWebAndMailAddressesOpen_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("opened"); // empty: refused with a message
    QTest::newRow("bare host") << "edtURL"
                               << " www.example.cn "
                               << "http://www.example.cn";
    QTest::newRow("host and port") << "edtURL"
                                   << "intranet:8080/hr"
                                   << "http://intranet:8080/hr";
    QTest::newRow("https") << "edtURL"
                           << "HTTPS://example.cn/a?b=1"
                           << "https://example.cn/a?b=1";
    QTest::newRow("file") << "edtURL"
                          << "file:///etc/passwd"
                          << "";
    QTest::newRow("javascript") << "edtURL"
                                << "javascript:alert(1)"
                                << "";
    QTest::newRow("other scheme") << "edtURL"
                                  << "smb://server/share"
                                  << "";
    QTest::newRow("mail") << "edtEmail"
                          << "hr@example.cn"
                          << "mailto:hr@example.cn";
    // A mailto: already typed is not doubled.
    QTest::newRow("mail with mailto") << "edtEmail"
                                      << "mailto:hr@example.cn"
                                      << "mailto:hr@example.cn";
}

void tst_Dictionary::onlyWebAndMailAddressesOpen()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, opened);
    QList<QUrl> urls;
    // Collects URLs instead of opening them; init removes this opener before the next test.
    TfrmCompInfo::setUrlOpener([&urls](const QUrl& url) {
        urls << url;
        return true;
    });
    TfrmCompInfo w;
    w.show();
    w.findChild<QLineEdit*>(field)->setText(text);
    // Each field has its own open button beside it.
    w.findChild<QToolButton*>(field == QLatin1String("edtURL") ? QStringLiteral("btnURL")
                                                               : QStringLiteral("btnEmail"))
        ->click();
    if (opened.isEmpty()) {
        QVERIFY(urls.isEmpty());
        // A refused address opens nothing and shows the web-address message, whatever the scheme.
        QCOMPARE(MessageBox::lastText(), TfrmCompInfo::badWebText());
    } else {
        QCOMPARE(urls.size(), 1);
        QCOMPARE(urls.first().toString(), opened);
        QVERIFY(MessageBox::history().isEmpty());
    }
}

QTEST_MAIN(tst_Dictionary)
#include "tst_Dictionary.moc"
