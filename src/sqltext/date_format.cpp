#include "sqltext/map_parser.h"

#include <array>

// MySQL date_format calls as SQL Server CONVERT calls with a date style.

namespace {

struct TSpecifier {
    char Letter;
    const char* Word;
};

// MySQL format specifiers and the SQL Server format words they stand for;
// any other specifier has none.
constexpr std::array Specifiers = {
    TSpecifier{'a', "dd"}, TSpecifier{'D', "dd"}, TSpecifier{'d', "dd"}, TSpecifier{'e', "dd"},
    TSpecifier{'j', "dd"}, TSpecifier{'U', "dd"}, TSpecifier{'u', "dd"}, TSpecifier{'V', "dd"},
    TSpecifier{'v', "dd"}, TSpecifier{'b', "mon"}, TSpecifier{'M', "mon"}, TSpecifier{'c', "mm"},
    TSpecifier{'m', "mm"}, TSpecifier{'f', "mmm"}, TSpecifier{'H', "hh"}, TSpecifier{'h', "hh"},
    TSpecifier{'I', "hh"}, TSpecifier{'k', "hh"}, TSpecifier{'l', "hh"}, TSpecifier{'i', "mi"},
    TSpecifier{'p', "AM"}, TSpecifier{'r', "hh:mi:ss"}, TSpecifier{'T', "hh:mi:ss"}, TSpecifier{'S', "ss"},
    TSpecifier{'s', "ss"}, TSpecifier{'Y', "yyyy"}, TSpecifier{'y', "yyyy"},
};

struct TDateStyle {
    const char* Format;
    int Style;
};

// SQL Server date styles by the format they write.
constexpr std::array DateStyles = {
    TDateStyle{"mon dd yyyy hh:miAM", 0},
    TDateStyle{"yyyy-mm-dd", 23},
    TDateStyle{"mm/dd/yyyy", 101},
    TDateStyle{"yyyy.mm.dd", 102},
    TDateStyle{"dd/mm/yyyy", 103},
    TDateStyle{"dd.mm.yyyy", 104},
    TDateStyle{"dd-mm-yyyy", 105},
    TDateStyle{"dd mon yyyy", 106},
    TDateStyle{"mon dd,yyyy", 107},
    TDateStyle{"hh:mi:ss", 108},
    TDateStyle{"mon dd yyyy hh:mi:ss:mmmAM", 109},
    TDateStyle{"mm-dd-yyyy", 110},
    TDateStyle{"yyyy/mm/dd", 111},
    TDateStyle{"yyyymmdd", 112},
    TDateStyle{"dd mon yyyy hh:mi:ss:mmm", 113},
    TDateStyle{"hh:mi:ss:mmm", 114},
    TDateStyle{"yyyy-mm-dd hh:mi:ss", 120},
    TDateStyle{"yyyy-mm-dd hh:mi:ss.mmm", 121},
    TDateStyle{"yyyy-mm-ddThh:mi:ss", 126},
    TDateStyle{"yyyy-mm-ddThh:mi:ss.mmm", 126},
    TDateStyle{"yyyy-mm-ddThh:mi:ss.mmmZ", 127},
    TDateStyle{"dd mon yyyy hh:mi:ss:mmmAM", 130},
    TDateStyle{"dd/mm/yyyy hh:mi:ss:mmmAM", 131},
};

QString SpecifierWord(QChar Letter)
{
    for (const TSpecifier& specifier : Specifiers) {
        if (Letter == QLatin1Char(specifier.Letter)) {
            return QString::fromLatin1(specifier.Word);
        }
    }
    return {};
}

// The MySQL format written with SQL Server's format words, quotes dropped.
QString SqlServerFormat(const QString& MySqlFormat)
{
    QString result;
    for (qsizetype i = 0; i < MySqlFormat.size(); ++i) {
        const QChar c = MySqlFormat[i];
        if (c == QLatin1Char('%')) {
            if (++i < MySqlFormat.size()) {
                result += SpecifierWord(MySqlFormat[i]);
            }
        } else if (c != QLatin1Char('"') && c != QLatin1Char('\'')) {
            result += c;
        }
    }
    return result.trimmed();
}

int DateStyleOf(const QString& Format)
{
    for (const TDateStyle& style : DateStyles) {
        if (Format.compare(QLatin1String(style.Format), Qt::CaseInsensitive) == 0) {
            return style.Style;
        }
    }
    return -1;
}

} // namespace

void TMapParser::CvtDateFormat_Convert(TFuncMapItem& CoreItem, TFuncMap& AFuncMap)
{
    CurValue = CoreItem.CvtTo + QStringLiteral("(varchar(25),") + CoreItem.Value;
    if (AFuncMap.Count() < 2 || AFuncMap.GetItem(1).Value.isEmpty()) {
        CurValue += QStringLiteral(", 112)");
        return;
    }
    const QString format = AFuncMap.GetItem(1).Value;
    const int style = DateStyleOf(SqlServerFormat(format));
    if (style >= 0) {
        CurValue += QStringLiteral(", %1)").arg(style);
        return;
    }
    // Without a style CONVERT writes the date its own way: the reader is
    // told rather than handed a different format silently.
    QString shown = format.trimmed();
    shown.replace(QLatin1String("*/"), QLatin1String("* /"));
    CurValue += QStringLiteral(") /* no CONVERT style for date_format ") + shown + QStringLiteral(" */");
}
