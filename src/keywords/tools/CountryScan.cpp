/*
 * Prepares and carries out a scan of many terms in many countries. The free functions choose seeds
 * and countries, describe the size of the run and turn the choices into sorted lists;
 * CountryScanRun then works through the combinations one at a time as a coroutine. For a pair it
 * waits until the app is free, finds or creates the keyword, scans it through the shared service
 * and moves its progress on. The exits of the run go through finish(), which saves, sets the final
 * state and emits changed().
 */
#include "keywords/tools/CountryScan.h"

#include "clients/itunes/StorefrontCountry.h"
#include "keywords/engine/AppScanSlots.h"
#include "keywords/engine/KeywordScanService.h"
#include "keywords/suggestions/SuggestionRules.h"
#include "model/ModelContext.h"
#include "model/StoreError.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "platform/http/Cancel.h"
#include "platform/system/Log.h"
#include "platform/system/WorkStop.h"
#include "platform/text/Text.h"

#include <QPointer>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <cmath>

namespace countryscan {

// The list is built at the first call and lives until the program ends, so a reference to it can
// be kept. The names are only marked for translation here; whoever shows one has to translate it
// in the "CountryScan" context. The codes are lower case, like those in the presets and from
// preselection(), because they are matched exactly.
const QList<Country>& countries()
{
    static const QList<Country> list{
        {"us", QT_TRANSLATE_NOOP("CountryScan", "United States")}, {"gb", QT_TRANSLATE_NOOP("CountryScan", "United Kingdom")},
        {"ca", QT_TRANSLATE_NOOP("CountryScan", "Canada")},        {"au", QT_TRANSLATE_NOOP("CountryScan", "Australia")},
        {"ie", QT_TRANSLATE_NOOP("CountryScan", "Ireland")},       {"nz", QT_TRANSLATE_NOOP("CountryScan", "New Zealand")},
        {"de", QT_TRANSLATE_NOOP("CountryScan", "Germany")},       {"fr", QT_TRANSLATE_NOOP("CountryScan", "France")},
        {"es", QT_TRANSLATE_NOOP("CountryScan", "Spain")},         {"it", QT_TRANSLATE_NOOP("CountryScan", "Italy")},
        {"nl", QT_TRANSLATE_NOOP("CountryScan", "Netherlands")},   {"be", QT_TRANSLATE_NOOP("CountryScan", "Belgium")},
        {"se", QT_TRANSLATE_NOOP("CountryScan", "Sweden")},        {"no", QT_TRANSLATE_NOOP("CountryScan", "Norway")},
        {"dk", QT_TRANSLATE_NOOP("CountryScan", "Denmark")},       {"fi", QT_TRANSLATE_NOOP("CountryScan", "Finland")},
        {"pl", QT_TRANSLATE_NOOP("CountryScan", "Poland")},        {"pt", QT_TRANSLATE_NOOP("CountryScan", "Portugal")},
        {"ch", QT_TRANSLATE_NOOP("CountryScan", "Switzerland")},   {"at", QT_TRANSLATE_NOOP("CountryScan", "Austria")},
        {"br", QT_TRANSLATE_NOOP("CountryScan", "Brazil")},        {"mx", QT_TRANSLATE_NOOP("CountryScan", "Mexico")},
        {"ar", QT_TRANSLATE_NOOP("CountryScan", "Argentina")},     {"cl", QT_TRANSLATE_NOOP("CountryScan", "Chile")},
        {"jp", QT_TRANSLATE_NOOP("CountryScan", "Japan")},         {"kr", QT_TRANSLATE_NOOP("CountryScan", "South Korea")},
        {"cn", QT_TRANSLATE_NOOP("CountryScan", "China")},         {"hk", QT_TRANSLATE_NOOP("CountryScan", "Hong Kong")},
        {"tw", QT_TRANSLATE_NOOP("CountryScan", "Taiwan")},        {"sg", QT_TRANSLATE_NOOP("CountryScan", "Singapore")},
        {"in", QT_TRANSLATE_NOOP("CountryScan", "India")},         {"id", QT_TRANSLATE_NOOP("CountryScan", "Indonesia")},
        {"th", QT_TRANSLATE_NOOP("CountryScan", "Thailand")},      {"vn", QT_TRANSLATE_NOOP("CountryScan", "Vietnam")},
        {"ph", QT_TRANSLATE_NOOP("CountryScan", "Philippines")},   {"ru", QT_TRANSLATE_NOOP("CountryScan", "Russia")},
        {"tr", QT_TRANSLATE_NOOP("CountryScan", "Turkey")},        {"sa", QT_TRANSLATE_NOOP("CountryScan", "Saudi Arabia")},
        {"ae", QT_TRANSLATE_NOOP("CountryScan", "UAE")},           {"il", QT_TRANSLATE_NOOP("CountryScan", "Israel")},
        {"za", QT_TRANSLATE_NOOP("CountryScan", "South Africa")},
    };
    return list;
}

// Each code used here also appears in countries(), and a new one belongs in both lists. The
// reverse does not hold: Brazil and Turkey, for instance, are in no preset.
const QList<Preset>& presets()
{
    static const QList<Preset> list{
        {QT_TRANSLATE_NOOP("CountryScan", "English-speaking"), {"us", "gb", "ca", "au", "ie", "nz"}},
        {QT_TRANSLATE_NOOP("CountryScan", "EU"),
         {"de", "fr", "es", "it", "nl", "be", "se", "no", "dk", "fi", "pl", "pt", "ch", "at"}},
        {QT_TRANSLATE_NOOP("CountryScan", "APAC"), {"jp", "kr", "cn", "hk", "tw", "sg", "in", "id", "th", "vn", "ph"}},
    };
    return list;
}

// True when every code of the preset is selected, whatever else is selected too. The test for an
// empty preset is needed because all_of returns true for an empty range.
bool presetSelected(const Preset& preset, const QSet<QString>& selection)
{
    return !preset.codes.isEmpty()
           && std::all_of(preset.codes.cbegin(), preset.codes.cend(),
                          [&selection](const QString& code) { return selection.contains(code); });
}

// The pointers are borrowed from the app and follow its keyword order. A term tracked in several
// countries can appear once for each of its keywords; runTerms() turns the keywords into terms.
QList<Keyword*> seedKeywords(const AppRecord& app, Scope scope)
{
    QList<Keyword*> seeds;
    for (Keyword* keyword : app.keywords()) {
        if (scope == Scope::allKeywords || keyword->isFavorite())
            seeds.append(keyword);
    }
    return seeds;
}

// Collects the countries of the app's keywords in lower case, so "DE" and "de" give one entry.
// "us" is taken out at the end, however many keywords use it.
QSet<QString> preselection(const AppRecord& app)
{
    QSet<QString> codes;
    for (const Keyword* keyword : app.keywords()) {
        // A country in which nothing reads names no storefront to clone into or scan in.
        if (!keywords::storefrontCode(keyword->country()).isEmpty())
            codes.insert(keyword->country().toLower());
    }
    codes.remove(QStringLiteral("us"));
    return codes;
}

// Gives the size of a run and a rough time at 1.5 seconds a scan. 4 keywords in 5 countries are 20
// scans and "~30s"; 41 scans come to 62 seconds and read "~2 min".
QString summaryText(qsizetype seeds, qsizetype countries)
{
    const qsizetype scans = seeds * countries;
    const QString keywordsPart = seeds == 1 ? QCoreApplication::translate("CountryScan", "%1 keyword").arg(seeds)
                                            : QCoreApplication::translate("CountryScan", "%1 keywords").arg(seeds);
    const QString countriesPart = countries == 1
                                      ? QCoreApplication::translate("CountryScan", "%1 country").arg(countries)
                                      : QCoreApplication::translate("CountryScan", "%1 countries").arg(countries);
    const QString scansPart = scans == 1 ? QCoreApplication::translate("CountryScan", "%1 scan").arg(scans)
                                         : QCoreApplication::translate("CountryScan", "%1 scans").arg(scans);
    QString line = QCoreApplication::translate("CountryScan", "%1 × %2 = %3").arg(keywordsPart, countriesPart, scansPart);
    // With no keyword or no country there is nothing to estimate, and the line ends after "0
    // scans".
    if (scans < 1)
        return line;
    // Whole seconds rounded up; past 59 s whole minutes, rounded up as well.
    const qint64 seconds = (scans * 3 + 1) / 2;
    const QString estimate = seconds > 59
                                 ? QCoreApplication::translate("CountryScan", "~%1 min").arg((seconds + 59) / 60)
                                 : QCoreApplication::translate("CountryScan", "~%1s").arg(seconds);
    return QCoreApplication::translate("CountryScan", "%1 · %2").arg(line, estimate);
}

// Keywords with the same key count as one for a run: "Photo" in "US" and "photo" in "us" both give
// "photo|us". keywordFor() relies on this to reuse a tracked keyword instead of making a second
// one.
QString cloneKey(const QString& term, const QString& country)
{
    return term.toLower() + u'|' + country.toLower();
}

namespace {

// The default string order: code points of the canonical forms.
void sortCanonically(QStringList& list)
{
    // Normalizing both sides makes an accented letter compare alike whether it is stored as one
    // code point or as letter plus accent; the stable sort leaves such equals in their incoming
    // order.
    std::stable_sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
        return text::codePointLess(a.normalized(QString::NormalizationForm_C), b.normalized(QString::NormalizationForm_C));
    });
}

} // namespace

// Fixes the order in which the run takes the terms within a country.
QStringList runTerms(const QList<Keyword*>& seeds)
{
    QStringList terms = suggestions::seedTerms(seeds);
    sortCanonically(terms);
    return terms;
}

QStringList runCountries(const QSet<QString>& selection)
{
    // A QSet has no dependable order, so without the sort the same selection could be scanned in a
    // different order each time.
    QStringList codes(selection.cbegin(), selection.cend());
    sortCanonically(codes);
    return codes;
}

} // namespace countryscan

namespace {

const QString kCountryScanComponent = QStringLiteral("CountryScanRun");

// Out of the coroutine: g++ 12 cannot build QStringLiteral's static data inside one.
QString pairFormat() { return QStringLiteral("%1 · %2"); }
QString stoppedWord() { return QStringLiteral("stopped"); }
QString doneWord() { return QStringLiteral("done"); }

} // namespace

CountryScanRun::CountryScanRun(AppRecord& app, ModelContext& context, std::shared_ptr<KeywordScanService> service,
                               QStringList terms, QStringList countries)
    : m_app(&app)
    , m_context(&context)
    , m_service(std::move(service))
    , m_terms(std::move(terms))
    , m_countries(std::move(countries))
{
    // Counts from the members, because the parameters have been moved from by now. 3 terms in 4
    // countries make 12 pairs.
    m_progress.total = m_terms.size() * m_countries.size();
    // A pair waiting for the app wakes when any scan of it ends, or when the context goes (and the app with it).
    connect(&AppScanSlots::instance(), &AppScanSlots::released, this, &CountryScanRun::mayProceed);
    // The sources are all forwarded to mayProceed, so run() has a single signal to await, which
    // stop() can emit as well.
    connect(m_service.get(), &KeywordScanService::turnFreed, this, &CountryScanRun::mayProceed);
    connect(&context, &QObject::destroyed, this, &CountryScanRun::mayProceed);
}

CountryScanRun::~CountryScanRun() = default;

// Creates the run and sets it going. A QCoro task runs at once up to its first wait, so the first
// changed() is emitted before the caller holds the run; a caller has to read the progress and
// state after this returns. With no pairs the run has already finished by then.
std::shared_ptr<CountryScanRun> CountryScanRun::start(AppRecord& app, ModelContext& context,
                                                      std::shared_ptr<KeywordScanService> service, QStringList terms,
                                                      QStringList countries, std::shared_ptr<WorkStop> workStop)
{
    auto run = std::make_shared<CountryScanRun>(app, context, std::move(service), std::move(terms),
                                                std::move(countries));
    // The handler holds a plain pointer: a shared one stored in the connection could keep the run
    // alive as long as the WorkStop. Naming the run as receiver ends the connection when the run
    // is destroyed.
    if (workStop) {
        // A pair that waits its turn wakes to end.
        connect(workStop.get(), &WorkStop::changed, run.get(), [raw = run.get()] {
            if (raw->m_workStop && raw->m_workStop->isStopped())
                raw->stop();
        });
        run->m_workStop = std::move(workStop);
    }
    // The shared pointer is a parameter, so it lives in the coroutine's frame and keeps the run
    // alive until run() returns, even if the caller drops its own. A capture would not do, as the
    // lambda object is gone at the end of this statement.
    [](std::shared_ptr<CountryScanRun> self) -> QCoro::Task<> { co_await self->run(); }(run);
    return run;
}

// Raises the flag and wakes a waiting pair; it does not interrupt a scan under way. run() sees the
// flag before the next pair, so by this flag alone a stop during the last pair still ends as
// finished. A second call, or one after the end, does nothing.
void CountryScanRun::stop()
{
    if (m_state != State::running || m_stopRequested)
        return;
    m_stopRequested = true;
    emit mayProceed();
}

// Looks in the index first, then through the app's keywords, and makes a keyword only if neither
// has the pair. made tells run() whether the keyword may be removed again after a cancel.
Keyword* CountryScanRun::keywordFor(const QString& term, const QString& country, bool& made)
{
    made = false;
    const QString key = countryscan::cloneKey(term, country);
    // A keyword of the index may have been deleted or moved since it was indexed: it is taken only as it is now.
    if (Keyword* found = const_cast<Keyword*>(m_index.value(key));
        found && !found->isDeleted() && found->app() == m_app && countryscan::cloneKey(found->term(), found->country()) == key)
        return found;
    // The entry is missing or out of date, so the app is read again; this also finds a keyword
    // that was added to it while the run was waiting.
    m_index.remove(key);
    for (Keyword* keyword : m_app->keywords()) {
        if (countryscan::cloneKey(keyword->term(), keyword->country()) == key)
            m_index.insert(key, keyword);  // a later one with the same key replaces an earlier one
    }
    if (Keyword* found = const_cast<Keyword*>(m_index.value(key)))
        return found;
    auto* clone = m_context->insert(std::make_unique<Keyword>(term, country, QStringList(), QString(), false,
                                                              QDateTime::currentDateTimeUtc()));
    // Ties the new keyword to the app; the index check above accepts only a keyword whose app() is
    // this one.
    clone->setApp(m_app);
    m_index.insert(key, clone);
    made = true;
    return clone;
}

// Takes the countries one after the other and the terms within each: terms a, b and countries de,
// fr give a · DE, b · DE, a · FR, b · FR. The app or the context can go during a wait, so alive()
// is asked again afterwards.
QCoro::Task<> CountryScanRun::run()
{
    // The context is tested first: the app goes with it, and m_app must not be read after that.
    const auto alive = [this] { return m_context && !m_app->isDeleted(); };
    // The index of every keyword the app tracks, built once; each pair checks its entry again before use.
    for (Keyword* keyword : m_app->keywords())
        m_index.insert(countryscan::cloneKey(keyword->term(), keyword->country()), keyword);
    emit changed();
    const qsizetype total = m_progress.total;
    // Counts the completed pairs, and so is also the zero-based position of the pair under way.
    qsizetype i = 0;
    for (const QString& country : std::as_const(m_countries)) {
        for (const QString& term : std::as_const(m_terms)) {
            // Another scan of the app holds it (or this service has runs queued): the pair waits, not started.
            while (!m_stopRequested && alive()
                   && (m_service->isRunning() || AppScanSlots::instance().isBusy(m_app))) {
                // Logged and announced once per wait, though the loop may go round several times
                // before the app is free.
                if (!m_waiting) {
                    diag::log(kCountryScanComponent, QString::fromLatin1("a pair waits for another scan of app %1").arg(m_app->ascId()));
                    m_waiting = true;
                    m_progress.current = pairFormat().arg(term, country.toUpper());
                    emit changed();
                }
                // A wake-up only leads back to the loop's condition, as another scan may have
                // taken the app in the meantime.
                co_await qCoro(this, &CountryScanRun::mayProceed);
            }
            m_waiting = false;
            if (!alive()) {
                finish(State::stopped, stoppedWord());
                co_return;
            }
            if (m_stopRequested) {
                // done still holds the count from the start of the last pair, so it is brought up
                // to date: a stop during the third pair arrives here with done at 2 and i at 3.
                m_progress.done = i;
                finish(State::stopped, stoppedWord());
                co_return;
            }
            bool made = false;
            Keyword* keyword = keywordFor(term, country, made);
            // Both values are filled in by one arg() call, so a "%2" inside a term is left as it
            // is.
            m_progress = {i, total, pairFormat().arg(term, country.toUpper())};
            emit changed();
            QList<Keyword*> pair;
            pair.append(keyword);
            // Named, not a temporary in the co_await: g++ 12 has destroyed such a temporary twice.
            const http::Cancel cancel = m_workStop ? m_workStop->token() : nullptr;
            const bool ended = co_await m_service->scan(std::move(pair), m_app, cancel);
            // Tested before the phase, so a cancelled scan ends the run as stopped and not as
            // failed.
            if (ended && m_workStop && m_workStop->isStopped()) {
                // Cancelled: the pair under way leaves nothing behind, the keyword made for it included.
                if (made && alive() && !keyword->isDeleted() && keyword->ranks().isEmpty()) {
                    m_index.remove(countryscan::cloneKey(term, country));
                    m_context->remove(keyword);
                }
                // The interrupted pair is not counted, as i has not moved on.
                m_progress.done = i;
                finish(State::stopped, stoppedWord());
                co_return;
            }
            if (!ended || !alive()) {
                // The service or the app went while the pair was out: nothing more can be scanned.
                finish(State::stopped, stoppedWord());
                co_return;
            }
            // One failing pair ends the whole run; the remaining ones are not tried.
            if (const auto* error = std::get_if<KeywordScanPhase::Error>(&m_service->phase())) {
                m_error = error->text;
                diag::log(kCountryScanComponent, QString::fromLatin1("the run ended at pair %1 of %2: %3")
                                          .arg(QString::number(i + 1), QString::number(total), error->text));
                finish(State::failed, m_progress.current);
                co_return;
            }
            ++i;
        }
    }
    // Also reached at once when there are no terms or no countries, with 0 of 0 done.
    m_progress.done = total;
    finish(State::finished, doneWord());
}

// Saves and sets the final state before emitting changed(), so listeners see the run as ended. A
// failed run keeps its progress, still naming the pair where it ended; otherwise the word passed
// in takes that place.
void CountryScanRun::finish(State state, const QString& current)
{
    save();
    if (state != State::failed)
        m_progress = {state == State::finished ? m_progress.total : m_progress.done, m_progress.total, current};
    m_waiting = false;
    m_state = state;
    emit changed();
}

// The run calls this once, from finish(). A store error is logged and leaves the run's state
// alone, so a run can end as finished although its save failed.
void CountryScanRun::save()
{
    if (!m_context)
        return;
    try {
        m_context->save();
    } catch (const StoreError& e) {
        // What the run made stays in the context and goes with the next save that succeeds.
        diag::log(kCountryScanComponent, QStringLiteral("saving the country scan failed: %1").arg(e.description()));
    }
}
