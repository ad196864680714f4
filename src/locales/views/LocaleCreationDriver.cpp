/*
 * Puts two store-specific locale creation holders behind one driver interface. Texts come in as
 * plain lists and are turned into the store's typed drafts before they reach the holder's service;
 * the service's phase goes back out as one addlocale::Phase with the drafts as lists again.
 * Position alone links a text to its field, so textsOf() and draftOf() must keep the same order
 * for each store.
 */
#include "locales/views/LocaleCreationDriver.h"

#include "nav/holders/LocaleCreationHolder.h"
#include "nav/holders/PlayLocaleCreationHolder.h"

namespace {

// How each store's draft reads as the sheet's texts, in the order of its profile's fields.
addlocale::Texts textsOf(const ListingDraft& d)
{
    return {d.title, d.subtitle, d.keywords, d.promoText, d.description, d.whatsNew};
}
addlocale::Texts textsOf(const PlayListingDraft& d)
{
    return {d.title, d.shortDescription, d.fullDescription, d.videoUrl};
}
// Has no general body: a draft type without its own specialization fails to build.
template <typename Draft>
Draft draftOf(const addlocale::Texts& t);
template <>
ListingDraft draftOf(const addlocale::Texts& t)
{
    ListingDraft d;
    // value() yields an empty string past the end of the list, so four texts leave description and
    // whatsNew empty instead of failing.
    d.title = t.value(0);
    d.subtitle = t.value(1);
    d.keywords = t.value(2);
    d.promoText = t.value(3);
    d.description = t.value(4);
    d.whatsNew = t.value(5);
    return d;
}
template <>
PlayListingDraft draftOf(const addlocale::Texts& t)
{
    // Filled by position, so this also relies on the order in which PlayListingDraft declares its
    // members.
    return {t.value(0), t.value(1), t.value(2), t.value(3)};
}

template <typename Draft>
QMap<QString, Draft> draftsOf(const addlocale::Drafts& drafts)
{
    QMap<QString, Draft> typed;
    for (auto it = drafts.cbegin(); it != drafts.cend(); ++it)
        typed.insert(it.key(), draftOf<Draft>(it.value()));
    return typed;
}

// Flattens the variant into a kind plus the fields that kind uses; the rest keep their defaults.
// An alternative not tested for comes out as idle.
template <typename Draft>
addlocale::Phase neutral(const localecreation::Phase<Draft>& phase)
{
    using namespace localecreation;
    using Kind = addlocale::Phase::Kind;
    addlocale::Phase out;
    if (const auto* t = std::get_if<Translating>(&phase)) {
        out.kind = Kind::translating;
        out.locale = t->locale;
    } else if (const auto* r = std::get_if<ReadyForReview<Draft>>(&phase)) {
        out.kind = Kind::readyForReview;
        // With a draft for de-DE and errors for de-DE and fr-FR, the first error lands in errors
        // and the second in notKnown.
        for (auto it = r->drafts.cbegin(); it != r->drafts.cend(); ++it)
            out.drafts.insert(it.key(), textsOf(it.value()));
        // A failure without a draft is a creation whose answer never came (LocaleCreationPhase.h).
        for (auto it = r->errors.cbegin(); it != r->errors.cend(); ++it)
            (r->drafts.contains(it.key()) ? out.errors : out.notKnown).insert(it.key(), it.value());
    } else if (const auto* c = std::get_if<Creating>(&phase)) {
        out.kind = Kind::creating;
        out.locale = c->locale;
    } else if (const auto* d = std::get_if<Done>(&phase)) {
        out.kind = Kind::done;
        out.count = d->count;
    } else if (const auto* e = std::get_if<Error>(&phase)) {
        out.kind = Kind::error;
        out.message = e->message;
    } else {
        out.kind = Kind::idle;
    }
    return out;
}

// Holder and Draft must belong together, as the holder's service takes and returns that draft
// type.
template <typename Holder, typename Draft>
class DriverFor final : public LocaleCreationDriver {
public:
    explicit DriverFor(QObject* parent) : m_holder(new Holder(parent)) {}

    PublishedHolderBase* holder() const override { return m_holder; }
    bool hasService() const override { return m_holder->hasService(); }
    void ensureService(ModelContext& context) override { m_holder->ensureService(context); }
    addlocale::Phase phase() const override
    {
        // Before ensureService() has made a service, a default phase is reported.
        return m_holder->hasService() ? neutral<Draft>(m_holder->service()->phase()) : addlocale::Phase{};
    }

    QCoro::Task<> translate(QStringList targets, AppRecord* app, std::optional<QString> source,
                            QString model) override
    {
        // The shared pointer lives in the coroutine, so the service survives the wait even if the
        // holder lets go of it. Without a service the task ends having done nothing.
        const auto service = m_holder->sharedService();
        if (service)
            co_await service->translate(std::move(targets), app, std::move(source), std::move(model));
    }
    QCoro::Task<> retranslate(QStringList targets, addlocale::Drafts drafts, addlocale::Errors errors,
                              AppRecord* app, QString source, QString model) override
    {
        const auto service = m_holder->sharedService();
        if (service)
            co_await service->retranslate(std::move(targets), draftsOf<Draft>(drafts), std::move(errors), app,
                                          std::move(source), std::move(model));
    }
    QCoro::Task<> create(addlocale::Drafts drafts, AppRecord* app, std::shared_ptr<WorkStop> stop) override
    {
        const auto service = m_holder->sharedService();
        if (service)
            co_await service->create(draftsOf<Draft>(drafts), app, std::move(stop));
    }
    void cancelDrafting() override
    {
        if (m_holder->hasService())
            m_holder->service()->cancelDrafting();
    }

private:
    Holder* m_holder;  // owned by the parent
};

} // namespace

// The caller owns the driver, but the holder belongs to the parent, which must therefore outlive
// the driver.
std::unique_ptr<LocaleCreationDriver> LocaleCreationDriver::make(addlocale::Store store, QObject* parent)
{
    if (store == addlocale::Store::googlePlay)
        return std::make_unique<DriverFor<PlayLocaleCreationHolder, PlayListingDraft>>(parent);
    return std::make_unique<DriverFor<LocaleCreationHolder, ListingDraft>>(parent);
}
