#pragma once

#include "model/records/AppSettings.h"
#include "support/StoreFixture.h"

#include <memory>

namespace settingstest {

// A store in which every write of the settings record is counted, by a trigger on the store's own connection.
class SettingsRecordTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        exec(QStringLiteral("CREATE TEMP TABLE settingsWrites(kind TEXT)"));
        for (const char* kind : {"INSERT", "UPDATE"}) {
            exec(QStringLiteral("CREATE TEMP TRIGGER count%1 AFTER %1 ON AppSettings BEGIN "
                                "INSERT INTO settingsWrites VALUES('%1'); END")
                     .arg(QLatin1String(kind)));
        }
    }
    qint64 writes() { return storedRows(QStringLiteral("settingsWrites")); }
    // A saved settings record with auto-scan on at 14:00, the model and the country given.
    AppSettings* storeSettings(const QString& model = QStringLiteral("openai/gpt-5"),
                               const QString& country = QStringLiteral("de"))
    {
        auto* settings = ctx().insert(std::make_unique<AppSettings>(model, country, std::nullopt, std::nullopt,
                                                                    std::nullopt, std::nullopt));
        settings->setAutoScanEnabled(true);
        settings->setAutoScanHour(14);
        ctx().save();
        exec(QStringLiteral("DELETE FROM settingsWrites"));
        return settings;
    }
    // Every later save fails, as a full disk would make it.
    void refuseWrites()
    {
        exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON AppSettings BEGIN "
                            "SELECT RAISE(ABORT, 'disk full'); END"));
    }
};

} // namespace settingstest
