/*
 * Fills keyword notes with English glosses from the AI service, one request per country.
 * Candidates are chosen once and grouped by country, then each group is sent, awaited, checked
 * against the records as they are by then, written and saved before the next begins. A failed
 * country is recorded and the run goes on. Progress and outcome reach observers through one status
 * text and one change signal.
 */
#include "keywords/engine/KeywordNotesTranslator.h"

#include "ai/core/AIService.h"
#include "ai/core/GlossPrompt.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "platform/system/Log.h"
#include "platform/text/Text.h"

#include <algorithm>

namespace keywords {

namespace {

bool isBlank(const QString& note)
{
    return text::isBlank(note);
}

} // namespace

// Keywords in "DE", "fr" and "de" give two groups: de with the first and third, then fr. The sort
// touches only the groups, not the keywords inside them.
QList<CountryGroup> groupKeywordsByCountry(const QList<Keyword*>& keywords)
{
    QList<CountryGroup> groups;
    for (Keyword* keyword : keywords) {
        const QString key = keyword->country().toLower();
        auto group = std::find_if(groups.begin(), groups.end(), [&key](const CountryGroup& g) { return g.key == key; });
        if (group == groups.end())
            groups.append({key, {keyword}});
        else
            group->keywords.append(keyword);
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const CountryGroup& a, const CountryGroup& b) { return a.key < b.key; });
    return groups;
}

bool hasAnyNote(const AppRecord& app)
{
    const QList<Keyword*>& tracked = app.keywords();
    return std::any_of(tracked.cbegin(), tracked.cend(), [](const Keyword* k) { return !isBlank(k->notes()); });
}

} // namespace keywords

// The AI service is co-owned, but the context is held by reference and must outlive the
// translator.
KeywordNotesTranslator::KeywordNotesTranslator(std::shared_ptr<AIService> ai, ModelContext& context, QObject* parent)
    : QObject(parent), m_ai(std::move(ai)), m_context(context)
{
}

KeywordNotesTranslator::~KeywordNotesTranslator() = default;

// Emits even when the text is unchanged. Callers update the running flag and the failures first,
// so this one signal announces them all.
void KeywordNotesTranslator::setStatus(const QString& status)
{
    m_status = status;
    emit stateChanged();
}

// False also comes back for a null or deleted app. True means the run came to its end, not that a
// note was written. The translator must be owned by a shared_ptr, because shared_from_this throws
// otherwise.
QCoro::Task<bool> KeywordNotesTranslator::translate(AppRecord* app, bool overwrite)
{
    if (m_translating || !app || app->isDeleted())
        co_return false;
    // The run keeps its translator (and so its AI service) alive while the screen that started it goes.
    const auto keepAlive = shared_from_this();
    // Nothing suspends between the check above and this line, so a second call on the main thread
    // cannot slip in.
    m_translating = true;
    m_failures.clear();
    setStatus(tr("Preparing…"));
    const QString model = AIService::defaultModelId(m_context);

    QList<Keyword*> candidates;
    for (Keyword* keyword : app->keywords()) {
        if (overwrite || text::isBlank(keyword->notes()))
            candidates.append(keyword);
    }
    if (candidates.isEmpty()) {
        // Cleared before the status is set, so observers woken by the signal already see the run
        // as over.
        m_translating = false;
        setStatus(tr("Nothing to translate — every keyword already has a note."));
        co_return true;
    }

    int written = 0;
    for (const keywords::CountryGroup& group : keywords::groupKeywordsByCountry(candidates)) {
        // Checked for each group because the app may have been deleted during the previous wait.
        // The closing status below is still set.
        if (app->isDeleted())
            break;
        const QString country = group.key.toUpper();
        setStatus(tr("Translating %1 from %2…").arg(text::countedNoun(group.keywords.size(), tr("term")), country));
        // Both lists run parallel to group.keywords, so index i means the same keyword in all
        // three. They are taken when the group's turn comes, and show after the wait whether its
        // term or note changed.
        QStringList terms;
        QStringList notesBefore;
        for (const Keyword* keyword : group.keywords) {
            terms.append(keyword->term());
            notesBefore.append(keyword->notes());
        }
        // A group of blank terms asks nothing, and the service's phase would still tell of an earlier group.
        if (promptbuilder::distinctGlossTerms(terms).isEmpty())
            continue;
        const QMap<QString, QString> glosses = co_await m_ai->translateKeywordsToEnglish(terms, group.key, model);
        // Failure is read from the service's phase, not from the returned map, so this has to come
        // straight after the await.
        if (const auto* error = std::get_if<AIService::Error>(&m_ai->phase())) {
            const QString failure = tr("%1 failed: %2").arg(country, error->text);
            diag::log(QStringLiteral("KeywordNotesTranslator"),
                      QStringLiteral("translating the keywords of %1 failed: %2").arg(country, error->text));
            // Kept in the list because the status set next is replaced by the following group's
            // progress or by the closing text.
            m_failures.append(failure);
            setStatus(failure);
            continue;
        }
        for (qsizetype i = 0; i < group.keywords.size(); ++i) {
            Keyword* keyword = group.keywords[i];
            // Deleted, moved or renamed while we waited, or its note typed into meanwhile (in the table or the
            // inspector): what the user wrote during the wait is theirs, even when overwriting was asked for.
            if (keyword->isDeleted() || keyword->app() != app || keyword->term() != terms[i])
                continue;
            if (keyword->notes() != notesBefore[i])
                continue;
            // Catches a note typed while an earlier country was awaited: it is already in
            // notesBefore, so the comparison above sees no change.
            if (!overwrite && !text::isBlank(keyword->notes()))
                continue;
            const QString wanted = terms[i].toLower();
            // Keys are compared in lower case, which a direct map lookup would not do: a gloss
            // returned under "foto" still serves the term "Foto". The first matching key ends the
            // search, and an empty gloss leaves the note as it was.
            for (auto entry = glosses.cbegin(); entry != glosses.cend(); ++entry) {
                if (entry.key().toLower() != wanted)
                    continue;
                if (!entry.value().isEmpty()) {
                    keyword->setNotes(entry.value());
                    ++written;
                }
                break;
            }
        }
        // Saving after each group means a later country's failure does not hold back notes already
        // written.
        m_context.saveLeavingFailure();
    }

    m_translating = false;
    // Chosen by the number of notes written alone. If one country succeeded and another failed,
    // this reports the success and the failure remains in failures().
    setStatus(written > 0 ? tr("Translated %1 to English.").arg(text::countedNoun(written, tr("keyword")))
                          : tr("No translations were returned. Try again or pick a different model in Settings."));
    co_return true;
}
