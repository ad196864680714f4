#pragma once

#include "model/records/RevenueSource.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

// Which apps have a revenue pull under way, in any window. A second pull of the same app and store would
// download the same reports again and replace the same days twice, so it is refused, and every Revenue
// workspace of the app shows the one that runs. Apps and stores are told apart by the cursor's composite key
// (RevenueSyncCursor::compositeKeyFor). Main thread only.
class RevenuePulls : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(RevenuePulls)
public:
    static RevenuePulls& instance();

    struct Running {
        RevenueSource source = RevenueSource::appStore;
        QString appName;
    };
    std::optional<Running> running(const QString& compositeKey) const;

    // Holding a claim is pulling the app; destroying it ends the pull.
    class Claim {
    public:
        Claim(const QString& compositeKey, const Running& running);
        ~Claim();
        Claim(const Claim&) = delete;
        Claim& operator=(const Claim&) = delete;
        // Another pull held the app already; this claim holds nothing.
        bool refused() const { return !m_held; }

    private:
        QString m_key;
        bool m_held = false;
    };

    // Announces that a pull replaced stored rows of the app and store, so what was worked out of them is stale.
    void announceStored(const QString& compositeKey) { emit stored(compositeKey); }

signals:
    // A pull started or ended on some app.
    void changed();
    void stored(const QString& compositeKey);

private:
    RevenuePulls() = default;

    QHash<QString, Running> m_running;
};
