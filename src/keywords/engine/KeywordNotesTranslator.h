#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class AIService;
class AppRecord;
class Keyword;
class ModelContext;

namespace keywords {

// The keywords of one storefront, as the notes translation sends them: `key` is their country in lower case.
struct CountryGroup {
    QString key;
    QList<Keyword*> keywords;
};
// Groups by the lower-cased country, so "DE" and "de" share one group, in ascending order of the key; each
// group keeps the keywords' order.
QList<CountryGroup> groupKeywordsByCountry(const QList<Keyword*>& keywords);

// Whether any keyword of the app has a note with more than white space: the run then asks before writing.
bool hasAnyNote(const AppRecord& app);

} // namespace keywords

// Writes a short English meaning of each of one app's tracked keywords into its notes, one AI call per
// storefront country. One translator per app, kept beyond the screen that starts it, so a screen built again
// shows the run that is going on and its last outcome. One run at a time: a second start while one runs is
// refused. Main thread only.
//
// A run re-reads its keywords after every answer: it writes nothing into a keyword deleted or moved to another
// app meanwhile, nor into a note the user changed during the wait, whether it fills empty notes or overwrites.
class KeywordNotesTranslator : public QObject, public std::enable_shared_from_this<KeywordNotesTranslator> {
    Q_OBJECT
    Q_DISABLE_COPY(KeywordNotesTranslator)
public:
    KeywordNotesTranslator(std::shared_ptr<AIService> ai, ModelContext& context, QObject* parent = nullptr);
    ~KeywordNotesTranslator() override;

    bool isTranslating() const { return m_translating; }
    // The newest progress or outcome text; none before the first run.
    const std::optional<QString>& status() const { return m_status; }
    // The countries that failed in the newest run, each as "DE failed: <why>", in the order they were sent.
    const QStringList& failures() const { return m_failures; }

    // Translates the app's keywords (only those without a note unless `overwrite`). False when refused
    // because a run is going on.
    QCoro::Task<bool> translate(AppRecord* app, bool overwrite);

signals:
    // After any change of isTranslating(), status() or failures().
    void stateChanged();

private:
    void setStatus(const QString& status);

    std::shared_ptr<AIService> m_ai;
    ModelContext& m_context;
    bool m_translating = false;
    std::optional<QString> m_status;
    QStringList m_failures;
};
