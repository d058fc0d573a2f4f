/*
 * Drives the employee list window and its editor against a database created once per class.
 * initTestCase fixes the clock and copies the region-code file into the temporary home. Before
 * each case, init clears rs_Ygxx, rs_Lzyg, rs_Shgx, rs_Htxx and px_Pxxx, resets the rs_AutoID
 * counter and adds the serving employees 001 and 002, each with one family row. Most cases open
 * the list window first and build the editor with that window as parent, so the editor's steps
 * follow the window's rows. Controls are set and read by object name through type() and shown(),
 * and storage is checked with direct SQL.
 */
#include "GuiTestKit.h"
#include "TestSupport.h"

#include "core/archive/RegionCodes.h"
#include "core/data/RecordWriter.h"
#include "core/db/TdmHRM.h"
#include "core/platform/Clock.h"
#include "core/shell/LoginInfo.h"
#include "core/shell/Rights.h"
#include "gui/archive/PhotoBox.h"
#include "gui/archive/SubRecordList.h"
#include "gui/archive/TfrmYgxx.h"
#include "gui/archive/TfrmYgxxEdit.h"
#include "gui/framework/GridView.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ShortList.h"
#include "gui/framework/TovDateEdit.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace hrm;
using test::setRights;
using namespace Qt::Literals::StringLiterals;

namespace {

// Returns an invalid QVariant when scalar yields no value, so callers can test isNull for both a
// missing row and an SQL NULL without dereferencing anything.
QVariant scalar(const QString& sql)
{
    return dmHRM().conn.scalar(sql).value_or(QVariant());
}

// Adds a serving employee with BmID 2 and phone 8888, plus one rs_Shgx row whose Qsxm is the name
// followed by 的父亲; the family grids are checked for that value. QVERIFY here returns only from
// this helper, so a failed insert is recorded but the calling case goes on.
void addEmployee(const QString& yggh, const QString& name, const QString& bmmc)
{
    QVERIFY(RecordWriter::insert(dmHRM().conn, u"rs_Ygxx"_s,
                                 {{u"Yggh"_s, yggh},
                                  {u"Ygxm"_s, name},
                                  {u"Bmmc"_s, bmmc},
                                  {u"BmID"_s, 2},
                                  {u"Lxdh"_s, u"8888"_s}}));
    QVERIFY(RecordWriter::insert(
        dmHRM().conn, u"rs_Shgx"_s,
        {{u"Yggh"_s, yggh}, {u"Qsxm"_s, name + u"的父亲"_s}, {u"Bmmc"_s, bmmc}}));
}

// Sets text according to the control's class: line edits and date edits take setText, combo boxes
// take setEditText. A control of any other class, or a missing one, is left untouched.
void type(TfrmYgxxEdit& e, const QString& objectName, const QString& text)
{
    QWidget* w = e.control(objectName);
    if (auto* l = qobject_cast<QLineEdit*>(w))
        l->setText(text);
    else if (auto* c = qobject_cast<QComboBox*>(w))
        c->setEditText(text);
    else if (auto* d = qobject_cast<TovDateEdit*>(w))
        d->setText(text);
}

// Reads back the same three classes, using currentText for combo boxes. Anything else gives an
// empty string.
QString shown(TfrmYgxxEdit& e, const QString& objectName)
{
    QWidget* w = e.control(objectName);
    if (auto* l = qobject_cast<QLineEdit*>(w))
        return l->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    if (auto* d = qobject_cast<TovDateEdit*>(w))
        return d->text();
    return {};
}

// Reads the named column from the list's grid model row by row, in model order. The grid's model
// must be a QSqlQueryModel, otherwise the cast yields null.
QStringList subRecordNames(const SubRecordList* list, const QString& column)
{
    QStringList out;
    const auto* model = qobject_cast<QSqlQueryModel*>(list->grid()->model());
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->record(r).value(column).toString();
    return out;
}

} // namespace

class tst_EmployeeArchive : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { dmHRM().close(); }
    void init();

    void windowListsEmployeesAndFollowsTheCurrentOne();
    void newEmployeeChecksInOrderAndSaves();
    void automaticNumbersAreUsedUpByFailedSaves();
    void editingPropagatesOnlyIdentifyingFields();
    void stepsThroughTheList();
    void photoIsStoredAsJpeg();
    void idNumberEmailAndYears();
    void subRecordTabs();
    void subRecordGridsSortByTitle();
    void deletingAnEmployeePurgesItsRows();

private:
    std::unique_ptr<TfrmYgxx> openWindow();
    test::TempHome m_home;
};

// The region-code file goes into the temporary home's database folder, which the region lookup in
// idNumberEmailAndYears relies on. The fixed clock keeps derived ages and years of service the
// same from run to run.
void tst_EmployeeArchive::initTestCase()
{
    MessageBox::setHeadless(true);
    QString error;
    QVERIFY2(dmHRM().create(TdmHRM::localPath(), u"pw"_s, &error), qPrintable(error));
    QDir().mkpath(m_home.file(u"database"_s));
    QVERIFY(QFile::copy(QStringLiteral(HRM_SOURCE_DIR) + u"/data/regioncode.dat"_s,
                        m_home.file(u"database/regioncode.dat"_s)));
    Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
}

// The counter reset gives automatic numbers a known start. Every case counts on exactly the two
// employees added here.
void tst_EmployeeArchive::init()
{
    MessageBox::clearHistory();
    setRights(u"N01,N02"_s);
    for (const QString& t : {u"rs_Ygxx"_s, u"rs_Lzyg"_s, u"rs_Shgx"_s, u"rs_Htxx"_s, u"px_Pxxx"_s})
        QVERIFY(dmHRM().conn.exec(u"delete from "_s + t));
    QVERIFY(dmHRM().conn.exec(u"update rs_AutoID set id=0"_s));
    addEmployee(u"001"_s, u"张三"_s, u"财务部"_s);
    addEmployee(u"002"_s, u"李四"_s, u"人事部"_s);
}

// Shows the window before returning it. The editors built in later cases take it as parent and
// work on its list and current row.
std::unique_ptr<TfrmYgxx> tst_EmployeeArchive::openWindow()
{
    auto w = std::make_unique<TfrmYgxx>();
    w->show();
    return w;
}

void tst_EmployeeArchive::windowListsEmployeesAndFollowsTheCurrentOne()
{
    auto w = openWindow();
    // Two rows from init. The list model leaves out Photo but carries Sfzh. The first sub-record
    // list follows the current row: moving down one shows 002's family row, and moving past the
    // last row fails.
    QCOMPARE(w->rowCount(), 2);
    // Pictures stay out of the list, whose rows are kept as it is scrolled.
    QCOMPARE(w->model()->record().indexOf(u"Photo"_s), -1);
    QVERIFY(w->model()->record().indexOf(u"Sfzh"_s) >= 0);
    SubRecordList* family = w->subRecordLists().first();
    QCOMPARE(subRecordNames(family, u"Qsxm"_s), QStringList{u"张三的父亲"_s});
    QVERIFY(w->moveCurrent(1));
    QCOMPARE(subRecordNames(family, u"Qsxm"_s), QStringList{u"李四的父亲"_s});
    QVERIFY(!w->moveCurrent(1));

    // 导入 sits between 全部 and 导出; 设置 drops down the grid settings and the number rule.
    QStringList tools;
    // Only visible actions count, each read through its widget's text property, so hidden tools do
    // not shift the expected order.
    for (QAction* a : w->toolBar()->actions()) {
        if (a->isVisible())
            tools << w->toolBar()->widgetForAction(a)->property("text").toString();
    }
    QCOMPARE(tools, (QStringList{u"帮助"_s, u"新增"_s, u"修改"_s, u"删除"_s, u"查找"_s, u"全部"_s,
                                 u"导入"_s, u"导出"_s, u"打印"_s, u"设置"_s, u"退出"_s}));
    QStringList settings;
    for (QAction* a : w->findChild<QToolButton*>(u"btnSetMenu"_s)->menu()->actions())
        settings << a->text();
    QCOMPARE(settings, (QStringList{u"表格格式自定义"_s, u"员工工号规则设置"_s}));
    QCOMPARE(w->findChild<QComboBox*>(u"cbbField"_s)->currentText(), u"员工工号"_s);
    QCOMPARE(w->findChild<QComboBox*>(u"cbbField"_s)->count(), 33);
    QVERIFY(MessageBox::history().isEmpty());
}

// Saves a new employee step by step. Each failed save shows the message of the first check not yet
// met; then the right is checked; finally a number held only by a departed employee is accepted.
void tst_EmployeeArchive::newEmployeeChecksInOrderAndSaves()
{
    auto w = openWindow();
    TfrmYgxxEdit e(w.get());
    e.setMode(EditorMode::New);
    e.show();

    struct Step
    {
        QString control;
        QString text;
        QString message;
    };
    // Each save fails on the first check not met; the next step mends it.
    const QList<Step> steps = {
        {{}, {}, u"请正确输入“员工工号”！"_s},
        {u"edtYggh"_s, u" 001 "_s, u"请正确输入“员工姓名”！"_s},
        {u"btnEdtYgxm"_s, u"王五"_s, u"请正确选择员工“所属部门”！"_s},
        {u"btnEdtBmmc"_s, u"财务部"_s, u"“员工工号”已经存在，请重新输入！"_s},
    };
    for (const Step& s : steps) {
        if (!s.control.isEmpty())
            type(e, s.control, s.text);
        QVERIFY(!e.save());
        QCOMPARE(MessageBox::lastText(), s.message);
    }
    // With N01 only, the save is refused under 限制操作 even though 001 still belongs to a serving
    // employee, so the rights check runs before the duplicate check.
    setRights(u"N01"_s);
    QVERIFY(!e.save());
    QCOMPARE(MessageBox::lastCaption(), u"限制操作"_s);
    setRights(u"N01,N02"_s);

    // A number held only by an employee who has left is free.
    QVERIFY(dmHRM().conn.exec(u"insert into rs_Lzyg (Yggh) values ('L003')"_s));
    // ' L003 ' is trimmed, and the entry date 0000-00-00 is stored as NULL, which the query reads
    // as (Rzrq is null) = 1.
    type(e, u"edtYggh"_s, u" L003 "_s);
    type(e, u"edtCsrq"_s, u"1990-03-07"_s);
    type(e, u"edtRzrq"_s, u"0000-00-00"_s);
    QVERIFY(e.save());
    QCOMPARE(MessageBox::lastText(), u"数据保存成功！"_s);
    // A successful save turns the editor to Edit mode, so the next save updates this row. The
    // count stays 3: the two from init plus this one.
    QCOMPARE(e.mode(), EditorMode::Edit);
    QCOMPARE(scalar(u"select Yggh || '|' || Ygxm || '|' || Csrq || '|' || (Rzrq is null) from "
                    "rs_Ygxx where Ygxm='王五'"_s)
                 .toString(),
             u"L003|王五|1990-03-07|1"_s);
    // A further save changes the same row.
    type(e, u"edtLxdh"_s, u"123"_s);
    QVERIFY(e.save());
    QCOMPARE(scalar(u"select count(*) from rs_Ygxx"_s).toInt(), 3);
}

// Starting from bh_xh 1 with prefix A and length 3, each failed save still uses up a number. Two
// failures take 1 and 2, so the control shows A002 and the counter reads 3. The saveNew that
// succeeds then stores A003, and the editor stays in New mode with the placeholder shown again.
void tst_EmployeeArchive::automaticNumbersAreUsedUpByFailedSaves()
{
    QVERIFY(dmHRM().conn.exec(u"update rs_AutoID set id=2, bh_len=3, bh_xh=1, bh_qz='A'"_s));
    auto w = openWindow();
    TfrmYgxxEdit e(w.get());
    e.setMode(EditorMode::New);
    e.show();
    QVERIFY(e.autoNumbering());
    QCOMPARE(shown(e, u"edtYggh"_s), u"[自动编号]"_s);

    QVERIFY(!e.save()); // no name
    QVERIFY(!e.save());
    QCOMPARE(shown(e, u"edtYggh"_s), u"A002"_s);
    QCOMPARE(scalar(u"select bh_xh from rs_AutoID"_s).toInt(), 3);

    type(e, u"btnEdtYgxm"_s, u"王五"_s);
    type(e, u"btnEdtBmmc"_s, u"财务部"_s);
    e.saveNew();
    QCOMPARE(scalar(u"select Yggh from rs_Ygxx where Ygxm='王五'"_s).toString(), u"A003"_s);
    QCOMPARE(e.mode(), EditorMode::New);
    QCOMPARE(shown(e, u"edtYggh"_s), u"[自动编号]"_s);
}

// Edits the current row, 001. A save that leaves the department alone does not touch the family
// rows, so the hand-set 旧 survives, while a department change is carried into them. Taking the
// number of serving employee 002 is refused, and 001 stays.
void tst_EmployeeArchive::editingPropagatesOnlyIdentifyingFields()
{
    auto w = openWindow();
    TfrmYgxxEdit e(w.get());
    e.setMode(EditorMode::Edit);
    e.show();
    QCOMPARE(shown(e, u"btnEdtYgxm"_s), u"张三"_s);
    SubRecordList* family = e.subRecordLists().first();
    QCOMPARE(subRecordNames(family, u"Bmmc"_s), QStringList{u"财务部"_s});

    type(e, u"edtLxdh"_s, u"9999"_s);
    QVERIFY(dmHRM().conn.exec(u"update rs_Shgx set Bmmc='旧' where Yggh='001'"_s));
    QVERIFY(e.save());
    QCOMPARE(scalar(u"select Bmmc from rs_Shgx where Yggh='001'"_s).toString(), u"旧"_s);

    type(e, u"btnEdtBmmc"_s, u"人事部"_s);
    QVERIFY(e.save());
    QCOMPARE(subRecordNames(family, u"Bmmc"_s), QStringList{u"人事部"_s});

    // Renumbering onto a serving employee's number is refused and changes nothing.
    type(e, u"edtYggh"_s, u"002"_s);
    QVERIFY(!e.save());
    QCOMPARE(MessageBox::lastText(), u"您输入的新“员工工号”已经存在，请重新输入！"_s);
    QCOMPARE(scalar(u"select count(*) from rs_Ygxx where Yggh='001'"_s).toInt(), 1);
}

// Steps from the first row. prior() only reports the start and keeps the unsaved phone text.
// next() loads 002 with its stored phone and family row, and a second next() reports the end.
// newRecord() clears the form and the family list.
void tst_EmployeeArchive::stepsThroughTheList()
{
    auto w = openWindow();
    TfrmYgxxEdit e(w.get());
    e.setMode(EditorMode::Edit);
    e.show();
    type(e, u"edtLxdh"_s, u"unsaved"_s);
    e.prior();
    QCOMPARE(MessageBox::lastText(), u"已经是第一条信息！"_s);
    QCOMPARE(shown(e, u"edtLxdh"_s), u"unsaved"_s);
    e.next();
    QCOMPARE(shown(e, u"btnEdtYgxm"_s), u"李四"_s);
    QCOMPARE(shown(e, u"edtLxdh"_s), u"8888"_s);
    QCOMPARE(subRecordNames(e.subRecordLists().first(), u"Qsxm"_s), QStringList{u"李四的父亲"_s});
    e.next();
    QCOMPARE(MessageBox::lastText(), u"已经是最后一条信息！"_s);
    e.newRecord();
    QCOMPARE(shown(e, u"btnEdtYgxm"_s), QString());
    QCOMPARE(e.subRecordLists().first()->rowCount(), 0);
}

void tst_EmployeeArchive::photoIsStoredAsJpeg()
{
    // Prepares a 40 by 50 BMP, an 1800 by 1200 JPEG and a file named .jpg that holds plain text,
    // then loads them into the photo box in turn.
    const QString bmp = m_home.file(u"photo.bmp"_s);
    const QString notImage = m_home.file(u"photo.jpg"_s);
    QImage image(40, 50, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(bmp, "BMP"));
    const QString large = m_home.file(u"large.jpg"_s);
    QImage(1800, 1200, QImage::Format_RGB32).save(large, "JPG");
    QFile junk(notImage);
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();

    auto w = openWindow();
    TfrmYgxxEdit e(w.get());
    e.setMode(EditorMode::Edit);
    e.show();
    QCOMPARE(e.findChild<QLabel*>(u"lblImgFlag"_s)->text(), u"暂无照片"_s);
    // A file that is not an image is refused and leaves the box without a photo.
    QVERIFY(!e.photo()->loadFile(notImage));
    QVERIFY(!e.photo()->hasPhoto());
    QVERIFY(e.photo()->loadFile(bmp));
    QCOMPARE(e.findChild<QLabel*>(u"lblImgFlag"_s)->text(), u"照片"_s);
    QVERIFY(e.save());
    const QByteArray stored = scalar(u"select Photo from rs_Ygxx where Yggh='001'"_s).toByteArray();
    // FF D8 is the JPEG start-of-image marker, so the BMP was converted. At 40 by 50 it fits the
    // bounds and keeps its size.
    QVERIFY(stored.startsWith("\xFF\xD8")); // a JPEG
    QCOMPARE(QImage::fromData(stored).size(), QSize(40, 50));

    // A large picture is scaled down to fit 600 by 800.
    QVERIFY(e.photo()->loadFile(large));
    // 1800 by 1200 scales by min(600/1800, 800/1200) = 1/3, giving 600 by 400 with the aspect
    // ratio kept.
    QVERIFY(e.save());
    QCOMPARE(QImage::fromData(scalar(u"select Photo from rs_Ygxx where Yggh='001'"_s).toByteArray())
                 .size(),
             QSize(600, 400));

    // Clearing the box and saving stores NULL, not an empty picture.
    e.photo()->clear();
    QVERIFY(e.save());
    QVERIFY(scalar(u"select Photo from rs_Ygxx where Yggh='001'"_s).isNull());
}

void tst_EmployeeArchive::idNumberEmailAndYears()
{
    auto w = openWindow();
    TfrmYgxxEdit e(w.get());
    e.setMode(EditorMode::Edit);
    e.show();

    // In this number the first six digits select the region and the next eight give the birth
    // date. The seventeenth digit, 2, is even and gives female, and the final 5 is the check
    // character. The age is counted against the fixed clock.
    type(e, u"btnEdtSfzh"_s, u"110105199003070025"_s);
    e.checkIdNumber();
    const QString region = RegionCodes::load()->regionName(u"110105"_s);
    QVERIFY(!region.isEmpty());
    QCOMPARE(shown(e, u"cbbJg"_s), region);
    QCOMPARE(shown(e, u"edtCsrq"_s), u"1990-03-07"_s);
    QCOMPARE(shown(e, u"cbbYgxb"_s), u"女"_s);
    QCOMPARE(shown(e, u"edtNl"_s), u"36"_s);

    // Only the check character differs. The error leaves the fields filled from the valid number
    // as they were.
    type(e, u"btnEdtSfzh"_s, u"110105199003070021"_s); // wrong check character
    e.checkIdNumber();
    QCOMPARE(MessageBox::lastCaption(), u"错误"_s);
    QCOMPARE(shown(e, u"edtCsrq"_s), u"1990-03-07"_s);

    type(e, u"edtRzrq"_s, u"2025-12-13"_s);
    // deriveYears is called directly with the entry-date control. An entry date one year before
    // the fixed clock gives 1 in edtBdwgl.
    e.deriveYears(e.control<TovDateEdit>(u"edtRzrq"_s));
    QCOMPARE(shown(e, u"edtBdwgl"_s), u"1"_s);

    MessageBox::clearHistory();
    for (const QString& good : {QString(), u"a@b.c"_s}) {
        type(e, u"edtEmail"_s, good);
        QVERIFY(e.checkEmail());
    }
    QVERIFY(MessageBox::history().isEmpty());
    for (const QString& bad : {u"@b.c"_s, u"a@.c"_s, u"a@b."_s, u"ab.c"_s}) {
        type(e, u"edtEmail"_s, bad);
        QVERIFY2(!e.checkEmail(), qPrintable(bad));
    }
    QCOMPARE(MessageBox::lastText(), u"您输入的Email地址不正确，请确认！"_s);
    // Saving does not take the bad address either.
    MessageBox::clearHistory();
    // a@b also fails on save, which stops before writing, so Email stays empty.
    type(e, u"edtEmail"_s, u"a@b"_s);
    QVERIFY(!e.save());
    QCOMPARE(MessageBox::lastText(), u"您输入的Email地址不正确，请确认！"_s);
    QVERIFY(scalar(u"select Email from rs_Ygxx where Yggh='001'"_s).toString().isEmpty());
}

// For a new employee the family list starts empty. Adding to it asks to save the employee first,
// and answering No saves nothing. Deleting a family row needs N02 and, with Ok, removes only that
// row.
void tst_EmployeeArchive::subRecordTabs()
{
    auto w = openWindow();
    TfrmYgxxEdit e(w.get());
    e.setMode(EditorMode::New);
    e.show();
    SubRecordList* family = e.subRecordLists().first();
    QCOMPARE(family->rowCount(), 0); // switched off for a new employee

    MessageBox::setNextAnswer(QMessageBox::No);
    e.addSubRecord(family);
    QVERIFY(MessageBox::lastText().startsWith(u"新增员工时需先将员工基本数据保存"_s));
    QCOMPARE(scalar(u"select count(*) from rs_Ygxx"_s).toInt(), 2);

    e.newRecord();
    e.next(); // the list's current row is the first: the second is loaded
    QCOMPARE(family->rowCount(), 1);
    setRights(u"N01"_s);
    // With N01 only the delete is refused under 限制操作, and the row stays until the Ok answer below.
    e.deleteSubRecord(family);
    QCOMPARE(MessageBox::lastCaption(), u"限制操作"_s);
    setRights(u"N01,N02"_s);
    MessageBox::setNextAnswer(QMessageBox::Ok);
    e.deleteSubRecord(family);
    QCOMPARE(family->rowCount(), 0);
    QCOMPARE(scalar(u"select count(*) from rs_Shgx"_s).toInt(), 1);
}

void tst_EmployeeArchive::subRecordGridsSortByTitle()
{
    // Employee S1 gets three family rows besides the one addEmployee adds, four in all, and is
    // selected in the list through its RowKey.
    addEmployee(u"S1"_s, u"孙"_s, u"一车间"_s);
    for (const QString& name : {u"b"_s, u"A"_s, u"c"_s})
        QVERIFY(RecordWriter::insert(dmHRM().conn, u"rs_Shgx"_s,
                                     {{u"Yggh"_s, u"S1"_s}, {u"Qsxm"_s, name}}));
    TfrmYgxx w;
    w.show();
    QVERIFY(w.selectKey(scalar(u"select RowKey from rs_Ygxx where Yggh='S1'"_s)));
    SubRecordList* family = w.subRecordLists().first();
    QCOMPARE(family->rowCount(), 4);
    // The title of the relative's name sorts, whatever the stored settings say.
    QList<GridColumnSetting> columns = family->rows()->gridView()->columns();
    QString caption;
    // The Qsxm column is matched without regard to case, marked as a title button, and its caption
    // kept for the clicks.
    for (GridColumnSetting& c : columns) {
        if (c.field.compare(u"Qsxm"_s, Qt::CaseInsensitive) == 0) {
            c.titleButton = true;
            caption = c.caption;
        }
    }
    QVERIFY(!caption.isEmpty());
    family->rows()->gridView()->setColumns(columns);

    // The first click sorts descending and the second ascending, with ▲ drawn. 'A' comes before
    // 'b' and 'c', and those come before the CJK name, as ordering by character code gives.
    QVERIFY(test::clickTitle(family->grid(), caption));
    QCOMPARE(test::column(family->grid(), u"Qsxm"_s),
             (QStringList{u"孙的父亲"_s, u"c"_s, u"b"_s, u"A"_s}));
    QVERIFY(test::clickTitle(family->grid(), caption));
    QCOMPARE(test::column(family->grid(), u"Qsxm"_s),
             (QStringList{u"A"_s, u"b"_s, u"c"_s, u"孙的父亲"_s}));
    const QHeaderView* header = family->grid()->horizontalHeader();
    QCOMPARE(test::drawnArrow(header, header->sortIndicatorSection()), u"▲"_s);
}

// Deleting needs N02, and with it the confirmation is a warning naming number, name and
// department. Cancel keeps both rows. Ok removes 001 along with its rs_Shgx and rs_Htxx rows,
// leaves its px_Pxxx row, and drops the window to one row.
void tst_EmployeeArchive::deletingAnEmployeePurgesItsRows()
{
    for (const QString& t : {u"rs_Htxx"_s, u"px_Pxxx"_s})
        QVERIFY(dmHRM().conn.exec(u"insert into %1 (Yggh) values ('001')"_s.arg(t)));
    auto w = openWindow();
    setRights(u"N01"_s);
    w->deleteRecord();
    QCOMPARE(MessageBox::lastCaption(), u"限制操作"_s);
    setRights(u"N01,N02"_s);

    MessageBox::setNextAnswer(QMessageBox::Cancel);
    w->deleteRecord();
    QVERIFY(MessageBox::lastText().startsWith(
        u"您确定要删除【工号：001，姓名：张三，部门：财务部】"_s));
    QCOMPARE(MessageBox::history().last().icon, QMessageBox::Warning);
    QCOMPARE(scalar(u"select count(*) from rs_Ygxx"_s).toInt(), 2);

    MessageBox::setNextAnswer(QMessageBox::Ok);
    w->deleteRecord();
    QCOMPARE(scalar(u"select group_concat(Yggh) from rs_Ygxx"_s).toString(), u"002"_s);
    QCOMPARE(scalar(u"select count(*) from rs_Shgx where Yggh='001'"_s).toInt(), 0);
    QCOMPARE(scalar(u"select count(*) from rs_Htxx"_s).toInt(), 0);
    QCOMPARE(scalar(u"select count(*) from px_Pxxx"_s).toInt(), 1); // training rows stay
    QCOMPARE(w->rowCount(), 1);
}

// QTEST_MAIN builds the application and runs each private slot; the moc include serves the
// Q_OBJECT class defined in this .cpp.
QTEST_MAIN(tst_EmployeeArchive)
#include "tst_EmployeeArchive.moc"
