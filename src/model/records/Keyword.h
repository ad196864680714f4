#pragma once

#include "model/Record.h"
#include "model/records/KeywordTarget.h"
#include "model/records/RankTrend.h"
#include "model/records/TopAppSnapshot.h"

#include <QDateTime>
#include <QStringList>

class AppRecord;
class KeywordMetrics;
class KeywordRank;

// A search term tracked for one app in one storefront country, with its scan history (read from the store
// the first time it is asked for) and its latest metrics; both are deleted with it.
class Keyword final : public Record {
public:
    static constexpr RecordType kType = RecordType::Keyword;

    Keyword() = default;
    // Not linked to an app: insert it, then setApp().
    explicit Keyword(const QString& term, const QString& country = QStringLiteral("us"), const QStringList& tags = {},
                     const QString& notes = {}, bool isFavorite = false,
                     const QDateTime& addedAt = QDateTime::currentDateTimeUtc());

    RecordType type() const override { return kType; }
    void visitFields(FieldVisitor& visitor) override;

    AppRecord* app() const;
    void setApp(AppRecord* app);

    const QString& term() const { return m_term; }
    void setTerm(const QString& v) { assign(m_term, v); }
    const QString& country() const { return m_country; }
    void setCountry(const QString& v) { assign(m_country, v); }
    const QStringList& tags() const { return m_tags; }
    void setTags(const QStringList& v) { assign(m_tags, v); }
    const QString& notes() const { return m_notes; }
    void setNotes(const QString& v) { assign(m_notes, v); }
    bool isFavorite() const { return m_isFavorite; }
    void setIsFavorite(bool v) { assign(m_isFavorite, v); }
    const QDateTime& addedAt() const { return m_addedAt; }
    void setAddedAt(const QDateTime& v) { assign(m_addedAt, v); }

    // The scans in the order they were added. Read from the store on first use (a failed read is logged and
    // gives the scans known so far); a rank joins by setKeyword().
    QList<KeywordRank*> ranks() const;
    KeywordMetrics* metrics() const { return m_metrics; }
    void setMetrics(KeywordMetrics* metrics);

    // The term stands as one entry of the App Store keyword field of any locale of the app.
    bool isInKeywordsField() const;
    // The newest scan by KeywordRank::newestFirst; null without scans.
    KeywordRank* latestRank() const;
    QList<TopAppSnapshot> latestTopApps() const;
    KeywordTarget target() const;
    RankTrend trend() const;

protected:
    void attachChild(Record* child) override;
    void detachChild(Record* child) override;
    QList<Record*> ownedRecords() const override;

private:
    QString m_term;
    QString m_country = QStringLiteral("us");
    QStringList m_tags;
    QString m_notes;
    bool m_isFavorite = false;
    QDateTime m_addedAt = QDateTime::currentDateTimeUtc();
    mutable QList<KeywordRank*> m_ranks;
    mutable bool m_ranksLoaded = false;
    KeywordMetrics* m_metrics = nullptr;
};
