#pragma once

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>

class AppRecord;
class Keyword;
class KeywordScanService;
class ModelContext;
class WorkStop;

// Tracking the app's keywords in other storefronts: which countries the grid offers, which keywords seed a
// run and what a run will cost. Pure rules; the run itself is CountryScanRun.
namespace countryscan {

struct Country {
    const char* code;  // lower case, as the search API takes it
    const char* name;  // English; translated under the "CountryScan" context where shown
};
// The 41 storefronts of the grid, in its order.
const QList<Country>& countries();

struct Preset {
    const char* label;  // translated under the "CountryScan" context where shown
    QStringList codes;
};
// "English-speaking", "EU" and "APAC", in that order.
const QList<Preset>& presets();
// A group counts as picked when it has codes and all of them are picked.
bool presetSelected(const Preset& preset, const QSet<QString>& selection);

enum class Scope { favoritesOnly, allKeywords };
// Every keyword of the app (any country) in stored order, or only the favourites; not de-duplicated.
QList<Keyword*> seedKeywords(const AppRecord& app, Scope scope);
// The countries the app tracks keywords in, lower-cased, minus "us" and any that names no storefront.
QSet<QString> preselection(const AppRecord& app);
// "3 keywords × 2 countries = 6 scans · ~9s"; the estimate counts 1.5 s a scan, in minutes past 59 s.
QString summaryText(qsizetype seeds, qsizetype countries);
// The term and country, both lower-cased (full Unicode), so "Photo|DE" and "photo|de" meet.
QString cloneKey(const QString& term, const QString& country);
// The seeds' terms without exact repeats, in code-point order of their canonical forms (capitals first).
QStringList runTerms(const QList<Keyword*>& seeds);
// The picked codes in the same order.
QStringList runCountries(const QSet<QString>& selection);

} // namespace countryscan

// One run of a country scan: for each picked country in order, each term in order, the keyword tracking the term
// there (made when the app has none, found through its clone key otherwise) is scanned once by the app's scan
// service. The run lives on its own, kept alive by its task. Its Stop is taken only between pairs, the pair under
// way finishing and stored; its WorkStop (the sheet that started it cancelled or closed) ends it at once instead: the
// pair under way is abandoned and nothing is stored for it, a keyword made for it going again.
//
// - A pair whose scan would wait for another scan of the app (another screen's run, the daily scan) waits before
//   it is started, saying so through `waitingForApp`; a stop ends that wait at once, and the pair is not counted.
// - The keywords it found or made are held by identity and checked again after every wait: one deleted or moved
//   to another app meanwhile is made again, and an app deleted ends the run.
// - It ends `failed` when the service ends a pair in its error phase (the app cannot be looked up), keeping what
//   it made; single keyword failures are the service's to list and do not stop it. Every end saves the context;
//   a failed save is logged and left to the next save.
// Main thread only.
class CountryScanRun : public QObject, public std::enable_shared_from_this<CountryScanRun> {
    Q_OBJECT
    Q_DISABLE_COPY(CountryScanRun)
public:
    enum class State { running, finished, stopped, failed };
    struct Progress {
        qsizetype done = 0;
        qsizetype total = 0;
        QString current;  // "term · DE" while scanning, "done", "stopped", or empty before the first pair
        bool operator==(const Progress&) const = default;
    };

    CountryScanRun(AppRecord& app, ModelContext& context, std::shared_ptr<KeywordScanService> service,
                   QStringList terms, QStringList countries);
    ~CountryScanRun() override;

    // Starts a run and returns it; the run keeps itself alive until it ends.
    static std::shared_ptr<CountryScanRun> start(AppRecord& app, ModelContext& context,
                                                 std::shared_ptr<KeywordScanService> service, QStringList terms,
                                                 QStringList countries, std::shared_ptr<WorkStop> workStop = nullptr);

    // Ends the run before its next pair; the pair under way finishes and is stored.
    void stop();

    State state() const { return m_state; }
    bool isRunning() const { return m_state == State::running; }
    const Progress& progress() const { return m_progress; }
    const QString& errorMessage() const { return m_error; }
    // The next pair waits for another scan of the app to end.
    bool waitingForApp() const { return m_waiting; }

signals:
    void changed();
    // Something a waiting pair waits for may have happened (a scan of the app ended, a stop).
    void mayProceed();

private:
    QCoro::Task<> run();
    // `made`: set when the keyword was made for the pair just now.
    Keyword* keywordFor(const QString& term, const QString& country, bool& made);
    void finish(State state, const QString& current);
    void save();

    AppRecord* m_app;  // valid while the context is (records live as long as their context)
    QPointer<ModelContext> m_context;
    std::shared_ptr<KeywordScanService> m_service;
    QStringList m_terms;
    QStringList m_countries;
    QHash<QString, const Keyword*> m_index;  // by clone key; checked before every use
    State m_state = State::running;
    Progress m_progress;
    QString m_error;
    bool m_waiting = false;
    bool m_stopRequested = false;
    std::shared_ptr<WorkStop> m_workStop;
};
