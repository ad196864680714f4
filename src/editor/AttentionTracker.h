#pragma once

#include "editor/AttentionSets.h"
#include "model/ModelChanges.h"

#include <QHash>
#include <QObject>
#include <QString>

class AppRecord;
class Localization;

// Keeps an app's issue sets current while a locale list shows them. What decides them is kept per locale
// (which texts are dirty, whether a required text is empty, whether one is over its budget, whether a change of it
// is not done whole) and brought up to date from the context's announcements for the locales that changed only, so
// a keystroke costs the same with one locale as with eighty. The sets are rebuilt when the change key
// (AttentionSets::keyOf) moves or a changed locale's own standing flips (two locales trading places in one turn leave
// the counts as they were).
//
// Main thread only; the app must stay in its context for the tracker's life (a deleted app empties the sets).
class AttentionTracker : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(AttentionTracker)
public:
    explicit AttentionTracker(AppRecord& app, QObject* parent = nullptr);

    const AttentionSets& sets() const { return m_sets; }
    const QSet<QString>& attentionLocales() const { return m_sets.attentionLocales; }
    const QStringList& missingRequiredLocales() const { return m_sets.missingRequiredLocales; }
    // The same text as AttentionSets::keyOf(app), from the counts kept here.
    QString key() const;

signals:
    // The sets differ from what they were.
    void changed();

private:
    struct Facts {
        quint16 dirtyFields = 0;  // one bit per ListingField
        bool missesRequired = false;
        bool overLimit = false;
        bool awaitsCheck = false;     // its last change's answer never came
        bool partlyRemoved = false;   // its removal is half done: never out of sync with the primary

        bool isDirty() const { return dirtyFields != 0; }
        bool needsAttentionOnItsOwn() const
        {
            return isDirty() || awaitsCheck || partlyRemoved || missesRequired || overLimit;
        }
        bool canBeOutOfSync() const { return !isDirty() && !partlyRemoved; }
    };

    void rebuild();
    void applyLocaleChanges(const QList<RecordChange>& changes);
    void measure(const Localization& loc, Facts& facts, FieldSet changed) const;
    void count(const Localization& loc, const Facts& facts, int sign);
    bool isOutOfSync(const Localization& loc, const Facts& facts) const;
    // Rebuilds the sets from the kept facts when `mustRefresh` or the key moved; says when they changed.
    void refresh(bool mustRefresh);

    AppRecord& m_app;
    QHash<const Localization*, Facts> m_facts;
    const Localization* m_primary = nullptr;  // the first locale with the primary code, as the model's test takes it
    qsizetype m_dirty = 0;
    qsizetype m_cleanOthers = 0;  // clean locales, not half removed, whose code is not the primary's: out of sync while
                                  // it is dirty
    qsizetype m_missing = 0;
    qsizetype m_over = 0;
    QString m_key;
    AttentionSets m_sets;
};
