/*
 * Converts the printer list between TNyomtato records and the text of the file. The kFields table
 * fixes the field order, names and labels. WritePrinterCsv builds the version line, one definition
 * per field, an empty index block, a header of labels and one line per printer, then encodes the
 * whole text with ToWin1250. ReadPrinterCsv decodes the content, splits each line with SplitLine,
 * skips the version line and the definition blocks while collecting labels from them, maps the
 * header columns to fields and fills one record per data line through SetField. A LineError thrown
 * by a helper becomes a PrinterFileError that names the line; ReadPrinterFile and WritePrinterFile
 * add the file access around this.
 */
#include "print/PrinterCsv.h"

#include "core/Win1250.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <optional>

namespace {

// Decides the type word and width of a definition line, and whether SetField parses the value as a
// whole number.
enum class FieldType { Integer, String, Boolean };

// size is the declared length of a string field and 0 for the other types; label is the header
// text that the reader matches header values against.
struct FieldDef {
    const char* name;
    FieldType type;
    int size;
    const char* label; // UTF-8
};

// The fields of TNyomtato in record order, as the file defines them.
const FieldDef kFields[] = {
    {"nyomtato", FieldType::Integer, 0, "sorszám"},
    {"nyomtato_nev", FieldType::String, 50, "nyomtató"},
    {"nyomtipus", FieldType::Integer, 0, "nyomtipus"},
    {"kodlapkonv", FieldType::Integer, 0, "kodlapkonv"},
    {"betutipus", FieldType::String, 20, "betűtípus"},
    {"betumeret", FieldType::Integer, 0, "betűméret"},
    {"szeles", FieldType::Integer, 0, "széles"},
    {"extrasor", FieldType::Integer, 0, "extra sor"},
    {"marka", FieldType::Integer, 0, "marka"},
    {"cutter", FieldType::Boolean, 0, "cutter"},
    {"nyomtipus_nev", FieldType::String, 50, "nyomt.típusa"},
    {"kodlapkonv_nev", FieldType::String, 50, "kódlap"},
    {"marka_nev", FieldType::String, 50, "márka"},
};
// A field's index in kFields is its case number in SetField and ValueText and its slot in
// SetField's limits table, so reordering kFields means changing all three together.
constexpr int kFieldCount = int(std::size(kFields));

// The markers are written quoted and recognised when reading by comparing them with the first
// value of a line.
const QString kVersionTag = QStringLiteral("@@FILE VERSION@@");
const QString kTableDefStart = QStringLiteral("@@TABLEDEF START@@");
const QString kTableDefEnd = QStringLiteral("@@TABLEDEF END@@");
const QString kIndexDefStart = QStringLiteral("@@INDEXDEF START@@");
const QString kIndexDefEnd = QStringLiteral("@@INDEXDEF END@@");
// Written after the version tag; the reader skips the version line without checking this value.
const QString kFormatVersion = QStringLiteral("251");
const QString kCrLf = QStringLiteral("\r\n");

QString Label(const FieldDef& f) {
    return QString::fromUtf8(f.label);
}

// Doubles every inner quote, e.g. a"b becomes "a""b", which SplitLine turns back into a"b.
QString Quote(const QString& v) {
    QString s = v;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Keeps a value on one physical line, since the reader splits the content on '\n' before parsing.
// '%' is doubled so that Unescape can tell an escape from literal text: "50%" followed by a line
// feed becomes "50%%%n".
QString Escape(const QString& v) {
    QString out;
    out.reserve(v.size());
    for (QChar c : v) {
        switch (c.unicode()) {
        case 0:
            out += QStringLiteral("%0");
            break;
        case '\n':
            out += QStringLiteral("%n");
            break;
        case '\r':
            out += QStringLiteral("%c");
            break;
        case '%':
            out += QStringLiteral("%%");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Reverses Escape. A '%' followed by any other character, or standing last, is kept as it is, so
// "%x" reads back as "%x".
QString Unescape(const QString& v) {
    QString out;
    out.reserve(v.size());
    for (int i = 0; i < v.size(); ++i) {
        if (v[i] == QLatin1Char('%') && i + 1 < v.size()) {
            const QChar n = v[i + 1];
            if (n == QLatin1Char('0')) {
                out += QChar(0);
                ++i;
                continue;
            }
            if (n == QLatin1Char('n')) {
                out += QLatin1Char('\n');
                ++i;
                continue;
            }
            if (n == QLatin1Char('c')) {
                out += QLatin1Char('\r');
                ++i;
                continue;
            }
            if (n == QLatin1Char('%')) {
                out += QLatin1Char('%');
                ++i;
                continue;
            }
        }
        out += v[i];
    }
    return out;
}

// For nyomtato_nev this yields nyomtato_nev=String,50,"nyomtató","",50,Data,"" and for nyomtato it
// yields nyomtato=Integer,0,"sorszám","",10,Data,"". The reader takes the label from the third
// value after the '='.
QString Definition(const FieldDef& f) {
    QString type;
    int width = 0;
    switch (f.type) {
    case FieldType::Integer:
        type = QStringLiteral("Integer");
        width = 10;
        break;
    case FieldType::String:
        type = QStringLiteral("String");
        width = f.size;
        break;
    case FieldType::Boolean:
        type = QStringLiteral("Boolean");
        width = 5;
        break;
    }
    return QStringLiteral("%1=%2,%3,%4,%5,%6,Data,%7")
        .arg(QString::fromLatin1(f.name), type, QString::number(f.size), Quote(Label(f)),
             Quote(QString()), QString::number(width), Quote(QString()));
}

using Value = std::optional<QString>;

// Holds only the reason; ReadPrinterCsv adds the line number when it rethrows.
struct LineError {
    QString reason;
};

// Splits one line into values: a quoted value with doubled inner quotes, or
// plain text up to the next ","; nothing between separators is a missing
// value. The "," that ends header and data lines adds no value.
QList<Value> SplitLine(const QString& line) {
    QList<Value> values;
    int i = 0;
    const int n = int(line.size());
    while (true) {
        if (i < n && line[i] == QLatin1Char('"')) {
            QString v;
            ++i;
            bool closed = false;
            while (i < n) {
                if (line[i] == QLatin1Char('"')) {
                    if (i + 1 < n && line[i + 1] == QLatin1Char('"')) {
                        v += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                v += line[i++];
            }
            if (!closed)
                throw LineError{QStringLiteral("lezáratlan idézőjel")};
            // After a closing quote only a "," or the end of the line may follow.
            if (i < n && line[i] != QLatin1Char(','))
                throw LineError{QStringLiteral("az idézőjeles érték után vesszőnek kell állnia")};
            values << Value(v);
        } else {
            const int comma = int(line.indexOf(QLatin1Char(','), i));
            const QString v = line.mid(i, comma < 0 ? -1 : comma - i);
            if (v.contains(QLatin1Char('"')))
                throw LineError{QStringLiteral("idézőjel egy idézőjel nélküli érték belsejében")};
            // A quoted empty value stays present but empty, whereas nothing between separators is
            // missing: "a","",, gives "a", an empty value and a missing value.
            values << (v.isEmpty() ? Value() : Value(v));
            i = comma < 0 ? n : comma;
        }
        if (i >= n)
            break;
        ++i; // the separator
        if (i >= n)
            break; // the closing "," adds no value
    }
    return values;
}

// The first value of a line, or empty text.
QString FirstValue(const QList<Value>& values) {
    // A missing first value gives empty text, which matches none of the markers.
    return values.isEmpty() || !values[0] ? QString() : *values[0];
}

// Matches case-insensitively and returns -1 for an unknown name, so a column with that name is
// ignored.
int FieldByName(const QString& name) {
    for (int i = 0; i < kFieldCount; ++i)
        if (name.compare(QString::fromLatin1(kFields[i].name), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// A missing value leaves the number at 0 and the text empty. An integer is trimmed before parsing,
// and a present value that is not a number throws; this includes a quoted empty "". The limits
// table covers only fields 0 to 8, and its null slots are the string fields. For example, width
// "500" is stored as 200 and width "-3" as 0.
void SetField(TNyomtato& p, int field, const Value& v) {
    const FieldDef& f = kFields[field];
    int number = 0;
    if (f.type == FieldType::Integer && v) {
        bool ok = false;
        number = v->trimmed().toInt(&ok);
        if (!ok)
            throw LineError{
                QStringLiteral("a(z) „%1” oszlop értéke nem egész szám: „%2”").arg(Label(f), *v)};
    }
    // Numbers a hand-edited file gets wrong are pulled into their range.
    const PrinterLimit* limits[] = {&kPrinterNumberLimit, nullptr,          &kCodeLimit,
                                    &kCodeLimit,          nullptr,          &kFontSizeLimit,
                                    &kPaperWidthLimit,    &kExtraRowsLimit, &kCodeLimit};
    if (v && field < int(std::size(limits)) && limits[field])
        number = limits[field]->clamp(number);
    // Text fields are unescaped here. Number fields use number and ignore text.
    const QString text = v ? Unescape(*v) : QString();
    switch (field) {
    case 0:
        p.nyomtato = number;
        break;
    case 1:
        p.nyomtato_nev = text;
        break;
    case 2:
        p.nyomtipus = number;
        break;
    case 3:
        p.kodlapkonv = number;
        break;
    case 4:
        p.betutipus = text;
        break;
    case 5:
        p.betumeret = number;
        p.hasBetumeret = v.has_value();
        break;
    case 6:
        p.szeles = number;
        break;
    case 7:
        p.extrasor = number;
        break;
    case 8:
        p.marka = number;
        break;
    case 9:
        // Only the exact, case-sensitive "True" gives true; any other present value gives false
        // with hasCutter set.
        p.cutter = v && *v == QLatin1String("True");
        p.hasCutter = v.has_value();
        break;
    case 10:
        p.nyomtipus_nev = text;
        break;
    case 11:
        p.kodlapkonv_nev = text;
        break;
    case 12:
        p.marka_nev = text;
        break;
    }
}

// Every present value is quoted, and numbers are quoted as well. An empty string is written as
// nothing and reads back as missing, which again gives empty text. The font size and the cutter
// are written as nothing when their flag is false, so the flag also survives a round trip.
QString ValueText(const TNyomtato& p, int field) {
    auto text = [](const QString& s) { return s.isEmpty() ? QString() : Quote(Escape(s)); };
    auto number = [](int v) { return Quote(QString::number(v)); };
    switch (field) {
    case 0:
        return number(p.nyomtato);
    case 1:
        return text(p.nyomtato_nev);
    case 2:
        return number(p.nyomtipus);
    case 3:
        return number(p.kodlapkonv);
    case 4:
        return text(p.betutipus);
    case 5:
        return p.hasBetumeret ? number(p.betumeret) : QString();
    case 6:
        return number(p.szeles);
    case 7:
        return number(p.extrasor);
    case 8:
        return number(p.marka);
    case 9:
        return p.hasCutter ? Quote(p.cutter ? QStringLiteral("True") : QStringLiteral("False"))
                           : QString();
    case 10:
        return text(p.nyomtipus_nev);
    case 11:
        return text(p.kodlapkonv_nev);
    case 12:
        return text(p.marka_nev);
    }
    return {};
}

// A fresh record for a data line: the fields the line does not carry are missing.
TNyomtato EmptyRecord() {
    TNyomtato p;
    // Without these two lines, a file that has no betűméret or cutter column would gain a written
    // 0 or "False" on its next save.
    p.hasBetumeret = false;
    p.hasCutter = false;
    return p;
}

} // namespace

// Each header line and data line ends in an extra ","; SplitLine drops that when reading.
QByteArray WritePrinterCsv(const QList<TNyomtato>& list) {
    QString out;
    out += Quote(kVersionTag) + QLatin1Char(',') + Quote(kFormatVersion) + kCrLf;
    out += Quote(kTableDefStart) + kCrLf;
    for (const FieldDef& f : kFields)
        out += Quote(Definition(f)) + kCrLf;
    // The empty index block sits inside the table definition block, and the reader's inIndexDefs
    // check nests it the same way.
    out += Quote(kIndexDefStart) + kCrLf;
    out += Quote(kIndexDefEnd) + kCrLf;
    out += Quote(kTableDefEnd) + kCrLf;
    for (const FieldDef& f : kFields)
        out += Quote(Label(f)) + QLatin1Char(',');
    out += kCrLf;
    for (const TNyomtato& p : list) {
        for (int i = 0; i < kFieldCount; ++i)
            out += ValueText(p, i) + QLatin1Char(',');
        out += kCrLf;
    }
    return ToWin1250(out);
}

QList<TNyomtato> ReadPrinterCsv(const QByteArray& content) {
    // Splitting on '\n' and chopping a trailing '\r' from each line lets files with either LF or
    // CR LF line ends read the same.
    const QStringList lines = FromWin1250(content).split(QLatin1Char('\n'));
    // Blank lines are counted too, so the reported line number matches the line an editor shows.
    int lineNo = 0;
    try {
        // Labels of the columns, from the definition block when there is one.
        QList<QPair<QString, int>> labels; // label -> field
        bool inDefs = false, inIndexDefs = false, defsSeen = false;
        QList<int> columns; // field of each header column, -1 unknown
        bool haveHeader = false;
        QList<TNyomtato> list;
        bool first = true;
        for (QString line : lines) {
            ++lineNo;
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            if (line.trimmed().isEmpty())
                continue;
            const QList<Value> values = SplitLine(line);
            const QString head = FirstValue(values);
            // Only the first non-blank line is checked for the version tag.
            if (first) {
                first = false;
                if (head == kVersionTag)
                    continue;
            }
            // Index lines are ignored. This check comes before the inDefs check because the index
            // block lies inside the definition block.
            if (inIndexDefs) {
                if (head == kIndexDefEnd)
                    inIndexDefs = false;
                continue;
            }
            if (inDefs) {
                if (head == kTableDefEnd) {
                    inDefs = false;
                } else if (head == kIndexDefStart) {
                    inIndexDefs = true;
                } else {
                    // name=Type,size,"label","mask",width[,REQ|RO|INV...],kind,"default"
                    const int eq = int(head.indexOf(QLatin1Char('=')));
                    // A definition line must be a single value with a non-empty name before '='.
                    // Its remainder is split again, and the third value is the label, paired with
                    // the field of that name (-1 when the name is unknown).
                    if (values.size() != 1 || eq <= 0)
                        throw LineError{QStringLiteral("hibás mezőleírás")};
                    const QList<Value> def = SplitLine(head.mid(eq + 1));
                    if (def.size() < 3 || !def[2])
                        throw LineError{QStringLiteral("hibás mezőleírás")};
                    labels << qMakePair(*def[2], FieldByName(head.left(eq)));
                }
                continue;
            }
            // The definition block is accepted once, and only before the header.
            if (!haveHeader && !defsSeen && head == kTableDefStart) {
                inDefs = true;
                defsSeen = true;
                continue;
            }
            // Without a definition block, the labels of kFields are used. Each header value is
            // matched case-insensitively against the labels, first match first, then against the
            // field names. Columns that match nothing get -1 and are skipped on data lines.
            if (!haveHeader) {
                if (!defsSeen)
                    for (int i = 0; i < kFieldCount; ++i)
                        labels << qMakePair(Label(kFields[i]), i);
                for (const Value& v : values) {
                    int field = -1;
                    const QString label = v.value_or(QString());
                    for (const auto& [l, f] : labels)
                        if (l.compare(label, Qt::CaseInsensitive) == 0) {
                            field = f;
                            break;
                        }
                    if (field < 0)
                        field = FieldByName(label);
                    columns << field;
                }
                if (!columns.contains(0))
                    throw LineError{QStringLiteral("a fejlécsorban nincs „sorszám” oszlop")};
                haveHeader = true;
                continue;
            }
            // A line may carry fewer values than there are columns; the fields it lacks stay
            // missing.
            if (values.size() > columns.size())
                throw LineError{QStringLiteral("több érték áll a sorban, mint ahány oszlop van")};
            TNyomtato p = EmptyRecord();
            for (int i = 0; i < values.size(); ++i)
                if (columns[i] >= 0)
                    SetField(p, columns[i], values[i]);
            list << p;
        }
        // At the end of the file, lineNo is the count of all lines, so this error names the last
        // line.
        if (inDefs || inIndexDefs)
            throw LineError{QStringLiteral("a mezőleírások blokkja nincs lezárva")};
        // The stable sort keeps file order among printers with equal numbers. Duplicate numbers
        // are not rejected.
        std::stable_sort(list.begin(), list.end(), [](const TNyomtato& a, const TNyomtato& b) {
            return a.nyomtato < b.nyomtato;
        });
        return list;
    } catch (const LineError& e) {
        throw PrinterFileError(QStringLiteral("%1. sor: %2").arg(lineNo).arg(e.reason));
    }
}

// A file that does not exist gives an empty list without an error. Open failures and content
// errors are thrown with the native path added.
QList<TNyomtato> ReadPrinterFile(const QString& path) {
    QFile f(path);
    if (!f.exists())
        return {};
    if (!f.open(QIODevice::ReadOnly))
        throw PrinterFileError(QStringLiteral("A nyomtatók listája (%1) nem olvasható: %2")
                                   .arg(QDir::toNativeSeparators(path), f.errorString()));
    try {
        return ReadPrinterCsv(f.readAll());
    } catch (const PrinterFileError& e) {
        throw PrinterFileError(QStringLiteral("A nyomtatók listája (%1) hibás, %2")
                                   .arg(QDir::toNativeSeparators(path), e.message()));
    }
}

// QSaveFile writes to a temporary file and replaces the target only on commit. A failure in open,
// write or commit throws with the file's error text.
void WritePrinterFile(const QString& path, const QList<TNyomtato>& list) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(WritePrinterCsv(list)) < 0 || !f.commit())
        throw PrinterFileError(QStringLiteral("A nyomtatók listája (%1) nem írható: %2")
                                   .arg(QDir::toNativeSeparators(path), f.errorString()));
}
