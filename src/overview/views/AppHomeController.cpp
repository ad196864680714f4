#include "overview/views/AppHomeController.h"

#include "model/FieldSet.h"
#include "model/ModelContext.h"
#include "model/RecordWatch.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordRank.h"
#include "model/records/ListingField.h"
#include "model/records/Localization.h"
#include "model/StoreError.h"
#include "platform/system/Log.h"
#include "sync/PushCheck.h"

#include <QTimer>

namespace {

FieldSet localeFields()
{
    FieldSet fields = fieldsOf<Localization>({"app", "locale"});
    for (ListingField field : listingfield::allCases())
        fields |= listingfield::textAndBaseline(field);
    return fields;
}

} // namespace

AppHomeController::AppHomeController(AppRecord& app, ModelContext& context, Clock clock, QObject* parent)
    : QObject(parent)
    , m_app(app)
    , m_context(context)
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
{
}

AppHomeController::~AppHomeController() = default;

void AppHomeController::start()
{
    if (m_started)
        return;
    m_started = true;
    auto* appWatch = new RecordWatch(m_app, fieldsOf<AppRecord>({"ascId", "primaryLocale", "appBrief"}), this);
    auto* localeWatch = new RecordWatch(m_app, Localization::kType, localeFields(), this);
    auto* keywordWatch = new RecordWatch(m_app, Keyword::kType, fieldsOf<Keyword>({"app"}), this);
    // Any app's event may be this app's: only the appAscId field and the rows coming and going matter.
    auto* eventWatch = new RecordWatch(m_context, ActivityEvent::kType, fieldsOf<ActivityEvent>({"appAscId"}), this);
    for (RecordWatch* watch : {localeWatch, keywordWatch})
        connect(watch, &RecordWatch::changed, this, &AppHomeController::keyMayHaveMoved);
    // The events are counted by the app's id, which may itself change.
    for (RecordWatch* watch : {appWatch, eventWatch}) {
        connect(watch, &RecordWatch::changed, this, [this] {
            recountEvents();
            keyMayHaveMoved();
        });
    }

    // A scan changes no part of the key, but the next recompute must not read a history kept from before it.
    auto* scanWatch = new RecordWatch(m_context, KeywordRank::kType, fieldsOf<KeywordRank>({"scannedAt", "position"}),
                                      this);
    connect(scanWatch, &RecordWatch::changed, this, [this](const QList<RecordChange>& changes) {
        for (const RecordChange& change : changes) {
            if (change.isDeleted()) {
                m_histories.clear();
                return;
            }
            m_histories.forget(static_cast<const KeywordRank*>(change.record)->keyword());
            if (change.formerOwner)
                m_histories.forget(static_cast<const Keyword*>(change.formerOwner));
        }
    });

    // What a check of the app found out changes the tile of its locales not confirmed, and no record says so.
    connect(&PushCheckEvents::shared(), &PushCheckEvents::changed, this, [this](const QString& appAscId) {
        if (!m_app.isDeleted() && m_app.ascId() == appAscId)
            scheduleRecompute();
    });

    recountEvents();
    m_key = overviewfigures::changeKey(m_app, m_eventCount);
    scheduleRecompute();
}

void AppHomeController::recountEvents()
{
    if (m_app.isDeleted())
        return;
    try {
        m_eventCount = overviewfigures::eventCount(m_context, m_app.ascId());
    } catch (const StoreError& e) {
        // The figures stay as they were; the log's own screen reports the store's trouble.
        diag::log(QStringLiteral("Overview"), QStringLiteral("counting events failed: %1").arg(e.description()));
    }
}

void AppHomeController::keyMayHaveMoved()
{
    if (m_app.isDeleted())
        return;
    const OverviewKey key = overviewfigures::changeKey(m_app, m_eventCount);
    if (key == m_key)
        return;
    m_key = key;
    scheduleRecompute();
}

void AppHomeController::scheduleRecompute()
{
    if (m_recomputeQueued)
        return;
    m_recomputeQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_recomputeQueued = false;
        recompute();
    });
}

void AppHomeController::recompute()
{
    if (m_app.isDeleted())
        return;
    try {
        FeedInputs inputs;
        m_derived = overviewfigures::compute(m_context, m_app, m_clock(), inputs, m_histories);
    } catch (const StoreError& e) {
        diag::log(QStringLiteral("Overview"), QStringLiteral("working out the figures failed: %1").arg(e.description()));
        return;
    }
    ++m_recomputes;
    emit derivedChanged();
}
