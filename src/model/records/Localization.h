#pragma once

#include "model/Record.h"
#include "model/records/ListingField.h"

#include <QDateTime>
#include <QMap>

#include <array>
#include <optional>

class AppRecord;

// One locale of one app's listing: twelve texts, each with its baseline (the text as last pulled or pushed).
// A text is dirty when it differs from its baseline, compared exactly except that canonically equivalent
// Unicode counts as equal. Nothing here stamps a time or saves; writers do that themselves.
class Localization final : public Record {
public:
    static constexpr RecordType kType = RecordType::Localization;

    Localization() = default;
    // Copies the six App Store texts into their baselines, so a new localization is clean. It is not linked to
    // an app: insert it, then setApp().
    Localization(const QString& locale, const QString& title, const QString& subtitle, const QString& keywords,
                 const QString& appDescription, const QString& promoText, const QString& whatsNew,
                 const std::optional<QString>& ascVersionLocalizationId,
                 const std::optional<QString>& ascInfoLocalizationId, const QDateTime& updatedAt);

    RecordType type() const override { return kType; }
    void visitFields(FieldVisitor& visitor) override;

    AppRecord* app() const;
    void setApp(AppRecord* app);

    const QString& locale() const { return m_locale; }
    void setLocale(const QString& v) { assign(m_locale, v); }
    const QString& text(ListingField f) const { return m_texts[size_t(f)]; }
    void setText(ListingField f, const QString& v) { assign(m_texts[size_t(f)], v); }
    const QString& baseline(ListingField f) const { return m_baselines[size_t(f)]; }
    void setBaseline(ListingField f, const QString& v) { assign(m_baselines[size_t(f)], v); }
    bool isFieldDirty(ListingField f) const;

    const QString& title() const { return text(ListingField::title); }
    void setTitle(const QString& v) { setText(ListingField::title, v); }
    const QString& subtitle() const { return text(ListingField::subtitle); }
    void setSubtitle(const QString& v) { setText(ListingField::subtitle, v); }
    const QString& keywords() const { return text(ListingField::keywords); }
    void setKeywords(const QString& v) { setText(ListingField::keywords, v); }
    const QString& appDescription() const { return text(ListingField::appDescription); }
    void setAppDescription(const QString& v) { setText(ListingField::appDescription, v); }
    const QString& promoText() const { return text(ListingField::promoText); }
    void setPromoText(const QString& v) { setText(ListingField::promoText, v); }
    const QString& whatsNew() const { return text(ListingField::whatsNew); }
    void setWhatsNew(const QString& v) { setText(ListingField::whatsNew, v); }
    const QString& privacyPolicyUrl() const { return text(ListingField::privacyPolicyUrl); }
    void setPrivacyPolicyUrl(const QString& v) { setText(ListingField::privacyPolicyUrl, v); }
    const QString& marketingUrl() const { return text(ListingField::marketingUrl); }
    void setMarketingUrl(const QString& v) { setText(ListingField::marketingUrl, v); }
    const QString& supportUrl() const { return text(ListingField::supportUrl); }
    void setSupportUrl(const QString& v) { setText(ListingField::supportUrl, v); }
    const QString& shortDescription() const { return text(ListingField::shortDescription); }
    void setShortDescription(const QString& v) { setText(ListingField::shortDescription, v); }
    const QString& fullDescription() const { return text(ListingField::fullDescription); }
    void setFullDescription(const QString& v) { setText(ListingField::fullDescription, v); }
    const QString& videoUrl() const { return text(ListingField::videoUrl); }
    void setVideoUrl(const QString& v) { setText(ListingField::videoUrl, v); }

    const std::optional<QDateTime>& baselineSyncedAt() const { return m_baselineSyncedAt; }
    void setBaselineSyncedAt(const std::optional<QDateTime>& v) { assign(m_baselineSyncedAt, v); }
    const std::optional<QString>& ascVersionLocalizationId() const { return m_ascVersionLocalizationId; }
    void setAscVersionLocalizationId(const std::optional<QString>& v) { assign(m_ascVersionLocalizationId, v); }
    const std::optional<QString>& ascInfoLocalizationId() const { return m_ascInfoLocalizationId; }
    void setAscInfoLocalizationId(const std::optional<QString>& v) { assign(m_ascInfoLocalizationId, v); }
    const QDateTime& updatedAt() const { return m_updatedAt; }
    void setUpdatedAt(const QDateTime& v) { assign(m_updatedAt, v); }
    // When a push of this locale went out and its answer never came (it timed out, the connection dropped, a quit
    // stopped waiting, or the program ended before it came): the store may or may not have taken it. Texts and
    // baselines stay as they were; a pull of the app reads what the store holds, merges it and, once it can tell
    // what the store made of the push, clears this (sync/PushCheck.h). None otherwise.
    const std::optional<QDateTime>& unconfirmedPushAt() const { return m_unconfirmedPushAt; }
    void setUnconfirmedPushAt(const std::optional<QDateTime>& v) { assign(m_unconfirmedPushAt, v); }
    bool awaitsPushCheck() const { return m_unconfirmedPushAt.has_value(); }
    // A change of this locale sent to its store and not yet settled: when its request went out, and the texts it
    // sends with those they replace (sync/PushCheck.h writes and reads them). Saved before the request goes out and
    // cleared once its answer came, or once it certainly never left, so that a program killed in between leaves
    // on disk what it had sent. None otherwise.
    const std::optional<QDateTime>& pushSentAt() const { return m_pushSentAt; }
    void setPushSentAt(const std::optional<QDateTime>& v) { assign(m_pushSentAt, v); }
    const std::optional<QString>& pushSentTexts() const { return m_pushSentTexts; }
    void setPushSentTexts(const std::optional<QString>& v) { assign(m_pushSentTexts, v); }
    // Since when its removal is only half done: App Store Connect deleted one half of the locale (its app-info
    // localization) and still lists the other. Pushing it would make again what the person removed, so it is not
    // offered for pushing until it is removed whole (sync/RemovalSettle.h). None otherwise.
    const std::optional<QDateTime>& partlyRemovedAt() const { return m_partlyRemovedAt; }
    void setPartlyRemovedAt(const std::optional<QDateTime>& v) { assign(m_partlyRemovedAt, v); }
    bool isPartlyRemoved() const { return m_partlyRemovedAt.has_value(); }

    bool isTitleDirty() const { return isFieldDirty(ListingField::title); }
    bool isSubtitleDirty() const { return isFieldDirty(ListingField::subtitle); }
    bool isKeywordsDirty() const { return isFieldDirty(ListingField::keywords); }
    bool isAppDescriptionDirty() const { return isFieldDirty(ListingField::appDescription); }
    bool isPromoTextDirty() const { return isFieldDirty(ListingField::promoText); }
    bool isWhatsNewDirty() const { return isFieldDirty(ListingField::whatsNew); }
    bool isPrivacyPolicyUrlDirty() const { return isFieldDirty(ListingField::privacyPolicyUrl); }
    bool isMarketingUrlDirty() const { return isFieldDirty(ListingField::marketingUrl); }
    bool isSupportUrlDirty() const { return isFieldDirty(ListingField::supportUrl); }
    bool isShortDescriptionDirty() const { return isFieldDirty(ListingField::shortDescription); }
    bool isFullDescriptionDirty() const { return isFieldDirty(ListingField::fullDescription); }
    bool isVideoUrlDirty() const { return isFieldDirty(ListingField::videoUrl); }

    // Any of the twelve texts differs from its baseline, whatever store the app belongs to.
    bool isDirty() const;
    // Dirty, not waiting for a pull to learn what the store made of its last push, and not half removed: the edits
    // that are offered for pushing and counted as unpushed. A locale that waits may differ from its baselines only
    // because the store's answer never came; one half removed is to be removed, not pushed.
    bool isUnpushed() const { return !isHeldFromPush() && isDirty(); }
    // Neither offered for pushing nor sent by any push: its last change waits for a check, or its removal is half
    // done.
    bool isHeldFromPush() const { return awaitsPushCheck() || isPartlyRemoved(); }
    // The app's primary locale has unpushed edits and this (other) locale has none. A locale half removed is not: it
    // is to be removed, not brought in line, and is told as a removal not finished instead.
    bool isOutOfSyncWithPrimary() const;
    // How many of the app's locales are out of sync with its primary, by the same rule, reading the primary
    // once: asking each locale finds it again each time, which adds up on every edit of a large app.
    static qsizetype outOfSyncWithPrimaryCount(const AppRecord& app);
    // Copies all twelve texts into their baselines and stamps baselineSyncedAt; updatedAt is left alone.
    void markSynced();
    // The App Store Connect attributes whose texts differ from their baselines, with the current texts.
    QMap<QString, QString> changedAppInfoAttributes() const;
    QMap<QString, QString> changedVersionAttributes() const;

private:
    QString m_locale = QStringLiteral("en-US");
    std::array<QString, kListingFieldCount> m_texts;
    std::array<QString, kListingFieldCount> m_baselines;
    std::optional<QDateTime> m_baselineSyncedAt;
    std::optional<QString> m_ascVersionLocalizationId;
    std::optional<QString> m_ascInfoLocalizationId;
    QDateTime m_updatedAt = QDateTime::currentDateTimeUtc();
    std::optional<QDateTime> m_unconfirmedPushAt;
    std::optional<QDateTime> m_pushSentAt;
    std::optional<QString> m_pushSentTexts;
    std::optional<QDateTime> m_partlyRemovedAt;
};
