#include "app/sidebar/AppListModel.h"

#include "app/sidebar/AppListQuery.h"
#include "app/sidebar/SidebarFilter.h"
#include "model/records/AppRecord.h"
#include "model/records/ListingField.h"
#include "model/records/Localization.h"
#include "platform/text/ShownText.h"
#include "platform/text/Text.h"
#include "sync/PushCheck.h"

namespace {

// The fields an app's row shows itself.
FieldSet rowFields()
{
    static const FieldSet fields = fieldsOf<AppRecord>({"name", "bundleId", "iconURL", "storefrontRaw"});
    return fields;
}

RecordListModel::Options appListOptions()
{
    RecordListModel::Options options;
    options.type = AppRecord::kType;
    options.lessThan = [collator = AppListQuery::nameCollator()](const Record& a, const Record& b) {
        return collator.compare(static_cast<const AppRecord&>(a).name(), static_cast<const AppRecord&>(b).name()) < 0;
    };
    // What a row shows, the primary locale, which decides the out-of-sync count, and the mark of a new version whose
    // creation's answer never came, which counts among the changes not confirmed.
    options.shownFields =
        rowFields() | fieldsOf<AppRecord>({"primaryLocale", "unconfirmedVersionAt", "versionSentString"});
    return options;
}

// What the counts read of a locale: its texts, their baselines, its code, its app, the mark of a push whose answer
// never came and that of a removal taken in part.
FieldSet countedLocaleFields()
{
    FieldSet fields = fieldsOf<Localization>({"locale", "app", "unconfirmedPushAt", "partlyRemovedAt"});
    for (ListingField field : listingfield::allCases())
        fields |= listingfield::textAndBaseline(field);
    return fields;
}

} // namespace

AppListModel::AppListModel(ModelContext& context, QObject* parent)
    : RecordListModel(context, appListOptions(), parent)
{
    followRelated(Localization::kType, countedLocaleFields(), [](const RecordChange& change) {
        return QList<Record*>{change.record->owner(), change.formerOwner};
    });
    // What a check of the app found out changes the help of its pill of locales not confirmed, and no record says so.
    connect(&PushCheckEvents::shared(), &PushCheckEvents::changed, this, [this](const QString& appAscId) {
        for (int row = 0; row < rowCount(); ++row) {
            AppRecord* app = appAt(row);
            if (app->ascId() != appAscId)
                continue;
            if (rowNeedsUpdate(*app, {}))
                emit dataChanged(index(row), index(row));
            return;
        }
    });
}

void AppListModel::setQuery(const QString& query)
{
    const QString needle = text::searchNeedle(query);
    if (needle == m_needle)
        return;
    m_needle = needle;
    setFilter([needle](const Record& app) { return sidebarfilter::matches(static_cast<const AppRecord&>(app), needle); });
}

AppRecord* AppListModel::appAt(int row) const
{
    return at<AppRecord>(row);
}

approw::PendingCounts AppListModel::counts(const AppRecord& app) const
{
    auto it = m_counts.constFind(&app);
    if (it == m_counts.constEnd())
        it = m_counts.insert(&app, approw::pendingCounts(app));
    return *it;
}

QVariant AppListModel::data(const QModelIndex& index, int role) const
{
    const AppRecord* app = index.isValid() ? appAt(index.row()) : nullptr;
    if (!app)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return text::shownName(app->name());
    default:
        return RecordListModel::data(index, role);
    }
}

bool AppListModel::rowNeedsUpdate(Record& record, FieldSet fields)
{
    const bool ownFields = fields.intersects(rowFields());
    const auto shown = m_counts.find(&record);
    // A row whose counts no view has asked for yet shows none: they are counted when it first is.
    if (shown == m_counts.end())
        return ownFields;
    const approw::PendingCounts now = approw::pendingCounts(static_cast<const AppRecord&>(record));
    const bool countsChanged = *shown != now;
    *shown = now;
    return countsChanged || ownFields;
}

void AppListModel::rowLeft(Record& record)
{
    m_counts.remove(&record);
}
