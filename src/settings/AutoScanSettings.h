#pragma once

#include "settings/AutoScanTimes.h"

#include <QObject>

#include <functional>
#include <optional>

class AppSettings;
class ModelContext;

// The Auto-scan tab below its widgets: the switch and the hour of the daily favourite-keyword scan, kept in
// the settings record, and the "next run" and "last auto-scan" texts. It never talks to the scheduler, which
// reads the same record at each of its checks.
//
// `load` fills the switch and the hour from the record without writing anything back (a missing record is
// created with its defaults and saved); only a real change by the user is written, and then the switch and
// the hour both, in one save. A change that comes before the first load takes the other value from the record
// first, so it never writes the initial values over stored ones. Main thread only.
class AutoScanSettings : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(AutoScanSettings)
public:
    // Where the texts take the time, the zone and the wording from; each is asked when a text is made.
    struct Environment {
        std::function<QDateTime()> now;      // the current time
        std::function<QTimeZone()> timeZone; // the user's zone
        std::function<QLocale()> locale;     // the user's locale
    };

    explicit AutoScanSettings(ModelContext& context, Environment environment = {}, QObject* parent = nullptr);

    void load();

    bool enabled() const { return m_enabled; }
    int hour() const { return m_hour; }
    void setEnabled(bool enabled);
    void setHour(int hour);

    // What follows "Next run: "; meant to be shown only while the switch is on.
    QString nextRunText() const;
    // What follows "Last auto-scan: ", or none while no auto-scan is recorded.
    std::optional<QString> lastAutoScanText() const;

signals:
    // The switch, the hour or the settings record (a scan that just ran, say) changed.
    void changed();

private:
    // Takes the switch and the hour from the record, when there is one; says whether either moved.
    bool adoptStored(const AppSettings* settings);
    void persist();
    autoscantimes::Clock clock() const;

    ModelContext& m_context;
    Environment m_environment;
    bool m_enabled = false;
    int m_hour = 9;
    bool m_loaded = false;
};
