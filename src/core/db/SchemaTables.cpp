// The tables of the database, one declaration per table. Column names are spelled as the
// statements of the program spell them; the engine compares them without regard to case.
#include "core/db/Schema.h"

#include <initializer_list>

namespace hrm::schema {

namespace {

using namespace Qt::Literals::StringLiterals;
using T = ColumnType;

// Builds a column list in order: `cols.text({"A", "B"}).date({"C"})`.
class Cols
{
public:
    // Appends one ColumnDef per name, in the order given, all sharing the same type and default.
    // An empty list adds nothing, and a default left as an empty QVariant is passed on as it is.
    // Returning *this lets a table's columns be written as one chain, and the order of the calls
    // is the order of the columns in the table.
    Cols& add(ColumnType type, std::initializer_list<QString> names, QVariant def = {})
    {
        for (const QString& n : names)
            m_list.append(ColumnDef{n, type, def});
        return *this;
    }
    // Each shorthand forwards to add() with no default. real() declares ColumnType::Float and
    // memo() declares ColumnType::LongText, using the names as they stand in ColumnType.
    Cols& text(std::initializer_list<QString> n) { return add(T::Text, n); }
    Cols& memo(std::initializer_list<QString> n) { return add(T::LongText, n); }
    Cols& integer(std::initializer_list<QString> n) { return add(T::Integer, n); }
    Cols& real(std::initializer_list<QString> n) { return add(T::Float, n); }
    Cols& date(std::initializer_list<QString> n) { return add(T::Date, n); }
    Cols& boolean(std::initializer_list<QString> n) { return add(T::Boolean, n); }
    // The copies of the employee's identifying fields that every employee-linked row carries.
    // A row written without a department gets 0, the root of the department tree.
    Cols& link()
    {
        // Nine columns in a fixed order: Yggh, Ygxm and Ygxb, then BmID, then the five text
        // columns after it. linked() indexes Yggh and BmID by name, so a table gets those indexes
        // wherever link() falls in its chain. In most tables it comes first; in px_PxjhRy and
        // kq_Kqhz it comes after other columns.
        text({u"Yggh"_s, u"Ygxm"_s, u"Ygxb"_s});
        add(T::Integer, {u"BmID"_s}, 0);
        return text({u"Bmmc"_s, u"Ygzw"_s, u"Zgzt"_s, u"Sfzh"_s, u"Ygxl"_s});
    }
    // Returns a copy of the list, so a temporary Cols built inside a call to linked() or plain()
    // can go away once the TableDef holds its columns.
    QList<ColumnDef> list() const { return m_list; }

private:
    QList<ColumnDef> m_list;
};

// Employee-linked tables are filtered by employee, department and has-left flag.
TableDef linked(const QString& name, const QString& key, const Cols& cols,
                QStringList extraIndexes = {})
{
    // The index list starts empty. Automatic indexes are added only for those of Yggh, BmID and
    // LzFlag that the finished column list actually holds, and the extra indexes follow them
    // unchanged. A string with commas names one index over several columns. For example, kq_Kqjl
    // has Yggh and BmID but no LzFlag, so it ends with the indexes Yggh, BmID and "Ssyf, Yggh,
    // Kqxm".
    TableDef t{name, key, cols.list(), {}};
    for (const QString& c : {u"Yggh"_s, u"BmID"_s, u"LzFlag"_s}) {
        if (t.hasColumn(c))
            t.indexes << c;
    }
    t.indexes << extraIndexes;
    return t;
}

// Takes the column list and the indexes verbatim and adds none of its own. A table built here has
// only the indexes passed in, and none at all when the list is left out.
TableDef plain(const QString& name, const QString& key, const Cols& cols, QStringList indexes = {})
{
    return TableDef{name, key, cols.list(), indexes};
}

// The key column name most tables share. A table whose key has another name, such as pdID or HtID,
// passes that name to linked() or plain() instead.
const QString rowKey = u"RowKey"_s;

// The employee master row; the table of those who have left has the very same layout, so a
// row can be copied between the two with "select *".
Cols masterColumns()
{
    // Both rs_Ygxx and rs_Lzyg take their columns from this one function, so any column added,
    // removed or moved here changes both alike. That keeps the positional copy between them
    // working; declaring the columns of either table anywhere else would let the two layouts drift
    // apart.
    Cols c;
    c.text({u"Zgzt"_s, u"Yggh"_s, u"Ygxm"_s, u"Ygxb"_s})
        .add(T::Integer, {u"BmID"_s}, 0) // an imported row without department is under the root
        .text({u"Bmmc"_s, u"Zw"_s, u"Xl"_s, u"Sfzh"_s, u"Hyzk"_s, u"Mz"_s})
        .date({u"Csrq"_s})
        .integer({u"Nl"_s})
        .text({u"Jg"_s, u"Hk"_s, u"Zzmm"_s, u"Zc1"_s, u"Zc2"_s, u"Cyzg1"_s, u"Cyzg2"_s, u"Xzjb"_s})
        .date({u"Byrq"_s})
        .text({u"Byzy"_s, u"Byxx"_s, u"Wyyz1"_s, u"Wysp1"_s, u"Wyyz2"_s, u"Wysp2"_s, u"Dnsp"_s,
               u"Lxdh"_s, u"Sjhm"_s, u"Email"_s, u"Yzbm"_s, u"Lxdz"_s, u"Gwgz"_s, u"Ygxs"_s})
        .date({u"Cjgzrq"_s})
        .integer({u"Gzgl"_s})
        .date({u"Rzrq"_s})
        .integer({u"Bdwgl"_s})
        .date({u"Zzrq"_s, u"Txrq"_s})
        .text({u"Dabh"_s})
        .memo({u"Jl"_s})
        .add(T::Binary, {u"Photo"_s});
    // Eighteen text columns come after Photo. The two loops run one after the other, so Zdy1_T to
    // Zdy9_T come first, then Zdy1 to Zdy9, not interleaved.
    for (int i = 1; i <= 9; ++i)
        c.text({u"Zdy%1_T"_s.arg(i)});
    for (int i = 1; i <= 9; ++i)
        c.text({u"Zdy%1"_s.arg(i)});
    return c;
}

QList<TableDef> employeeTables()
{
    // The tables are appended in the order written here, and tables() keeps that order ahead of
    // the other tables and the dictionary tables.
    QList<TableDef> t;
    // The find panel's contains-finds read the narrow RowKey indexes rather than the table; the
    // list sorted by name reads its first screen (name, then key) from "Ygxm, RowKey"; the
    // statistics group by the others and count date ranges in them, reading no wide row either.
    t << linked(u"rs_Ygxx"_s, rowKey, masterColumns(),
                {u"RowKey, Yggh"_s, u"RowKey, Ygxm"_s, u"RowKey, Bmmc"_s, u"RowKey, Sfzh"_s,
                 u"Ygxm, RowKey"_s, u"BmID, Bmmc"_s, u"Ygxb"_s, u"Xl"_s, u"Zc1"_s, u"Zzmm"_s,
                 u"Mz"_s, u"Hyzk"_s, u"Ygxs"_s, u"Csrq"_s, u"Rzrq"_s, u"Zzrq"_s})
      << linked(u"rs_Lzyg"_s, rowKey, masterColumns(), {u"Rzrq"_s});

    // Archive sub-records.
    t << linked(u"rs_Shgx"_s, rowKey,
                Cols()
                    .link()
                    .text({u"Qsxm"_s, u"Qsgx"_s})
                    .date({u"QsCsrq"_s})
                    .text({u"Qszzmm"_s, u"Qsgzdw"_s, u"Qszw"_s, u"Qslxfs"_s})
                    .memo({u"eNote"_s})
                    .boolean({u"LzFlag"_s}));
    t << linked(u"rs_Gzjl"_s, rowKey,
                Cols()
                    .link()
                    .text({u"Dwmc"_s, u"Drzw"_s})
                    .date({u"Ksrq"_s, u"Jsrq"_s})
                    .memo({u"Gznr"_s, u"Lzyy"_s, u"eNote"_s})
                    .boolean({u"LzFlag"_s}));
    t << linked(u"rs_Xxjl"_s, rowKey,
                Cols()
                    .link()
                    .text({u"Xxmc"_s, u"Xxzy"_s})
                    .date({u"Ksrq"_s, u"Jsrq"_s})
                    .text({u"Drbg"_s})
                    .memo({u"eNote"_s})
                    .boolean({u"LzFlag"_s}));
    t << linked(u"rs_Jlcf"_s, rowKey,
                Cols()
                    .link()
                    .text({u"Jclx"_s})
                    .date({u"Jcsj"_s})
                    .memo({u"Jcyy"_s, u"Jcnr"_s, u"eNote"_s})
                    .boolean({u"LzFlag"_s}));
    // Besides the automatic Yggh, BmID and LzFlag indexes, this table gets Dqrq alone and the pair
    // LzFlag, Dqrq, five indexes in all.
    t << linked(u"rs_Zzxx"_s, rowKey,
                Cols()
                    .link()
                    .text({u"Zzmc"_s, u"Zzbh"_s})
                    .integer({u"ZzlxID"_s})
                    .text({u"Zzlxmc"_s, u"Ywqx"_s})
                    .date({u"Qdrq"_s, u"Sxrq"_s, u"Dqrq"_s})
                    .text({u"Fzjg"_s})
                    .memo({u"eNote"_s})
                    .boolean({u"LzFlag"_s}),
                {u"Dqrq"_s, u"LzFlag, Dqrq"_s}); // what falls due of serving staff, from the index

    // Assessments, title evaluations, rewards and penalties, transfers.
    t << linked(u"rs_Khxx"_s, rowKey,
                Cols()
                    .link()
                    .text({u"Khxm"_s, u"Khqj"_s, u"Khdj"_s, u"Khfz"_s})
                    .memo({u"Khpj"_s})
                    .text({u"Pjr"_s})
                    .date({u"Khrq"_s})
                    .text({u"Ssyf"_s})
                    .memo({u"eNote"_s})
                    .boolean({u"LzFlag"_s}));
    // Keyed by pdID rather than RowKey. linked() still adds the Yggh, BmID and LzFlag indexes,
    // because those depend only on the columns.
    t << linked(u"rs_Zcpd"_s, u"pdID"_s,
                Cols()
                    .link()
                    .text({u"Qdzc"_s, u"Qdfs"_s})
                    .date({u"Qdsj"_s})
                    .text({u"Xcsbzc"_s})
                    .date({u"Xcsbsj"_s})
                    .memo({u"eNote"_s})
                    .boolean({u"LzFlag"_s}));
    t << linked(u"rs_Jcxx"_s, u"JcID"_s,
                Cols()
                    .link()
                    .text({u"Jcxm"_s, u"Jclx"_s})
                    .real({u"Jcje"_s})
                    .date({u"Jcrq"_s})
                    .memo({u"eNote"_s})
                    .text({u"Pzr"_s, u"Pzbm"_s})
                    .boolean({u"LzFlag"_s}));
    t << linked(u"rs_Ygdd"_s, u"DdID"_s,
                Cols()
                    .link()
                    .text({u"YBmmc"_s, u"Yzw"_s, u"Xbmmc"_s, u"Xzw"_s, u"Ddlx"_s})
                    .date({u"Ddrq"_s})
                    .text({u"Pzr"_s, u"Pzbm"_s})
                    .memo({u"eNote"_s})
                    .boolean({u"LzFlag"_s}),
                {u"Ddrq"_s});

    // Resignation and reinstatement records.
    t << linked(u"rs_Lzxx"_s, u"LzID"_s,
                Cols()
                    .link()
                    .text({u"Lzlx"_s})
                    .date({u"Lzrq"_s})
                    .memo({u"Lzyy"_s, u"eNote"_s})
                    .text({u"Pzr"_s, u"Pzbm"_s})
                    .boolean({u"JcHT"_s, u"TjBX"_s, u"LzFlag"_s}),
                {u"Lzrq"_s});
    // Holds Lzlx, Lzrq and Lzyy as rs_Lzxx does, followed by Fzlx, Fzrq and Fzyy. It is keyed by
    // RowKey where rs_Lzxx is keyed by LzID, and only Fzrq is indexed beyond the automatic ones.
    t << linked(u"rs_Fzxx"_s, rowKey,
                Cols()
                    .link()
                    .text({u"Lzlx"_s})
                    .date({u"Lzrq"_s})
                    .memo({u"Lzyy"_s})
                    .text({u"Fzlx"_s})
                    .date({u"Fzrq"_s})
                    .memo({u"Fzyy"_s, u"eNote"_s})
                    .text({u"Pzr"_s, u"Pzbm"_s})
                    .boolean({u"LzFlag"_s}),
                {u"Fzrq"_s});

    // Contracts, renewals, confirmations, insurance.
    t << linked(u"rs_Htxx"_s, u"HtID"_s,
                Cols()
                    .link()
                    .text({u"Htzt"_s, u"Htbh"_s, u"Htlx"_s, u"Htmc"_s, u"Ywqx"_s})
                    .boolean({u"Sfzz"_s})
                    .date({u"Qyrq"_s, u"Sysxrq"_s})
                    .integer({u"Syqx"_s})
                    .date({u"Sydqrq"_s})
                    .real({u"Syqjbgz"_s})
                    .date({u"Sxrq"_s})
                    .integer({u"Htqx"_s})
                    .date({u"Dqrq"_s})
                    .real({u"Zzhjbgz"_s})
                    .text({u"FileDir"_s})
                    .memo({u"eNote"_s})
                    .boolean({u"LzFlag"_s}),
                {u"Dqrq"_s, u"LzFlag, Dqrq"_s}); // what falls due of serving staff, from the index
    // Keyed by XqID. With no extra list, it gets only the automatic indexes.
    t << linked(u"rs_Htxq"_s, u"XqID"_s,
                Cols()
                    .link()
                    .text({u"Htbh"_s, u"Htmc"_s, u"Htlx"_s, u"Xqlx"_s})
                    .date({u"Xqrq"_s, u"Scqyrq"_s, u"Scdqrq"_s})
                    .integer({u"Schtqx"_s})
                    .date({u"Bcsxrq"_s, u"Bcdqrq"_s})
                    .integer({u"Bchtqx"_s})
                    .memo({u"eNote"_s})
                    .boolean({u"LzFlag"_s}));
    t << linked(u"rs_Htzz"_s, u"ZzID"_s,
                Cols()
                    .link()
                    .text({u"Htbh"_s, u"Htmc"_s})
                    .boolean({u"Sfzz"_s})
                    .date({u"Zzrq"_s})
                    .real({u"Syqjbgz"_s, u"Zzhjbgz"_s})
                    .memo({u"eNote"_s})
                    .boolean({u"LzFlag"_s}));
    // Yanglaobx, Yiliaobx and Gjj each have a boolean _F column followed by two amounts, _G and
    // _S. Gongshangbx, Shengyubx, Shiyebx and Yiliaojiuzhu each have a boolean _F column and one
    // amount. Only the automatic indexes apply.
    t << linked(u"rs_Bxxx"_s, u"ID"_s,
                Cols()
                    .link()
                    .text({u"Sbhm"_s, u"Ksyf"_s, u"Tjyf"_s})
                    .real({u"Jfjs"_s})
                    .boolean({u"Yanglaobx_F"_s})
                    .real({u"Yanglaobx_G"_s, u"Yanglaobx_S"_s})
                    .boolean({u"Yiliaobx_F"_s})
                    .real({u"Yiliaobx_G"_s, u"Yiliaobx_S"_s})
                    .boolean({u"Gongshangbx_F"_s})
                    .real({u"Gongshangbx"_s})
                    .boolean({u"Shengyubx_F"_s})
                    .real({u"Shengyubx"_s})
                    .boolean({u"Shiyebx_F"_s})
                    .real({u"Shiyebx"_s})
                    .boolean({u"Yiliaojiuzhu_F"_s})
                    .real({u"Yiliaojiuzhu"_s})
                    .text({u"Gjjzh"_s})
                    .boolean({u"Gjj_F"_s})
                    .real({u"Gjj_G"_s, u"Gjj_S"_s})
                    .memo({u"eNote"_s})
                    .boolean({u"LzFlag"_s}));

    // Training.
    t << linked(u"px_PxjhRy"_s, rowKey, Cols().integer({u"JhID"_s}).text({u"Pxjh"_s}).link(),
                {u"JhID"_s});
    // Several column names of px_Pxjh (Pxjh, Zbbm, Pxkc, Pxjg and others) are repeated here as
    // this table's own columns. Only the automatic indexes apply.
    t << linked(u"px_Pxxx"_s, u"PxID"_s,
                Cols()
                    .link()
                    .text({u"Pxjh"_s, u"Zbbm"_s, u"Pxkc"_s, u"Pxjg"_s, u"Pxlx"_s, u"Pxxs"_s,
                           u"Pxdz"_s, u"Skls"_s})
                    .real({u"Skss"_s})
                    .date({u"Ksrq"_s, u"Jsrq"_s})
                    .real({u"Pxfy"_s})
                    .text({u"PxResult"_s})
                    .memo({u"eNote"_s})
                    .boolean({u"LzFlag"_s}));

    // Goods issued to and returned by employees.
    t << linked(u"wp_lymx"_s, u"lyID"_s,
                Cols()
                    .link()
                    .text({u"wpID"_s, u"wpmc"_s})
                    .integer({u"wplxID"_s})
                    .text({u"wplx"_s})
                    .real({u"wpdj"_s, u"lysl"_s, u"wpje"_s})
                    .date({u"lyrq"_s})
                    .text({u"Jbr"_s})
                    .memo({u"enote"_s})
                    .boolean({u"xygh"_s})
                    .real({u"xghsl"_s})
                    .date({u"ghrq"_s})
                    .boolean({u"jskc"_s, u"LzFlag"_s}),
                {u"wpID"_s});
    // Indexed on LyID and wpID on top of the automatic three. LyID is an integer here, while wpID
    // is text, as it is in wp_lymx.
    t << linked(u"wp_ghmx"_s, rowKey,
                Cols()
                    .link()
                    .integer({u"LyID"_s})
                    .text({u"wpID"_s, u"wpmc"_s, u"wplx"_s})
                    .real({u"wpdj"_s, u"xghsl"_s, u"ghsl"_s, u"wpje"_s})
                    .date({u"lyrq"_s, u"ghrq"_s})
                    .text({u"Jbr"_s})
                    .memo({u"enote"_s})
                    .boolean({u"Jskc"_s, u"LzFlag"_s}),
                {u"LyID"_s, u"wpID"_s});

    // Attendance records and the monthly summary.
    t << linked(u"kq_Kqjl"_s, u"ID"_s,
                Cols()
                    .link()
                    .text({u"Kqxm"_s})
                    .real({u"Xmsz"_s})
                    .date({u"Ksrq"_s, u"Jsrq"_s, u"Kqrq"_s})
                    .text({u"Ssyf"_s})
                    .memo({u"eNote"_s}),
                // The summing reads a month's records employee by employee, item by item;
                // the month alone is this index's first column.
                {u"Ssyf, Yggh, Kqxm"_s});
    // The summary row's columns are Ssyf and Sd, then the nine link() columns, then Kq1 to Kq60,
    // 71 in all. The sixty Kq columns default to 0.0, and BmID defaults to 0 as link() sets it.
    Cols summary;
    summary.text({u"Ssyf"_s}).boolean({u"Sd"_s}).link();
    // A summary row holds 0 until the month is first summed.
    for (int i = 1; i <= 60; ++i)
        summary.add(T::Float, {u"Kq%1"_s.arg(i)}, 0.0);
    // A month's steps find an employee's summary row by month and employee.
    t << linked(u"kq_Kqhz"_s, rowKey, summary, {u"Ssyf, Yggh"_s});
    return t;
}

// Built only with plain(), so none of these tables gets the automatic Yggh, BmID or LzFlag
// indexes. Each has only the indexes listed, and several have none.
QList<TableDef> otherTables()
{
    QList<TableDef> t;
    // initialRows() writes one initial row into this table, with the values 0, 5, 1 and an empty
    // string for id, bh_len, bh_xh and bh_qz.
    t << plain(u"rs_AutoID"_s, rowKey,
               Cols().integer({u"id"_s, u"bh_len"_s, u"bh_xh"_s}).text({u"bh_qz"_s}));

    // Code tables with more than one column.
    t << plain(u"dm_Zzlx"_s, u"ZzlxID"_s, Cols().text({u"Zzlxmc"_s, u"Zzywqx"_s}), {u"Zzlxmc"_s});
    // Keyed by RowKey with no indexes. Jcje is a real, so it can hold the negative amounts the
    // seed rows use.
    t << plain(u"dm_Jcxm"_s, rowKey, Cols().text({u"Jcxm"_s, u"Jclx"_s}).real({u"Jcje"_s}));
    t << plain(u"dm_Htlx"_s, rowKey, Cols().text({u"Lxmc"_s, u"Lxsx"_s}));
    // Nine real columns and no indexes; initialRows() writes one row of rates into it.
    t << plain(u"dm_Bxxs"_s, rowKey,
               Cols().real({u"Yanglao_G"_s, u"Yanglao_S"_s, u"Yiliao_G"_s, u"Yiliao_S"_s,
                            u"Gjj_G"_s, u"Gjj_S"_s, u"Gongshang"_s, u"Shiye"_s, u"Shengyu"_s}));

    // Training plans.
    t << plain(u"px_Pxjh"_s, u"JhID"_s,
               Cols()
                   .text({u"Pxjh"_s, u"Zbbm"_s, u"Pxdx"_s, u"Pxkc"_s, u"Pxjg"_s, u"Pxlx"_s,
                          u"Pxxs"_s, u"Pxdz"_s, u"Skls"_s})
                   .real({u"Skss"_s})
                   .date({u"Qssj"_s, u"Jssj"_s})
                   .real({u"Jhfy"_s})
                   .integer({u"Cjrs"_s})
                   .memo({u"eNote"_s}));

    // Goods catalogue and purchases.
    t << plain(u"dm_wplx"_s, u"ID"_s, Cols().text({u"lxmc"_s}));
    // wp_wpzl and wp_cgrk share their first columns, and both index wpID and wplxID. wp_cgrk adds
    // Jbr and spells its flag Jskc where wp_wpzl spells it jskc.
    t << plain(u"wp_wpzl"_s, rowKey,
               Cols()
                   .text({u"wpID"_s, u"wpmc"_s})
                   .integer({u"wplxID"_s})
                   .text({u"wplx"_s})
                   .real({u"wpdj"_s, u"wpsl"_s, u"wpje"_s})
                   .boolean({u"jskc"_s})
                   .date({u"djrq"_s})
                   .memo({u"enote"_s}),
               {u"wpID"_s, u"wplxID"_s});
    t << plain(u"wp_cgrk"_s, rowKey,
               Cols()
                   .text({u"wpID"_s, u"wpmc"_s})
                   .integer({u"wplxID"_s})
                   .text({u"wplx"_s})
                   .real({u"wpdj"_s, u"wpsl"_s, u"wpje"_s})
                   .text({u"Jbr"_s})
                   .date({u"djrq"_s})
                   .memo({u"enote"_s})
                   .boolean({u"Jskc"_s}),
               {u"wpID"_s, u"wplxID"_s});

    // Attendance items and months.
    t << plain(u"kq_Kqxm"_s, rowKey,
               Cols()
                   .integer({u"Xmxh"_s})
                   .text({u"Kqxm"_s, u"Xmlx"_s})
                   .add(T::Integer, {u"Xskd"_s}, 70)
                   .add(T::Boolean, {u"Sfxs"_s}, true)
                   .text({u"Jsgs"_s, u"Gs"_s}),
               {u"Xmxh"_s, u"Kqxm"_s});
    // Kqyf is the only index here.
    t << plain(u"kq_Kqyf"_s, rowKey, Cols().text({u"Kqyf"_s, u"Sdzt"_s}).boolean({u"Sfsd"_s}),
               {u"Kqyf"_s});

    // Wage account sets; the items' columns besides ztID are shown as they are.
    t << plain(u"gz_Zt"_s, rowKey, Cols().text({u"ztID"_s, u"ztmc"_s}), {u"ztID"_s});
    // Indexed on ztID alone, the column it shares with gz_Zt.
    t << plain(u"gz_Ztxm"_s, rowKey,
               Cols()
                   .text({u"ztID"_s, u"xmID"_s, u"xmmc"_s, u"xmlx"_s})
                   .integer({u"xmxh"_s})
                   .text({u"jsgs"_s}),
               {u"ztID"_s});

    // Departments, system tables.
    t << plain(u"dm_bmxx"_s, rowKey, Cols().integer({u"ID"_s, u"PID"_s}).text({u"Bmmc"_s}),
               {u"ID"_s, u"PID"_s, u"Bmmc"_s});
    // Its columns are the ones gridRows() fills, plus FooterValue, which the seed rows leave out.
    // bgID is the only index.
    t << plain(u"xt_Bgsz"_s, rowKey,
               Cols()
                   .text({u"bgID"_s})
                   .integer({u"ColOrder"_s})
                   .text({u"ColField"_s, u"ColShowName"_s})
                   .boolean({u"ColShowFlag"_s})
                   .integer({u"ColWidth"_s})
                   .boolean({u"isTitleButton"_s, u"isFooter"_s})
                   .text({u"FooterValue"_s, u"FooterValueType"_s}),
               {u"bgID"_s});
    // Holds the import mapping rows that initialRows() writes, with importTable() in bgID and a
    // running number in Xh.
    t << plain(u"xt_Sjdr"_s, rowKey,
               Cols().text({u"bgID"_s}).integer({u"Xh"_s}).text({u"ColField"_s, u"ColName"_s}),
               {u"bgID"_s});
    // LoginPwd is a text column; superUser() writes the sa row into these three columns.
    t << plain(u"xt_Czry"_s, rowKey, Cols().text({u"LoginID"_s, u"LoginPwd"_s, u"LoginRights"_s}),
               {u"LoginID"_s});
    // ID is text, and initialRows() fills it with the numbers from 1 upward as strings.
    t << plain(u"xt_Tips"_s, rowKey, Cols().text({u"ID"_s}).memo({u"TipsTxt"_s}));
    t << plain(u"xt_Sydw"_s, rowKey,
               Cols()
                   .text({u"gsmc"_s, u"gsfr"_s, u"lxdh"_s, u"czhm"_s, u"email"_s, u"URL"_s,
                          u"lxdz"_s, u"yzbm"_s})
                   .memo({u"gsjj"_s}));
    return t;
}

} // namespace

// Twenty-nine dictionary table names. seed::dictionaries() lists the same tables in the same
// order.
const QStringList& dictionaryTables()
{
    // In the order of the data dictionary window's list.
    static const QStringList names = {
        u"dm_Zgzt"_s, u"dm_Ygxs"_s, u"dm_Gwgz"_s, u"dm_Zw"_s,     u"dm_Zc"_s,   u"dm_Xzjb"_s,
        u"dm_Cyzg"_s, u"dm_Zzmm"_s, u"dm_Xl"_s,   u"dm_Zymc"_s,   u"dm_Dnsp"_s, u"dm_Wyyz"_s,
        u"dm_Wysp"_s, u"dm_Jg"_s,   u"dm_Hk"_s,   u"dm_Mz"_s,     u"dm_Hyzk"_s, u"dm_Qsgx"_s,
        u"dm_Khxm"_s, u"dm_Khqj"_s, u"dm_Khdj"_s, u"dm_Zcqdfs"_s, u"dm_Ddlx"_s, u"dm_Lzlx"_s,
        u"dm_Fzlx"_s, u"dm_Pxkc"_s, u"dm_Pxlx"_s, u"dm_Pxxs"_s,   u"dm_Pxjg"_s};
    // A function-local static, built on the first call and returned by reference, so every caller
    // sees the same list.
    return names;
}

// The full table list: the employee tables, then the other tables, then one table per dictionary
// name. Each dictionary table has a text ID column, an ID index and RowKey as its key. The lambda
// runs once, on the first call; later calls return the same list.
const QList<TableDef>& tables()
{
    static const QList<TableDef> all = [] {
        QList<TableDef> t = employeeTables();
        t << otherTables();
        for (const QString& name : dictionaryTables())
            t << plain(name, rowKey, Cols().text({u"ID"_s}), {u"ID"_s});
        return t;
    }();
    return all;
}

} // namespace hrm::schema
