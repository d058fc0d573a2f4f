// The Office Open XML workbook (.xlsx): a zip package of XML parts, read with minizip and
// QXmlStreamReader. The worksheet is read as a stream, so a long sheet is never held as text.
//
// minizip rather than a Qt wrapper around it: such wrappers carry their own copy of minizip's
// functions under the same names, and the worksheet export's writer would then call those.
#include "core/archive/SpreadsheetReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

#include <unzip.h>

#include <memory>

namespace hrm::sheetdetail {

using namespace Qt::Literals::StringLiterals;

namespace {

struct Relationship
{
    QString type;   // the last part of the type URI: "worksheet", "styles", ...
    QString target; // the part's name inside the package
};

// Relationship types end in a short name under several namespaces (transitional, strict).
QString shortType(QStringView type)
{
    // Keeps what follows the last slash; with no slash, lastIndexOf gives -1, so the whole string
    // is kept. For example, "a/b/worksheet" gives "worksheet".
    return type.mid(type.lastIndexOf(u'/') + 1).toString();
}

// A part name from a relationship target, relative to the folder of the part that names it.
QString resolvePart(const QString& baseFolder, QString target)
{
    // A leading slash means the package root, and zip entry names carry no leading slash.
    if (target.startsWith(u'/'))
        return target.mid(1);
    // cleanPath folds "..", so base "xl/worksheets" with target "../sharedStrings.xml" gives
    // "xl/sharedStrings.xml".
    return QDir::cleanPath(baseFolder.isEmpty() ? target : baseFolder + u'/' + target);
}

QString folderOf(const QString& part)
{
    // "xl/workbook.xml" gives "xl"; a name with no slash gives an empty folder, which the callers
    // treat as the package root.
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash);
}

// Control characters are written as _xHHHH_ inside shared and inline strings.
QString unescapeText(QString text)
{
    if (!text.contains(u"_x"_s))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Needs `_x`, four more characters and a closing `_` (seven in all). On success, i moves
        // past the closing underscore.
        if (text.at(i) == u'_' && i + 6 < text.size() && text.at(i + 1) == u'x' &&
            text.at(i + 6) == u'_') {
            bool ok = false;
            // If the four characters are not hexadecimal, ok stays false. The underscore is then
            // copied as it is and scanning goes on from the next character.
            const ushort code = QStringView(text).mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

// Reads the text of a string item (<si> or <is>) the reader stands on: its own <t> or the <t>
// of its runs, without the phonetic guide (<rPh>).
QString readStringItem(QXmlStreamReader& xml)
{
    // Kept so the loop stops at this item's own end tag, not at the end of a nested run.
    const QString itemName = xml.name().toString();
    QString text;
    // Counts depth inside <rPh>, so any <t> within a phonetic guide is left out.
    int phonetic = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // readElementText consumes up to </t>, so the loop never sees the end tag of a <t>.
            if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0)
                text += xml.readElementText();
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == u"rPh")
                --phonetic;
            else if (xml.name() == itemName)
                break;
        }
    }
    // Runs once over the joined text, after all runs are concatenated.
    return unescapeText(text);
}

// Calls `onStart` at every element from the current position to the end of the part.
template <typename F> void forEachElement(QXmlStreamReader& xml, F&& onStart)
{
    // The callback may advance the reader itself, as readStringItem does; the loop goes on from
    // wherever the callback leaves it. atEnd also turns true on a parse error.
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement)
            onStart();
    }
}

// The package's current entry, inflated as it is read. One entry is open at a time.
class EntryDevice : public QIODevice
{
public:
    // The zip handle is borrowed from Package and must outlive the device; it is not closed here.
    explicit EntryDevice(unzFile zip) : m_zip(zip) {}
    ~EntryDevice() override
    {
        if (isOpen())
            unzCloseCurrentFile(m_zip);
    }
    bool isSequential() const override { return true; }
    bool open(OpenMode mode) override
    {
        // Opens the entry that the last unzLocateFile made current. QIODevice::open runs only
        // after minizip succeeds, so isOpen() in the destructor means an entry really is open.
        return mode == ReadOnly && unzOpenCurrentFile(m_zip) == UNZ_OK && QIODevice::open(mode);
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // The request is capped at 1 MiB because minizip takes an unsigned count and returns an
        // int; 0 marks the end of the entry.
        const int n = unzReadCurrentFile(m_zip, data, unsigned(std::min<qint64>(maxSize, 1 << 20)));
        return n < 0 ? -1 : n; // a damaged stream ends the part, and the XML reader says so
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    unzFile m_zip;
};

// Owns the minizip handle. Copies are deleted because the destructor closes it.
class Package
{
public:
    // unzOpen64 yields null when the file is missing or not a zip; open() reports that.
    explicit Package(const QString& fileName)
        : m_zip(unzOpen64(QFile::encodeName(fileName).constData()))
    {}
    ~Package()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    bool open() const { return m_zip != nullptr; }

    // Besides answering, this makes the part the package's current entry; stream() relies on that.
    // Because of it, a returned stream must be read and dropped before the next has() or stream()
    // call.
    bool has(const QString& part)
    {
        // minizip's value for case-insensitive name comparison.
        constexpr int caseInsensitive = 2;
        return m_zip && unzLocateFile(m_zip, part.toUtf8().constData(), caseInsensitive) == UNZ_OK;
    }

    // The part as a stream; null when the package does not hold it.
    std::unique_ptr<QIODevice> stream(const QString& part)
    {
        if (!has(part))
            return nullptr;
        auto file = std::make_unique<EntryDevice>(m_zip);
        if (!file->open(QIODevice::ReadOnly))
            return nullptr;
        return file;
    }

    // The relationships of a part, by id ("" for the package's own).
    QHash<QString, Relationship> relationships(const QString& part, QString* xmlError)
    {
        QHash<QString, Relationship> rels;
        const QString folder = folderOf(part);
        // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; the package's own empty name gives
        // "_rels/.rels".
        const QString relsPart = (folder.isEmpty() ? QString() : folder + u'/') + u"_rels/"_s +
                                 part.mid(folder.isEmpty() ? 0 : folder.size() + 1) + u".rels"_s;
        auto file = stream(relsPart);
        // A part without a relationships file has none; this is not an error.
        if (!file)
            return rels;
        QXmlStreamReader xml(file.get());
        forEachElement(xml, [&] {
            const auto a = xml.attributes();
            // External targets are not package parts. The root <Relationships> element is passed
            // over by the name test.
            if (xml.name() != u"Relationship" || a.value("TargetMode"_L1) == u"External")
                return;
            // A repeated Id replaces the earlier entry.
            rels.insert(a.value("Id"_L1).toString(),
                        {shortType(a.value("Type"_L1)),
                         resolvePart(folder, a.value("Target"_L1).toString())});
        });
        // Entries read before a parse error are still returned.
        if (xml.hasError() && xmlError)
            *xmlError = xml.errorString();
        return rels;
    }

private:
    unzFile m_zip;
};

bool isTrue(QStringView v)
{
    return v == u"1" || v == u"true";
}

} // namespace

// Finds the workbook through the package relationships and takes its first worksheet. It then
// loads shared strings and date styles, and streams the sheet's rows into raw one at a time. Any
// damage stops the read with a message naming the part.
bool readXlsx(const QString& fileName, RawSheet* raw, QString* error)
{
    // Messages show only the file name, not its folder.
    const QString shown = QFileInfo(fileName).fileName();
    const auto failWith = [&](const QString& why) {
        if (error)
            *error = u"无法读取 Excel 文件“%1”：%2"_s.arg(shown, why);
        return false;
    };
    const auto damaged = [&](const QString& part, const QString& why) {
        return failWith(u"文件已损坏（%1：%2）"_s.arg(part, why));
    };

    Package pkg(fileName);
    if (!pkg.open())
        return failWith(u"文件已损坏，不是完整的压缩包"_s);

    QString xmlError;
    // The workbook part, as the package's relationships name it.
    QString workbookPart;
    // If several officeDocument relationships exist, the last one read wins.
    for (const Relationship& r : pkg.relationships(QString(), &xmlError)) {
        if (r.type == u"officeDocument")
            workbookPart = r.target;
    }
    if (workbookPart.isEmpty())
        workbookPart = u"xl/workbook.xml"_s;
    if (!pkg.has(workbookPart))
        return failWith(u"文件里没有 Excel 工作簿（可能是其他程序的文档）"_s);
    // The workbook's relationships map sheet ids to parts and name the shared strings and styles
    // parts.
    const QHash<QString, Relationship> rels = pkg.relationships(workbookPart, &xmlError);

    bool date1904 = false;
    QString sheetName;
    QString sheetPart;
    {
        // The stream is scoped so it is closed before the next part is located.
        auto file = pkg.stream(workbookPart);
        if (!file)
            return damaged(workbookPart, u"无法解压"_s);
        QXmlStreamReader xml(file.get());
        forEachElement(xml, [&] {
            if (xml.name() == u"workbookPr") {
                date1904 = isTrue(xml.attributes().value("date1904"_L1));
            } else if (xml.name() == u"sheet" && sheetPart.isEmpty()) {
                // The relationship id is r:id; its namespace differs between variants.
                QString id;
                // Matched by local name only, so any prefix bound to the relationships namespace
                // works.
                for (const QXmlStreamAttribute& a : xml.attributes()) {
                    if (a.name() == u"id")
                        id = a.value().toString();
                }
                const auto rel = rels.constFind(id);
                // A chart sheet before the first worksheet is passed over.
                if (rel != rels.cend() && rel->type == u"worksheet") {
                    sheetName = xml.attributes().value("name"_L1).toString();
                    sheetPart = rel->target;
                }
            }
        });
        if (xml.hasError())
            return damaged(workbookPart, xml.errorString());
    }
    if (sheetPart.isEmpty())
        return failWith(u"工作簿里没有工作表"_s);
    if (!pkg.has(sheetPart))
        return damaged(sheetPart, u"找不到工作表“%1”的内容"_s.arg(sheetName));

    QStringList sharedStrings;
    QList<bool> dateStyles; // per cell style: does its number format show a date?
    // The two part kinds fill separate lists, so the hash's unordered iteration does not matter.
    for (const Relationship& r : rels) {
        if (r.type == u"sharedStrings") {
            auto file = pkg.stream(r.target);
            if (!file)
                return damaged(r.target, u"无法解压"_s);
            QXmlStreamReader xml(file.get());
            forEachElement(xml, [&] {
                // readStringItem consumes through </si>, so list position equals the index a cell
                // uses, empty items included.
                if (xml.name() == u"si")
                    sharedStrings << readStringItem(xml);
            });
            if (xml.hasError())
                return damaged(r.target, xml.errorString());
        } else if (r.type == u"styles") {
            auto file = pkg.stream(r.target);
            if (!file)
                return damaged(r.target, u"无法解压"_s);
            QXmlStreamReader xml(file.get());
            QHash<int, QString> formats;
            QList<int> styleFormats;
            bool inCellXfs = false;
            while (!xml.atEnd()) {
                const auto token = xml.readNext();
                if (token == QXmlStreamReader::StartElement) {
                    // Custom format codes by id. Built-in ids have no <numFmt>, so formats.value()
                    // gives an empty code for them.
                    if (xml.name() == u"numFmt") {
                        formats.insert(xml.attributes().value("numFmtId"_L1).toInt(),
                                       xml.attributes().value("formatCode"_L1).toString());
                    } else if (xml.name() == u"cellXfs") {
                        // The flag keeps the <xf> entries of <cellStyleXfs> out. Only <cellXfs>
                        // order matches a cell's s index.
                        inCellXfs = true;
                    } else if (inCellXfs && xml.name() == u"xf") {
                        // A missing numFmtId reads as 0.
                        styleFormats << xml.attributes().value("numFmtId"_L1).toInt();
                    }
                } else if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs") {
                    inCellXfs = false;
                }
            }
            if (xml.hasError())
                return damaged(r.target, xml.errorString());
            for (int id : std::as_const(styleFormats))
                dateStyles << isDateFormat(id, formats.value(id));
        }
    }

    // Opened only after the styles and shared strings are complete, because each cell is resolved
    // as it is read.
    auto file = pkg.stream(sheetPart);
    if (!file)
        return damaged(sheetPart, u"无法解压"_s);
    raw->name = sheetName;
    raw->rows.clear();
    raw->merges.clear();
    raw->lastNumber = 0;
    QXmlStreamReader xml(file.get());
    // Column holds the last column used in the row, so a cell without an r attribute takes the
    // next one.
    RawRow row;
    bool inRow = false;
    int column = -1;
    // Hands the pending row to raw->add only when a row is open, and returns add's answer. False
    // stops the read without a message of its own.
    const auto finishRow = [&] {
        const bool go = !inRow || raw->add(std::move(row));
        row = RawRow();
        inRow = false;
        return go;
    };
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        if (name == u"row") {
            // Each new <row> first passes on the previous one; the last row is passed on after the
            // loop.
            if (!finishRow())
                return false;
            const int previous = raw->lastNumber;
            const QStringView r = xml.attributes().value("r"_L1);
            // Without r, the row follows the previous one (previous 5 gives 6). A non-numeric r
            // reads as 0 and fails the order check, because previous starts at 0.
            row.number = r.isEmpty() ? previous + 1 : r.toInt();
            if (row.number <= previous)
                return damaged(sheetPart, u"行号顺序错误（第%1行）"_s.arg(r));
            inRow = true;
            // With this reset, the first cell without a reference lands in column 0.
            column = -1;
        } else if (name == u"c" && inRow) {
            const auto attributes = xml.attributes();
            const QStringView ref = attributes.value("r"_L1);
            // After "C5" (column 2), a following cell without r is column 3.
            column = ref.isEmpty() ? column + 1 : columnFromReference(ref);
            // The format allows at most 16384 columns.
            if (column < 0 || column >= 16384)
                return damaged(sheetPart, u"单元格引用无效（%1）"_s.arg(ref));
            const QString type = attributes.value("t"_L1).toString();
            // A missing s reads as style 0.
            const int style = attributes.value("s"_L1).toInt();
            QString value;
            QString inlineText;
            bool hasInline = false;
            // Reads up to this cell's </c>; nested elements other than <v> and <is> are skipped
            // whole.
            while (!xml.atEnd()) {
                const auto token = xml.readNext();
                if (token == QXmlStreamReader::StartElement) {
                    if (xml.name() == u"v") {
                        value = xml.readElementText();
                    } else if (xml.name() == u"is") {
                        inlineText = readStringItem(xml);
                        hasInline = true;
                    } else {
                        xml.skipCurrentElement(); // the formula and extensions
                    }
                } else if (token == QXmlStreamReader::EndElement && xml.name() == u"c") {
                    break;
                }
            }
            SheetCell cell;
            if (type == u"s") {
                bool ok = false;
                const int index = value.toInt(&ok);
                // A missing or non-numeric index fails here, as does one past the end of the list.
                if (!ok || index < 0 || index >= sharedStrings.size())
                    return damaged(sheetPart, u"单元格 %1 引用了不存在的字符串"_s.arg(ref));
                cell = SheetCell::fromText(sharedStrings.at(index));
            } else if (type == u"inlineStr") {
                // An inline string without <is> falls back to the <v> text.
                cell = SheetCell::fromText(hasInline ? inlineText : value);
            } else if (type == u"str" || type == u"e") {
                cell = SheetCell::fromText(unescapeText(value));
            } else if (type == u"b") {
                // An empty boolean leaves the cell as a default SheetCell.
                if (!value.isEmpty())
                    cell = SheetCell::fromBool(isTrue(value));
            } else if (type == u"d") {
                const QDateTime dt = QDateTime::fromString(value, Qt::ISODate);
                // First tried as a date and time, then as a date only, which gives no time. If
                // neither parses, the value is kept as text.
                const QDate d = dt.isValid() ? dt.date() : QDate::fromString(value, Qt::ISODate);
                cell = d.isValid() ? SheetCell::fromDateTime(d, dt.isValid() ? dt.time() : QTime())
                                   : SheetCell::fromText(value);
            } else if (!value.isEmpty()) {
                bool ok = false;
                const double number = value.toDouble(&ok);
                if (!ok)
                    return damaged(sheetPart, u"单元格 %1 的数值无效"_s.arg(ref));
                // An s outside the style list counts as a plain number.
                const bool isDate = style >= 0 && style < dateStyles.size() && dateStyles.at(style);
                cell = isDate ? cellFromSerial(number, date1904) : SheetCell::fromNumber(number);
            }
            // Every <c> is put into the row, including ones that produced no value.
            row.put(column, std::move(cell));
        } else if (name == u"mergeCell") {
            const QString ref = xml.attributes().value("ref"_L1).toString();
            const qsizetype colon = ref.indexOf(u':');
            // Skips the column letters and reads the row digits; a malformed reference gives 0.
            const auto rowOf = [](QStringView cellRef) {
                qsizetype i = 0;
                while (i < cellRef.size() && cellRef.at(i).isLetter())
                    ++i;
                return cellRef.mid(i).toInt();
            };
            CellRange m;
            m.reference = ref;
            m.firstRow = rowOf(QStringView(ref).left(colon < 0 ? ref.size() : colon));
            // "B2:D4" gives rows 2 to 4; a single-cell "A1" gives 1 and 1.
            m.lastRow = colon < 0 ? m.firstRow : rowOf(QStringView(ref).mid(colon + 1));
            raw->merges << m;
        }
    }
    if (!finishRow())
        return false;
    // Rows read before a parse error have already been added to raw.
    if (xml.hasError())
        return damaged(sheetPart, xml.errorString());
    return true;
}

} // namespace hrm::sheetdetail
