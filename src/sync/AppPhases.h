#pragma once

#include <QHash>
#include <QString>

#include <utility>
#include <variant>

// What a service that serves several apps shows for each of them: the phase of the last run on that app, keyed
// by the app's id, so that one app's failure, progress or success never shows on another. A run over every app
// of a store (a full pull) is kept under an empty id and shows on every app while it is newer than the app's own.
// `Phase` is a std::variant whose first alternative is the idle state; `Error` is its failure alternative.
template <typename Phase, typename Error>
class AppPhases {
public:
    void set(const QString& appId, Phase phase) { m_entries.insert(appId, Entry{std::move(phase), ++m_stamp}); }

    // Idle for an app nothing has run on.
    Phase of(const QString& appId) const
    {
        const auto shown = m_entries.constFind(shownKey(appId));
        return shown != m_entries.cend() ? shown->phase : Phase{};
    }

    // Takes the failure the app shows back to idle; false when it shows none.
    bool dismissError(const QString& appId)
    {
        const auto shown = m_entries.find(shownKey(appId));
        if (shown == m_entries.end() || !std::holds_alternative<Error>(shown->phase))
            return false;
        shown->phase = Phase{};
        return true;
    }

private:
    struct Entry {
        Phase phase;
        quint64 stamp = 0;
    };

    // The app's own entry, or the every-app entry when there is no own one or it is newer.
    QString shownKey(const QString& appId) const
    {
        const auto own = m_entries.constFind(appId);
        const auto all = m_entries.constFind(QString());
        if (own == m_entries.cend() || (all != m_entries.cend() && all->stamp > own->stamp))
            return QString();
        return appId;
    }

    QHash<QString, Entry> m_entries;
    quint64 m_stamp = 0;
};
