#include "keywords/engine/KeywordCSVExporter.h"

#include "keywords/engine/TargetLabel.h"
#include "keywords/engine/TermOrder.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordMetrics.h"
#include "model/records/KeywordRank.h"
#include "model/records/Localization.h"
#include "platform/system/Log.h"
#include "platform/text/Text.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cstdio>

namespace {

const QStringList kColumns = {
    QStringLiteral("term"),           QStringLiteral("country"),
    QStringLiteral("tags"),           QStringLiteral("favorite"),
    QStringLiteral("notes"),          QStringLiteral("target"),
    QStringLiteral("popularity"),     QStringLiteral("difficulty"),
    QStringLiteral("current_rank"),   QStringLiteral("last_scanned_at"),
    QStringLiteral("in_metadata_title"), QStringLiteral("in_metadata_subtitle"),
    QStringLiteral("in_metadata_keywords"), QStringLiteral("source_locale_keywords"),
};

// A scan that did not find the app was beyond the 200 results a search returns.
const QString kNotRanked = QStringLiteral(">200");

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

// "%.0f" exactly as C formats it (halves to even), which is what a spreadsheet reader of the file expects.
QString wholeNumber(std::optional<double> value)
{
    if (!value)
        return {};
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f", *value);
    return QString::fromLatin1(buffer);
}

// The newest scan, read alone: the store orders equal dates by row, earliest first, which is the same scan
// KeywordRank::newestFirst picks from a whole history (where an earlier entry of equal date counts as newer).
const KeywordRank* newestScan(const Keyword& keyword)
{
    ModelContext* context = keyword.context();
    if (!context)
        return keyword.latestRank();
    return context->fetchFirst<KeywordRank>(field("keyword") == &keyword, {descending("scannedAt")});
}

struct Source {
    QString locale;
    QString title;     // lower-cased
    QString subtitle;  // lower-cased
    QSet<QString> keywordTokens;
};

std::optional<Source> sourceListing(const AppRecord& app)
{
    for (const Localization* localization : app.localizations()) {
        if (localization->locale() != app.primaryLocale())
            continue;
        Source source{localization->locale(), localization->title().toLower(), localization->subtitle().toLower(), {}};
        for (const QString& piece : localization->keywords().split(u',', Qt::SkipEmptyParts))
            source.keywordTokens.insert(text::trimSpaces(piece).toLower());
        return source;
    }
    return std::nullopt;
}

// A text the user typed, made inert for a spreadsheet: one that starts as a formula would ("=", "+", "-", "@",
// a tab or a carriage return) is read as text behind a single quote, and NUL and ESC, which no cell should
// carry to a terminal or a parser, are dropped.
QString inertText(QString value)
{
    value.remove(QChar(u'\0'));
    value.remove(QChar(u'\x1B'));
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!value.isEmpty() && formulaStarts.contains(value.front()))
        value.prepend(u'\'');
    return value;
}

QList<const Keyword*> rowOrder(const AppRecord& app)
{
    QList<const Keyword*> rows(app.keywords().cbegin(), app.keywords().cend());
    std::stable_sort(rows.begin(), rows.end(), [](const Keyword* a, const Keyword* b) {
        if (a->isFavorite() != b->isFavorite())
            return a->isFavorite();
        return termorder::compare(a->term(), b->term()) < 0;
    });
    return rows;
}

QString row(const Keyword& keyword, const std::optional<Source>& source)
{
    const KeywordMetrics* metrics = keyword.metrics();
    const KeywordRank* scan = newestScan(keyword);
    const QString q = keyword.term().toLower();
    QString rank;
    QString scannedAt;
    if (scan) {
        rank = scan->position() ? QString::number(*scan->position()) : kNotRanked;
        scannedAt = scan->scannedAt().toUTC().toString(Qt::ISODate);
    }
    QStringList cells = {
        inertText(keyword.term()),
        inertText(keyword.country()),
        inertText(keyword.tags().join(u'|')),
        yesNo(keyword.isFavorite()),
        inertText(keyword.notes()),
        targetLabel(keyword.target()),
        wholeNumber(metrics ? metrics->popularity() : std::nullopt),
        wholeNumber(metrics ? metrics->difficulty() : std::nullopt),
        rank,
        scannedAt,
        yesNo(source && source->title.contains(q)),
        yesNo(source && source->subtitle.contains(q)),
        yesNo(source && source->keywordTokens.contains(q)),
        source ? source->locale : QString(),
    };
    for (QString& value : cells)
        value = KeywordCSVExporter::cell(value);
    return cells.join(u',');
}

} // namespace

QString KeywordCSVExporter::cell(const QString& value)
{
    const bool quote = value.contains(u',') || value.contains(u'"') || value.contains(u'\n') || value.contains(u'\r');
    if (!quote)
        return value;
    QString escaped = value;
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

QString KeywordCSVExporter::makeCSV(const AppRecord& app)
{
    QStringList lines;
    lines.reserve(app.keywords().size() + 1);
    QStringList header = kColumns;
    for (QString& name : header)
        name = cell(name);
    lines.append(header.join(u','));
    const std::optional<Source> source = sourceListing(app);
    for (const Keyword* keyword : rowOrder(app))
        lines.append(row(*keyword, source));
    return lines.join(u'\n') + u'\n';
}

QString KeywordCSVExporter::suggestedFileName(const AppRecord& app, const QDate& today)
{
    QString name = app.name() + QStringLiteral("-keywords-") + today.toString(QStringLiteral("yyyy-MM-dd"))
                   + QStringLiteral(".csv");
    for (QChar& c : name) {
        if (c == u'/' || c.category() == QChar::Other_Control)
            c = u'-';
    }
    return name;
}

std::optional<QString> KeywordCSVExporter::write(const AppRecord& app, const QString& path)
{
    const QByteArray bytes = makeCSV(app).toUtf8();
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return std::nullopt;
    const QString reason = file.errorString();
    diag::log(QStringLiteral("KeywordCSVExporter"), QStringLiteral("CSV export failed: %1").arg(reason));
    return tr("Couldn't export the keywords to %1: %2").arg(QFileInfo(path).fileName(), reason);
}
