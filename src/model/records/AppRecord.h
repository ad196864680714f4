#pragma once

#include "model/Record.h"
#include "model/records/Storefront.h"

#include <QDateTime>

#include <optional>

class GlossaryTerm;
class Keyword;
class Localization;

// One app of the user, from App Store Connect or Google Play: the root of its listing locales, tracked
// keywords and glossary, which are deleted with it. Its ascId (unique) is how other records name the app.
class AppRecord final : public Record {
public:
    static constexpr RecordType kType = RecordType::AppRecord;

    AppRecord() = default;
    AppRecord(const QString& ascId, const QString& bundleId, const QString& name, const QString& primaryLocale,
              const std::optional<QString>& iconURL, std::optional<qint64> itunesTrackId, Storefront store,
              const std::optional<QString>& packageName, const QDateTime& addedAt);

    RecordType type() const override { return kType; }
    void visitFields(FieldVisitor& visitor) override;

    const QString& ascId() const { return m_ascId; }
    // Throws StoreError: Invalid for an empty id, Duplicate when another app in the context has it.
    void setAscId(const QString& v);
    const QString& bundleId() const { return m_bundleId; }
    void setBundleId(const QString& v) { assign(m_bundleId, v); }
    const QString& name() const { return m_name; }
    void setName(const QString& v) { assign(m_name, v); }
    const QString& primaryLocale() const { return m_primaryLocale; }
    void setPrimaryLocale(const QString& v) { assign(m_primaryLocale, v); }
    const std::optional<QString>& iconURL() const { return m_iconURL; }
    void setIconURL(const std::optional<QString>& v) { assign(m_iconURL, v); }
    std::optional<qint64> itunesTrackId() const { return m_itunesTrackId; }
    void setItunesTrackId(std::optional<qint64> v) { assign(m_itunesTrackId, v); }
    const QString& storefrontRaw() const { return m_storefrontRaw; }
    void setStorefrontRaw(const QString& v) { assign(m_storefrontRaw, v); }
    const std::optional<QString>& packageName() const { return m_packageName; }
    void setPackageName(const std::optional<QString>& v) { assign(m_packageName, v); }
    const QString& appBrief() const { return m_appBrief; }
    void setAppBrief(const QString& v) { assign(m_appBrief, v); }
    const std::optional<QString>& editableAppInfoId() const { return m_editableAppInfoId; }
    void setEditableAppInfoId(const std::optional<QString>& v) { assign(m_editableAppInfoId, v); }
    const std::optional<QString>& editableVersionId() const { return m_editableVersionId; }
    void setEditableVersionId(const std::optional<QString>& v) { assign(m_editableVersionId, v); }
    const std::optional<QString>& pinnedVersionId() const { return m_pinnedVersionId; }
    void setPinnedVersionId(const std::optional<QString>& v) { assign(m_pinnedVersionId, v); }
    const std::optional<QString>& editableVersionString() const { return m_editableVersionString; }
    void setEditableVersionString(const std::optional<QString>& v) { assign(m_editableVersionString, v); }
    const std::optional<QString>& editableVersionState() const { return m_editableVersionState; }
    void setEditableVersionState(const std::optional<QString>& v) { assign(m_editableVersionState, v); }
    const std::optional<QString>& editablePlatform() const { return m_editablePlatform; }
    void setEditablePlatform(const std::optional<QString>& v) { assign(m_editablePlatform, v); }
    const QDateTime& addedAt() const { return m_addedAt; }
    void setAddedAt(const QDateTime& v) { assign(m_addedAt, v); }
    // An App Store app's SKU, which its in-app purchases and subscriptions name as their parent in the sales
    // reports; none until a pull of the app list brings it, and for Google Play apps.
    const std::optional<QString>& sku() const { return m_sku; }
    void setSku(const std::optional<QString>& v) { assign(m_sku, v); }
    // A new App Store version asked of App Store Connect and not yet settled: the version string asked for and when
    // the request went out (sync/PushCheck.h writes and reads them). Saved before the request goes out and cleared
    // once its answer came, or once it certainly never left, so that a program killed in between leaves on disk what
    // it had asked for. None otherwise.
    const std::optional<QString>& versionSentString() const { return m_versionSentString; }
    void setVersionSentString(const std::optional<QString>& v) { assign(m_versionSentString, v); }
    const std::optional<QDateTime>& versionSentAt() const { return m_versionSentAt; }
    void setVersionSentAt(const std::optional<QDateTime>& v) { assign(m_versionSentAt, v); }
    // When that request went out, once its answer never came (or the program ended before it came): App Store Connect
    // may or may not have made the version, and a pull of the app tells, which clears this. None otherwise.
    const std::optional<QDateTime>& unconfirmedVersionAt() const { return m_unconfirmedVersionAt; }
    void setUnconfirmedVersionAt(const std::optional<QDateTime>& v) { assign(m_unconfirmedVersionAt, v); }
    bool awaitsVersionCheck() const { return m_unconfirmedVersionAt.has_value(); }

    // The owned records, in the order they were added. A record joins by setting its app.
    const QList<Localization*>& localizations() const { return m_localizations; }
    const QList<Keyword*>& keywords() const { return m_keywords; }
    const QList<GlossaryTerm*>& glossary() const { return m_glossary; }
    // The first localization whose code is exactly `code`; null when there is none.
    Localization* localization(const QString& code) const;
    // The first localization with the primary locale's code; null when there is none.
    Localization* primaryLocalization() const { return localization(m_primaryLocale); }

    // playStore only for exactly "playStore"; every other text reads as appStore.
    Storefront storefront() const;
    // Whether the listing can be changed in its store now: always for Google Play; for the App Store when no
    // version state is known or the state is one of the editable ones.
    bool isMetadataEditable() const;
    // Whether an App Store version in this state takes metadata edits.
    static bool isEditableState(const QString& state);
    // The text shown for an App Store version state.
    static QString versionStateLabel(const std::optional<QString>& state);

protected:
    void attachChild(Record* child) override;
    void detachChild(Record* child) override;
    QList<Record*> ownedRecords() const override;
    QString uniqueKey() const override { return m_ascId; }

private:
    QString m_ascId;
    QString m_bundleId;
    QString m_name;
    QString m_primaryLocale = QStringLiteral("en-US");
    std::optional<QString> m_iconURL;
    std::optional<qint64> m_itunesTrackId;
    QString m_storefrontRaw = QStringLiteral("appStore");
    std::optional<QString> m_packageName;
    QString m_appBrief;
    std::optional<QString> m_editableAppInfoId;
    std::optional<QString> m_editableVersionId;
    std::optional<QString> m_pinnedVersionId;
    std::optional<QString> m_editableVersionString;
    std::optional<QString> m_editableVersionState;
    std::optional<QString> m_editablePlatform;
    QDateTime m_addedAt = QDateTime::currentDateTimeUtc();
    std::optional<QString> m_sku;
    std::optional<QString> m_versionSentString;
    std::optional<QDateTime> m_versionSentAt;
    std::optional<QDateTime> m_unconfirmedVersionAt;
    QList<Localization*> m_localizations;
    QList<Keyword*> m_keywords;
    QList<GlossaryTerm*> m_glossary;
};
