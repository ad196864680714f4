/*
 * Carries release notes from one source text to stored translations. prepare() fills in defaults,
 * translateAll() turns the source into m_results, and applyAll() or applyOne() hands texts to the
 * releases functions that store them. The source locale drives the rest, since the saved notes and
 * the target candidates are both read through it. State changes are announced with changed(),
 * after which a view can read the getters again. m_running keeps a second run from starting.
 */
#include "releases/WhatsNewDraft.h"

#include "ai/core/AIService.h"
#include "model/records/AppRecord.h"
#include "model/records/ListingText.h"
#include "model/records/Localization.h"
#include "platform/text/Text.h"
#include "releases/ReleasesRules.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// Puts the strings in the translation context WhatsNewTab. The tr() that Q_OBJECT gives
// WhatsNewDraft would look them up under that class's own name instead.
struct DraftText {
    Q_DECLARE_TR_FUNCTIONS(WhatsNewTab)
};

} // namespace

WhatsNewDraft::WhatsNewDraft(AppRecord& app, ModelContext& context, QObject* parent)
    : QObject(parent), m_app(app), m_context(context), m_sourceLocale(app.primaryLocale())
{
}

void WhatsNewDraft::prepare()
{
    // The primary locale may have been empty at construction, so it is read again. This comes
    // first because the notes and the candidates below depend on m_sourceLocale.
    if (m_sourceLocale.isEmpty())
        m_sourceLocale = m_app.primaryLocale();
    loadCurrentWhatsNew();
    if (m_selected.isEmpty()) {
        const QStringList candidates = targetCandidates();
        m_selected = QSet<QString>(candidates.begin(), candidates.end());
    }
    if (m_model.isEmpty())
        m_model = effectiveModel();
    emit changed();
}

QStringList WhatsNewDraft::allLocales() const
{
    QStringList codes;
    for (const Localization* loc : m_app.localizations())
        codes << loc->locale();
    text::sortByCodePoint(codes);
    return codes;
}

QStringList WhatsNewDraft::targetCandidates() const
{
    QStringList codes = allLocales();
    // Codes can repeat, so every match has to go: en, de, en with source en leaves only de.
    codes.removeAll(m_sourceLocale);
    return codes;
}

std::optional<QString> WhatsNewDraft::currentSourceWhatsNew() const
{
    for (const Localization* loc : m_app.localizations())
        if (loc->locale() == m_sourceLocale)
            return loc->whatsNew();
    return std::nullopt;
}

QString WhatsNewDraft::effectiveModel() const
{
    return AIService::effectiveModel(m_model, m_context);
}

void WhatsNewDraft::loadCurrentWhatsNew()
{
    // Typed text is the user's and stays; a stored note in which nothing reads is no note to start from.
    if (!text::isBlank(m_sourceText))
        return;
    m_sourceText = listingfield::sentText(ListingField::whatsNew, currentSourceWhatsNew().value_or(QString()));
}

void WhatsNewDraft::chooseSourceLocale(const QString& code)
{
    if (code == m_sourceLocale)
        return;
    // Stored before the two calls below, which read it. In the other order the new source would
    // end up among its own targets.
    m_sourceLocale = code;
    loadCurrentWhatsNew();
    const QStringList candidates = targetCandidates();
    m_selected = QSet<QString>(candidates.begin(), candidates.end());
    emit changed();
}

void WhatsNewDraft::setSourceText(const QString& text)
{
    if (text == m_sourceText)
        return;
    m_sourceText = text;
    emit changed();
}

// When this returns true nothing has changed yet; the caller asks the user and then calls
// replaceWithCurrent().
bool WhatsNewDraft::useCurrent()
{
    if (releases::useCurrent(m_sourceText, currentSourceWhatsNew()) == releases::UseCurrent::confirm)
        return true;
    replaceWithCurrent();
    return false;
}

void WhatsNewDraft::replaceWithCurrent()
{
    setSourceText(listingfield::sentText(ListingField::whatsNew, currentSourceWhatsNew().value_or(QString())));
}

void WhatsNewDraft::setTargetSelected(const QString& code, bool selected)
{
    if (selected == m_selected.contains(code))
        return;
    if (selected)
        m_selected.insert(code);
    else
        m_selected.remove(code);
    emit changed();
}

void WhatsNewDraft::selectAllTargets()
{
    const QStringList candidates = targetCandidates();
    m_selected = QSet<QString>(candidates.begin(), candidates.end());
    emit changed();
}

void WhatsNewDraft::clearTargets()
{
    m_selected.clear();
    emit changed();
}

void WhatsNewDraft::setModel(const QString& model)
{
    m_model = model;
    emit changed();
}

bool WhatsNewDraft::canTranslate() const
{
    return !m_running && !m_selected.isEmpty() && !text::isBlank(m_sourceText);
}

QString WhatsNewDraft::translateButtonText() const
{
    return m_running ? DraftText::tr("Translating…") : DraftText::tr("Translate to %1").arg(m_selected.size());
}

QCoro::Task<> WhatsNewDraft::translateAll()
{
    const std::shared_ptr<AIService> service = m_service;
    if (!service || m_running)
        co_return;
    m_error.reset();
    m_running = true;
    m_results.clear();
    // The run's inputs are taken now; edits during the run do not change it.
    QStringList targets(m_selected.begin(), m_selected.end());
    // A QSet has no fixed order. Sorting makes the run repeatable and gives the progress display
    // the same list the service receives.
    text::sortByCodePoint(targets);
    m_runTargets = targets;
    m_currentLocale.reset();
    const QString source = text::trimWhitespace(m_sourceText);
    const QString sourceLocale = m_sourceLocale;
    const QString model = effectiveModel();
    emit changed();

    const QPointer<WhatsNewDraft> self(this);
    QMap<QString, QString> translated;
    if (!text::isBlank(source)) {
        // The service announces each target as it asks for it, in the run's order.
        int asked = 0;
        // The captured locals live in the coroutine's frame, so they stay valid during the wait.
        // With `this` as context the connection ends if the draft is destroyed first. For targets
        // de and fr, the first Running phase shows de, the second fr, and a third would change
        // nothing.
        const QMetaObject::Connection follow = connect(service.get(), &AIService::phaseChanged, this, [&, this] {
            if (!std::holds_alternative<AIService::Running>(service->phase()))
                return;
            if (asked < targets.size()) {
                m_currentLocale = targets.at(asked++);
                emit changed();
            }
        });
        translated = co_await service->translateWhatsNew(sourceLocale, source, targets, &m_app, model);
        disconnect(follow);
    }
    // The draft may have been destroyed during the wait, so no member is touched before this
    // check; the disconnect above needs only the local handle.
    if (!self)
        co_return;
    if (const auto* failed = std::get_if<AIService::Error>(&service->phase()))
        m_error = failed->text;
    // Assigned after a failure too, so translations finished before it can still be applied.
    m_results = translated;
    m_running = false;
    m_currentLocale.reset();
    emit changed();
}

QString WhatsNewDraft::progressText() const
{
    const int total = int(m_selected.size());
    return releases::progressText(m_running, m_currentLocale,
                                  releases::progressPosition(m_runTargets, m_currentLocale, total), total);
}

void WhatsNewDraft::applyAll(const QDateTime& now)
{
    m_error.reset();
    QHash<QString, QString> results;
    for (auto it = m_results.cbegin(); it != m_results.cend(); ++it)
        results.insert(it.key(), it.value());
    const releases::ApplyOutcome outcome =
        releases::applyAll(m_context, m_app, m_sourceLocale, m_sourceText, results, now);
    // After a failed save neither m_applied nor the banner changes, so no locale is newly marked
    // as applied.
    if (outcome.saveError) {
        m_error = releases::applyAllSaveError(*outcome.saveError);
        emit changed();
        return;
    }
    for (const QString& code : outcome.applied)
        m_applied.insert(code);
    m_banner = releases::applyAllBanner(int(outcome.applied.size()));
    // Banner and error can stand together: with de and fr applied and ja missing, the banner is
    // made for 2 and the error from ja.
    if (!outcome.missing.isEmpty())
        m_error = releases::missingLocalesText(outcome.missing);
    emit changed();
}

// Passes on the caller's text without looking in m_results, so a translation edited in the view
// can be applied. On failure m_applied and the banner stay as they were.
void WhatsNewDraft::applyOne(const QString& code, const QString& text, const QDateTime& now)
{
    if (std::optional<QString> failure = releases::applyOne(m_context, m_app, code, text, now)) {
        m_error = std::move(failure);
        emit changed();
        return;
    }
    m_applied.insert(code);
    m_banner = releases::applyOneBanner(code);
    m_error.reset();
    emit changed();
}
