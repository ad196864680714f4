/*
 * Keeps one app's stored fields and the records that belong to it, and interprets its App Store
 * version state. A child's type decides which of three lists attachChild and detachChild change;
 * ownedRecords joins those lists into one, and localization searches the locales. The version
 * state is plain text that two separate tables read: isEditableState looks it up in a fixed set,
 * versionStateLabel in a list of labels. A new state therefore has to be considered in both, or
 * the shown text and the editing rule drift apart.
 */
#include "model/records/AppRecord.h"

#include "model/FieldVisitor.h"
#include "model/records/GlossaryTerm.h"
#include "model/records/Keyword.h"
#include "model/records/Localization.h"

#include <QSet>

namespace {

struct StateLabel {
    const char* state;
    const char* label;
};

// Matched in this order. The middle dot is U+00B7 with a space on each side.
const StateLabel kStateLabels[] = {
    {"PREPARE_FOR_SUBMISSION", "Editable draft"},
    {"DEVELOPER_REJECTED", "You rejected \u00B7 editable"},
    {"REJECTED", "Rejected by Apple \u00B7 editable"},
    {"METADATA_REJECTED", "Metadata rejected \u00B7 editable"},
    {"WAITING_FOR_EXPORT_COMPLIANCE", "Waiting on export compliance \u00B7 editable"},
    {"INVALID_BINARY", "Invalid binary \u00B7 editable"},
    {"DEVELOPER_REMOVED_FROM_SALE", "Removed from sale \u00B7 editable"},
    {"WAITING_FOR_REVIEW", "Waiting for review"},
    {"IN_REVIEW", "In review"},
    {"PENDING_DEVELOPER_RELEASE", "Approved \u00B7 waiting on you to release"},
    {"PROCESSING_FOR_APP_STORE", "Processing for the App Store"},
    {"PENDING_APPLE_RELEASE", "Approved \u00B7 Apple will release"},
    {"READY_FOR_SALE", "Live on the App Store"},
    {"REPLACED_WITH_NEW_VERSION", "Replaced by a newer version"},
    {"REMOVED_FROM_SALE", "Removed from sale"},
    {"ACCEPTED", "Accepted"},
};

// The states here are the ones whose label above reads as editable, so the two lists have to
// change together. The set is built once, on the first call, and shared by reference afterwards.
// The lookup is exact and case-sensitive.
const QSet<QString>& editableStates()
{
    static const QSet<QString> states{
        QStringLiteral("PREPARE_FOR_SUBMISSION"),        QStringLiteral("DEVELOPER_REJECTED"),
        QStringLiteral("REJECTED"),                      QStringLiteral("METADATA_REJECTED"),
        QStringLiteral("WAITING_FOR_EXPORT_COMPLIANCE"), QStringLiteral("INVALID_BINARY"),
        QStringLiteral("DEVELOPER_REMOVED_FROM_SALE"),
    };
    return states;
}

// "READY_FOR_REVIEW" reads "Ready For Review"; empty segments between underscores are dropped.
QString words(const QString& state)
{
    // Lowering the whole text first leaves only the first letter of each segment to raise.
    // Skipping empty parts also guarantees that at(0) below has a character to read; a text of
    // underscores alone gives an empty string.
    QStringList segments = state.toLower().split(u'_', Qt::SkipEmptyParts);
    for (QString& segment : segments) {
        // A character outside the basic plane takes two UTF-16 units, so both are raised together;
        // cutting after one would split the pair.
        const qsizetype first = segment.at(0).isHighSurrogate() && segment.size() > 1 ? 2 : 1;
        segment = segment.left(first).toUpper() + segment.mid(first);
    }
    return segments.join(u' ');
}

// The cast gives removeOne a pointer of the list's own type and is valid only because detachChild
// has checked the child's type. The order of the remaining records stays, and a child that is not
// in the list changes nothing.
template <typename T>
void removeFrom(QList<T*>& list, Record* child)
{
    list.removeOne(static_cast<T*>(child));
}

} // namespace

// The storefront is kept as its raw text, not as the enum. Members without a parameter, such as
// the version fields, start with their defaults from the class, so a new app has no version state
// and counts as editable.
AppRecord::AppRecord(const QString& ascId, const QString& bundleId, const QString& name, const QString& primaryLocale,
                     const std::optional<QString>& iconURL, std::optional<qint64> itunesTrackId, Storefront store,
                     const std::optional<QString>& packageName, const QDateTime& addedAt)
    : m_ascId(ascId)
    , m_bundleId(bundleId)
    , m_name(name)
    , m_primaryLocale(primaryLocale)
    , m_iconURL(iconURL)
    , m_itunesTrackId(itunesTrackId)
    , m_storefrontRaw(storefront::rawValue(store))
    , m_packageName(packageName)
    , m_addedAt(addedAt)
{
}

// Hands the visitor each stored value under a fixed name. The three child lists are not visited;
// they are filled through attachChild.
void AppRecord::visitFields(FieldVisitor& v)
{
    v.field("ascId", m_ascId);
    v.field("bundleId", m_bundleId);
    v.field("name", m_name);
    v.field("primaryLocale", m_primaryLocale);
    v.field("iconURL", m_iconURL);
    v.field("itunesTrackId", m_itunesTrackId);
    v.field("storefrontRaw", m_storefrontRaw);
    v.field("packageName", m_packageName);
    v.field("appBrief", m_appBrief);
    v.field("editableAppInfoId", m_editableAppInfoId);
    v.field("editableVersionId", m_editableVersionId);
    v.field("pinnedVersionId", m_pinnedVersionId);
    v.field("editableVersionString", m_editableVersionString);
    v.field("editableVersionState", m_editableVersionState);
    v.field("editablePlatform", m_editablePlatform);
    v.field("addedAt", m_addedAt);
    v.field("sku", m_sku);
    v.field("versionSentString", m_versionSentString);
    v.field("versionSentAt", m_versionSentAt);
    v.field("unconfirmedVersionAt", m_unconfirmedVersionAt);
}

void AppRecord::setAscId(const QString& v)
{
    // Setting the id the app already has returns before the check, so it neither throws nor
    // assigns.
    if (v == m_ascId)
        return;
    // Has to come before the assignment: when it throws, the old id is still in place.
    checkUnique(v);
    assign(m_ascId, v);
}

Storefront AppRecord::storefront() const
{
    return m_storefrontRaw == QStringLiteral("playStore") ? Storefront::playStore : Storefront::appStore;
}

bool AppRecord::isMetadataEditable() const
{
    // The missing state is tested here so that the dereference below always has a value. For
    // Google Play a stored state is ignored.
    if (storefront() == Storefront::playStore || !m_editableVersionState)
        return true;
    return isEditableState(*m_editableVersionState);
}

bool AppRecord::isEditableState(const QString& state)
{
    return editableStates().contains(state);
}

QString AppRecord::versionStateLabel(const std::optional<QString>& state)
{
    // No state and an empty state differ: the first reads "Unknown", the second falls through to
    // words() and gives an empty text.
    if (!state)
        return QStringLiteral("Unknown");
    // A state without a row, such as "READY_FOR_REVIEW", falls through to words() and still gets a
    // readable label.
    for (const StateLabel& row : kStateLabels) {
        if (*state == QLatin1String(row.state))
            return QString::fromUtf8(row.label);
    }
    return words(*state);
}

Localization* AppRecord::localization(const QString& code) const
{
    for (Localization* localization : m_localizations) {
        if (localization->locale() == code)
            return localization;
    }
    return nullptr;
}

void AppRecord::attachChild(Record* child)
{
    // type() is what makes each static_cast valid, so a new kind of child needs a case here, in
    // detachChild and in ownedRecords. Other types are ignored.
    switch (child->type()) {
    case RecordType::Localization: m_localizations.append(static_cast<Localization*>(child)); break;
    case RecordType::Keyword: m_keywords.append(static_cast<Keyword*>(child)); break;
    case RecordType::GlossaryTerm: m_glossary.append(static_cast<GlossaryTerm*>(child)); break;
    default: break;
    }
}

void AppRecord::detachChild(Record* child)
{
    switch (child->type()) {
    case RecordType::Localization: removeFrom(m_localizations, child); break;
    case RecordType::Keyword: removeFrom(m_keywords, child); break;
    case RecordType::GlossaryTerm: removeFrom(m_glossary, child); break;
    default: break;
    }
}

QList<Record*> AppRecord::ownedRecords() const
{
    // A separate list of the same pointers, so detaching children while walking it does not
    // disturb the walk.
    QList<Record*> owned;
    for (Localization* l : m_localizations)
        owned.append(l);
    for (Keyword* k : m_keywords)
        owned.append(k);
    for (GlossaryTerm* g : m_glossary)
        owned.append(g);
    return owned;
}
