#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class AppRecord;

// Which apps have a bulk translation under way, in any window. A second run on the same app would ask for the
// same translations again and race the first for the same empty fields, so it is refused, and every bar of
// that app shows the run. Apps are told apart by their key. Main thread only.
class BulkLocalizeRuns : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(BulkLocalizeRuns)
public:
    static BulkLocalizeRuns& instance();

    bool isRunning(const AppRecord& app) const;

    // Holding a claim is running on the app; destroying it ends the run.
    class Claim {
    public:
        explicit Claim(const AppRecord& app);
        ~Claim();
        Claim(const Claim&) = delete;
        Claim& operator=(const Claim&) = delete;
        // Another run held the app already; this claim holds nothing.
        bool refused() const { return !m_held; }

    private:
        QString m_key;
        bool m_held = false;
    };

signals:
    // A run started or ended on some app.
    void changed();

private:
    BulkLocalizeRuns() = default;

    QSet<QString> m_running;
};
