#pragma once

#include <QObject>
#include <QSet>

class AppRecord;

// Which apps are being scanned right now, by any keyword scan service in the program (the keywords screen's,
// a sheet's, the daily auto-scan's). Two scans of one app would look its track id up twice and interleave
// their progress; a scan of an app that is already being scanned waits for `released` instead. Main thread
// only.
class AppScanSlots : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(AppScanSlots)
public:
    static AppScanSlots& instance();

    bool isBusy(const AppRecord* app) const { return m_busy.contains(app); }

    // Holding a slot is scanning the app; destroying it frees the app.
    class Slot {
    public:
        explicit Slot(const AppRecord* app);
        ~Slot();
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
        // The app was already being scanned; this slot holds nothing.
        bool refused() const { return m_app == nullptr; }

    private:
        const AppRecord* m_app = nullptr;
    };

signals:
    // A scan ended and freed its app.
    void released();

private:
    AppScanSlots() = default;

    QSet<const AppRecord*> m_busy;
};
