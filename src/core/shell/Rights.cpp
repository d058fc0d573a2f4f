#include "core/shell/Rights.h"

#include <array>

namespace hrm {

namespace {

// Labels of the operator window's check boxes, in code order.
constexpr std::array<QStringView, RightCount> Names = {
    u"档案信息查看", u"档案信息编辑", u"考核信息查看", u"考核信息编辑", u"职称评定查看",
    u"职称评定编辑", u"奖惩信息查看", u"奖惩信息编辑", u"调动信息查看", u"调动信息编辑",
    u"合同信息查看", u"合同信息编辑", u"保险信息查看", u"保险信息编辑", u"离职信息查看",
    u"离职信息编辑", u"复职信息查看", u"复职信息编辑", u"培训记录查看", u"培训记录编辑",
    u"培训计划查看", u"培训计划编辑", u"物品资料查看", u"物品资料编辑", u"采购入库查看",
    u"采购入库编辑", u"领用物品查看", u"领用物品编辑", u"归还物品查看", u"归还物品编辑",
    u"考勤记录查看", u"考勤记录编辑", u"考勤汇总查看", u"考勤汇总编辑", u"考勤月份管理",
    u"考勤项目管理", u"单位信息编辑", u"部门设置权限", u"数据字典设置", u"系统用户管理",
    u"数据库备份",   u"数据库恢复"};

bool inRange(int number)
{
    return number >= 1 && number <= RightCount;
}

} // namespace

QString rightCode(int number)
{
    if (!inRange(number))
        return {};
    return QStringLiteral("N%1").arg(number, 2, 10, QLatin1Char('0'));
}

QString rightName(int number)
{
    return inRange(number) ? Names[number - 1].toString() : QString();
}

int rightNumber(QStringView code)
{
    if (code.size() != 3 || (code[0] != u'N' && code[0] != u'n'))
        return 0;
    const QChar tens = code[1];
    const QChar units = code[2];
    if (tens < u'0' || tens > u'9' || units < u'0' || units > u'9')
        return 0;
    const int number = (tens.unicode() - u'0') * 10 + (units.unicode() - u'0');
    return inRange(number) ? number : 0;
}

bool holdsRight(const RightFlags& flags, int number)
{
    return inRange(number) && flags.test(static_cast<size_t>(number - 1));
}

bool holdsRight(const RightFlags& flags, QStringView code)
{
    return holdsRight(flags, rightNumber(code));
}

void setRight(RightFlags& flags, int number, bool held)
{
    if (inRange(number))
        flags.set(static_cast<size_t>(number - 1), held);
}

void setRight(RightFlags& flags, QStringView code, bool held)
{
    setRight(flags, rightNumber(code), held);
}

RightFlags rightsFromString(const QString& rights)
{
    RightFlags flags;
    for (int n = 1; n <= RightCount; ++n)
        setRight(flags, n, rights.contains(rightCode(n), Qt::CaseInsensitive));
    return flags;
}

QString rightsToString(const RightFlags& flags)
{
    QString text;
    for (int n = 1; n <= RightCount; ++n) {
        if (holdsRight(flags, n))
            text += rightCode(n) + u',';
    }
    return text;
}

} // namespace hrm
