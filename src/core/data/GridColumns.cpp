#include "core/data/GridColumns.h"

#include "core/db/Database.h"
#include "core/db/Dataset.h"
#include "core/db/Schema.h"

namespace hrm {

namespace {

bool load(Database& db, const QString& sql, const QString& gridKey, QList<GridColumnSetting>* out,
          QString* error)
{
    out->clear();
    Dataset ds(db);
    ds.setSql(sql);
    ds.bind(QStringLiteral("_bgID"), gridKey);
    if (!ds.open()) {
        if (error)
            *error = ds.lastError();
        return false;
    }
    const QString key = schema::findTable(u"xt_Bgsz")->key;
    while (ds.next()) {
        GridColumnSetting c;
        c.rowKey = ds.value(key);
        c.order = ds.value(QStringLiteral("ColOrder")).toInt();
        c.field = ds.value(QStringLiteral("ColField")).toString();
        c.caption = ds.value(QStringLiteral("ColShowName")).toString();
        c.visible = ds.value(QStringLiteral("ColShowFlag")).toBool();
        c.width = ds.value(QStringLiteral("ColWidth")).toInt();
        c.titleButton = ds.value(QStringLiteral("isTitleButton")).toBool();
        c.isFooter = ds.value(QStringLiteral("isFooter")).toBool();
        c.footerValue = ds.value(QStringLiteral("FooterValue")).toString();
        c.footerValueType = ds.value(QStringLiteral("FooterValueType")).toString();
        out->append(c);
    }
    return true;
}

} // namespace

bool GridColumns::loadVisible(Database& db, const QString& gridKey, QList<GridColumnSetting>* out,
                              QString* error)
{
    return load(db,
                QStringLiteral("select * from xt_Bgsz where bgID=:_bgID and ColShowFlag=true "
                               "order by ColOrder"),
                gridKey, out, error);
}

bool GridColumns::loadAll(Database& db, const QString& gridKey, QList<GridColumnSetting>* out,
                          QString* error)
{
    return load(db, QStringLiteral("select * from xt_Bgsz where bgID=:_bgID order by colOrder"),
                gridKey, out, error);
}

bool GridColumns::saveEditable(Database& db, const GridColumnSetting& column, QString* error)
{
    const QString key = schema::findTable(u"xt_Bgsz")->key;
    return db.exec(QStringLiteral("update xt_Bgsz set ColShowFlag=:_show, ColWidth=:_width, "
                                  "isTitleButton=:_title where %1=:_key")
                       .arg(key),
                   {{QStringLiteral("_show"), column.visible},
                    {QStringLiteral("_width"), column.width},
                    {QStringLiteral("_title"), column.titleButton},
                    {QStringLiteral("_key"), column.rowKey}},
                   error);
}

const GridColumnSetting* GridColumns::find(const QList<GridColumnSetting>& columns,
                                           const QString& field)
{
    for (const GridColumnSetting& c : columns) {
        if (c.field.compare(field, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

} // namespace hrm
