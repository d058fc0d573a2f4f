/*
 * Decodes resident ID numbers and turns them into the employee editor's fill-in values.
 * decodeIdNumber checks the length and digits, the birth date and, for the 18-character form, the
 * check character from idNumberCheckChar. checkIdNumber adds the region name from RegionCodes and
 * the display texts.
 */
#include "core/archive/IdNumber.h"

#include "core/archive/RegionCodes.h"

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool allDigits(QStringView text)
{
    for (const QChar c : text) {
        if (!isDigit(c))
            return false;
    }
    return true;
}

int number(QStringView text)
{
    return text.toInt();
}

} // namespace

QChar idNumberCheckChar(QStringView first17)
{
    static constexpr int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static constexpr char16_t checkChars[] = u"10X98765432";
    int sum = 0;
    // Each digit's value is weighted and the sum's remainder modulo 11 indexes the character
    // table. The loop stops at the view's size, so a shorter view gives the character of the
    // digits it holds.
    for (int i = 0; i < 17 && i < first17.size(); ++i)
        sum += (first17.at(i).unicode() - u'0') * weights[i];
    return QChar(checkChars[sum % 11]);
}

bool decodeIdNumber(const QString& text, TIDNumInfo* info)
{
    if (info)
        *info = TIDNumInfo();
    TIDNumInfo decoded;
    // The kind follows from the length alone; any other length fails at once.
    if (text.size() == 15) {
        if (!allDigits(text))
            return false;
        decoded.kind = 0;
    } else if (text.size() == 18) {
        const QChar last = text.at(17);
        if (!allDigits(QStringView(text).first(17)) ||
            !(isDigit(last) || last == u'X' || last == u'x'))
            return false;
        decoded.kind = 1;
    } else {
        return false;
    }
    const QStringView id(text);
    decoded.regionCode = text.left(6);
    // The old form has a two-digit year read as 19xx: "800101" gives 1980-01-01.
    if (decoded.kind == 0)
        decoded.birthDate =
            QDate(1900 + number(id.mid(6, 2)), number(id.mid(8, 2)), number(id.mid(10, 2)));
    else
        decoded.birthDate =
            QDate(number(id.mid(6, 4)), number(id.mid(10, 2)), number(id.mid(12, 2)));
    if (!decoded.birthDate.isValid())
        return false;
    const int sexDigit = number(id.mid(decoded.kind == 0 ? 14 : 16, 1));
    // The digit sits at index 14 or 16; odd gives 1 and even gives 2, so a decoded number never
    // has sex 0.
    decoded.sex = sexDigit % 2 == 1 ? 1 : 2;
    if (decoded.kind == 1) {
        // The check character is compared after toUpper, so a final "x" matches "X".
        if (idNumberCheckChar(id.first(17)) != text.at(17).toUpper())
            return false;
        decoded.checkState = 2;
    }
    if (info)
        *info = decoded;
    return true;
}

IdNumberFill checkIdNumber(const QString& text, const RegionCodes& regions)
{
    IdNumberFill fill;
    if (!regions.isLoaded()) {
        fill.message = u"身份证号码校验相关系统文件丢失，校验失败！"_s;
        return fill;
    }
    // On failure decodeIdNumber has already reset fill.info, so nothing stale is filled in.
    if (!decodeIdNumber(text, &fill.info)) {
        fill.message = u"输入的身份证号码不正确。"_s;
        return fill;
    }
    fill.ok = true;
    fill.info.regionName = regions.regionName(fill.info.regionCode);
    fill.nativePlace = fill.info.regionName.isEmpty() ? u"未知"_s : fill.info.regionName;
    fill.birthDate = fill.info.birthDate;
    fill.sex = fill.info.sex == 1 ? u"男"_s : fill.info.sex == 2 ? u"女"_s : u"未知"_s;
    return fill;
}

IdNumberFill checkIdNumber(const QString& text)
{
    return checkIdNumber(text, *RegionCodes::load());
}

} // namespace hrm
