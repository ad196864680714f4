#include "app/palette/CommandPalette.h"

#include "app/palette/PaletteCommands.h"
#include "app/palette/PaletteQuery.h"
#include "keywords/engine/TargetLabel.h"
#include "keywords/engine/TermOrder.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/Localization.h"
#include "nav/AppNavigationModel.h"
#include "platform/system/RandomId.h"
#include "platform/text/LocaleNames.h"
#include "platform/text/ShownText.h"
#include "platform/text/Text.h"
#include "sync/PushCheck.h"

#include <QHash>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

// A locale whose last change the store never answered says which change waits for a pull to tell.
QString uncheckedSubtitle(const Localization& loc)
{
    switch (pushcheck::changeOf(loc)) {
    case pushcheck::Change::creation:
        return CommandPalette::tr("%1  ·  creation not confirmed by the store").arg(loc.locale());
    case pushcheck::Change::removal:
        return CommandPalette::tr("%1  ·  removal not confirmed by the store").arg(loc.locale());
    case pushcheck::Change::push:
        break;
    }
    return CommandPalette::tr("%1  ·  last push not confirmed by the store").arg(loc.locale());
}

enum class Source { app, locale, keyword, keywordScan, command };

// The best score of a row's texts, in order.
int rowScore(const PaletteQuery& query, std::initializer_list<const QString*> texts)
{
    int best = 0;
    for (const QString* text : texts)
        best = std::max(best, query.textScore(*text));
    return best;
}

// A translated title around one "%1", split once per build so that each row's title is written with no parse of
// the pattern. A translation with any other "%" goes through arg(), which reads it the same way.
class OneArgTitle {
public:
    explicit OneArgTitle(const QString& pattern)
        : m_pattern(pattern)
    {
        const qsizetype at = pattern.indexOf(u'%');
        m_split = at >= 0 && at + 1 < pattern.size() && pattern.at(at + 1) == u'1'
            && pattern.indexOf(u'%', at + 1) < 0 && !(at + 2 < pattern.size() && pattern.at(at + 2).isDigit());
        if (m_split) {
            m_before = pattern.left(at);
            m_after = pattern.mid(at + 2);
        }
    }

    // Writes the title at the end of `out`.
    void appendTo(QString& out, QStringView arg) const
    {
        if (m_split)
            out.append(m_before).append(arg).append(m_after);
        else
            out.append(m_pattern.arg(arg));
    }

private:
    QString m_pattern;
    bool m_split = false;
    QString m_before;
    QString m_after;
};

// A row before it is kept: enough to filter and order it. The whole row is made only for the rows shown.
struct Candidate {
    int score;
    // The title shared with what the row shows (an app's name, a keyword's term, a command's title); null for
    // a title made for this build, which stands in the build's buffer at `madeAt` until a shown row copies it.
    QString shared;
    qsizetype madeAt;
    qsizetype madeLength;
    QStringView title;  // either of them, read once every row is in and the buffer no longer moves
    // What the order reads of the title, made once: a sort compares each title many times.
    text::ReadingOrder::Key key;
    Source source;
    const Record* record;  // the app, localization or keyword; none for a command
    int command;           // index into the command rows
};

// A locale's English name and its score, the same for every app that has the locale.
struct LocaleFacts {
    QString name;
    int score;
};

class Builder {
public:
    Builder(const QString& query, const PaletteRowSet& offered)
        : m_query(query)
        , m_offered(offered)
    {
        m_rows.reserve(256);
    }

    void addApp(const AppRecord& app)
    {
        const int score = m_query.isBlank() ? 1 : rowScore(m_query, {&app.name(), &app.bundleId()});
        keep(score, text::shownName(app.name()), Source::app, &app);
    }

    // `shownAppName`: the app's name as its rows show it, bounded and isolated once for all its locales.
    void addLocale(const Localization& loc, const QString& shownAppName)
    {
        const LocaleFacts& facts = localeFacts(loc.locale());
        if (m_query.isBlank() || facts.score > 0)
            keep(facts.score, m_localeTitle.arg(facts.name, shownAppName), Source::locale, &loc);
    }

    void addKeyword(const Keyword& keyword)
    {
        const bool keywordOffered = m_offered.contains(PaletteRow::keyword);
        const bool scanOffered = m_offered.contains(PaletteRow::keywordScan);
        int keywordScore = 1;
        int scanScore = 1;
        if (!m_query.isBlank()) {
            const int termScore = m_query.textScore(keyword.term());
            keywordScore = 0;
            if (keywordOffered) {
                keywordScore = std::max(termScore, m_query.textScore(keyword.notes()));
                for (const QString& tag : keyword.tags())
                    keywordScore = std::max(keywordScore, m_query.textScore(tag));
            }
            scanScore = 0;
            if (scanOffered) {
                // The scan row's own words, in a buffer kept for the whole build.
                m_scanWords.resize(kScanPrefix.size());
                m_scanWords.append(keyword.term());
                scanScore = std::max(m_query.textScore(m_scanWords), termScore);
            }
        }
        if (keywordScore == 0 && scanScore == 0)
            return;
        const QString shown = text::shownName(keyword.term());
        if (keywordOffered)
            keep(keywordScore, shown, Source::keyword, &keyword);
        if (scanOffered && scanScore > 0) {
            const qsizetype at = m_made.size();
            m_scanTitle.appendTo(m_made, shown);
            keepMade(scanScore, at, Source::keywordScan, &keyword);
        }
    }

    // Commands score over their title and subtitle; with a blank query they stay, after every other row.
    void addCommands(const QList<PaletteItem>& commands)
    {
        m_commands = commands;
        for (int i = 0; i < m_commands.size(); ++i) {
            const PaletteItem& row = m_commands.at(i);
            const int score = m_query.isBlank() ? 0 : rowScore(m_query, {&row.title, &row.subtitle});
            if (m_query.isBlank() || score > 0)
                m_rows.push_back({score, row.title, -1, 0, {}, m_order.keyOf(row.title), Source::command, nullptr, i});
        }
    }

    PaletteResults finish();

private:
    void keep(int score, const QString& title, Source source, const Record* record)
    {
        if (m_query.isBlank() || score > 0)
            m_rows.push_back({score, title, -1, 0, {}, m_order.keyOf(title), source, record, -1});
    }

    // Keeps the row whose title was just written to the build's buffer from `at` on.
    void keepMade(int score, qsizetype at, Source source, const Record* record)
    {
        const QStringView title = QStringView(m_made).sliced(at);
        m_rows.push_back({score, QString(), at, title.size(), {}, m_order.keyOf(title), source, record, -1});
    }

    const LocaleFacts& localeFacts(const QString& code)
    {
        auto it = m_locales.find(code);
        if (it == m_locales.end()) {
            const QString name = localenames::englishName(code);
            const int score = m_query.isBlank() ? 1 : rowScore(m_query, {&code, &name});
            it = m_locales.insert(code, {name, score});
        }
        return *it;
    }

    PaletteItem makeItem(const Candidate& row) const;

    PaletteQuery m_query;
    PaletteRowSet m_offered;
    // Titles are read like keyword terms: in the user's language, letter case ignored.
    const text::ReadingOrder& m_order = termorder::order();
    // Looked up once per build rather than once per row.
    const QString m_localeTitle = CommandPalette::tr("%1 — %2");
    const OneArgTitle m_scanTitle{CommandPalette::tr("Scan %1")};
    static constexpr QStringView kScanPrefix = u"scan ";
    QString m_scanWords = kScanPrefix.toString();
    // The scan rows' titles, end to end: a row that is not shown never gets a string of its own.
    QString m_made;
    std::vector<Candidate> m_rows;  // in build order
    QList<PaletteItem> m_commands;
    QHash<QString, LocaleFacts> m_locales;
};

PaletteResults Builder::finish()
{
    for (Candidate& row : m_rows)
        row.title = row.madeAt < 0 ? QStringView(row.shared) : QStringView(m_made).sliced(row.madeAt, row.madeLength);
    // The stable order (score, then title, then build order) made a strict one by the build order, so only
    // the rows shown need sorting.
    std::vector<int> order(m_rows.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    const auto before = [&](int a, int b) {
        const Candidate& x = m_rows[a];
        const Candidate& y = m_rows[b];
        if (x.score != y.score)
            return x.score > y.score;
        if (const int c = m_order.compare(x.title, x.key, y.title, y.key); c != 0)
            return c < 0;
        return a < b;
    };
    const auto shown = std::min<std::ptrdiff_t>(CommandPalette::kCap, std::ptrdiff_t(order.size()));
    std::partial_sort(order.begin(), order.begin() + shown, order.end(), before);

    PaletteResults results;
    results.totalMatches = int(m_rows.size());
    results.items.reserve(shown);
    for (std::ptrdiff_t i = 0; i < shown; ++i)
        results.items.append(makeItem(m_rows[order[i]]));
    return results;
}

PaletteItem Builder::makeItem(const Candidate& row) const
{
    PaletteItem item;
    switch (row.source) {
    case Source::command:
        item = m_commands.at(row.command);
        break;
    case Source::app: {
        const auto* app = static_cast<const AppRecord*>(row.record);
        item.subtitle = app->bundleId();
        item.icon = QStringLiteral("app.fill");
        item.kind = PaletteItem::Kind::app;
        item.action = [app](AppNavigationModel& nav) {
            if (app->isDeleted())
                return;
            nav.setSelectedAppId(app);
            nav.setActiveView(AppView::overview);
        };
        break;
    }
    case Source::locale: {
        const auto* loc = static_cast<const Localization*>(row.record);
        item.subtitle = loc->awaitsPushCheck() ? uncheckedSubtitle(*loc)
            : loc->isPartlyRemoved()
                ? CommandPalette::tr("%1  ·  %2").arg(loc->locale(), pushcheck::removalUnfinishedInLine())
            : loc->isDirty() ? CommandPalette::tr("%1  ·  edits not yet pushed to store").arg(loc->locale())
                             : loc->locale();
        item.icon = QStringLiteral("globe");
        item.kind = PaletteItem::Kind::locale;
        item.action = [loc](AppNavigationModel& nav) {
            if (!loc->isDeleted())
                nav.openLocalization(*loc);
        };
        break;
    }
    case Source::keyword: {
        const auto* keyword = static_cast<const Keyword*>(row.record);
        item.subtitle = CommandPalette::tr("%1 · %2").arg(keyword->country().toUpper(), targetLabel(keyword->target()));
        item.icon = keyword->isFavorite() ? QStringLiteral("heart.fill") : QStringLiteral("key");
        item.kind = PaletteItem::Kind::keyword;
        item.action = [keyword](AppNavigationModel& nav) {
            if (!keyword->isDeleted())
                nav.openKeyword(*keyword);
        };
        break;
    }
    case Source::keywordScan: {
        const auto* keyword = static_cast<const Keyword*>(row.record);
        item.subtitle = CommandPalette::tr("%1 · refresh rank + metrics").arg(keyword->country().toUpper());
        item.icon = QStringLiteral("arrow.clockwise.circle");
        item.kind = PaletteItem::Kind::action;
        item.action = [keyword](AppNavigationModel& nav) {
            if (keyword->isDeleted())
                return;
            nav.openKeyword(*keyword);
            nav.setPendingIntent(AppIntent::scanKeyword(keyword));
        };
        break;
    }
    }
    item.id = randomid::make();
    // An app's name is the store's text: isolated, so no direction of its own reaches the row's other words.
    item.title = row.source == Source::app ? text::isolated(row.shared)
        : row.madeAt < 0                    ? row.shared
                                            : row.title.toString();
    item.score = row.score;
    return item;
}

} // namespace

PaletteResults CommandPalette::buildResults(const QList<AppRecord*>& apps, std::optional<AppId> selectedAppId,
                                            const QString& query, const PaletteRowSet& offered)
{
    const AppRecord* selected = nullptr;
    if (selectedAppId) {
        const auto it = std::find(apps.cbegin(), apps.cend(), *selectedAppId);
        if (it != apps.cend() && !(*it)->isDeleted())
            selected = *it;
    }

    Builder build(query, offered);
    if (offered.contains(PaletteRow::app)) {
        for (const AppRecord* app : apps) {
            if (!app->isDeleted())
                build.addApp(*app);
        }
    }
    if (offered.contains(PaletteRow::locale)) {
        for (const AppRecord* app : apps) {
            if (app->isDeleted() || (selected && app != selected))
                continue;
            const QString shownName = text::isolated(text::shownName(app->name()));
            for (const Localization* loc : app->localizations()) {
                if (!loc->isDeleted())
                    build.addLocale(*loc, shownName);
            }
        }
    }
    if (selected) {
        for (const Keyword* keyword : selected->keywords()) {
            if (!keyword->isDeleted())
                build.addKeyword(*keyword);
        }
    }
    build.addCommands(actionItems(selected, offered));
    return build.finish();
}

int CommandPalette::score(const QString& query, const QStringList& texts)
{
    const PaletteQuery match(query);
    if (match.isBlank())
        return 1;
    int best = 0;
    for (const QString& text : texts)
        best = std::max(best, match.textScore(text));
    return best;
}

QList<PaletteItem> CommandPalette::actionItems(const AppRecord* selected, const PaletteRowSet& offered)
{
    return PaletteCommands::items(selected, offered);
}
