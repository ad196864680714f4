#pragma once

#include "model/StoreError.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "support/StoreFixture.h"

#include <QDateTime>

namespace reviewtools {

// A store with apps whose locales were all just pulled (each text equals its baseline), stamped at a fixed
// time, so a test sees exactly which locale a tool wrote and when.
class ReviewToolsTest : public testsupport::StoreTest {
protected:
    static QDateTime pulledAt() { return QDateTime(QDate(2025, 3, 1), QTime(8, 0), Qt::UTC); }

    AppRecord* addApp(const QString& ascId, Storefront store = Storefront::appStore,
                      const QString& primary = QStringLiteral("en-US"))
    {
        return ctx().insert(std::make_unique<AppRecord>(ascId, QStringLiteral("com.example.") + ascId,
                                                        QStringLiteral("Atlas"), primary, std::nullopt, std::nullopt,
                                                        store, std::nullopt, pulledAt()));
    }

    Localization* addLocale(AppRecord* app, const QString& code)
    {
        auto* loc = ctx().insert(std::make_unique<Localization>(
            code, QStringLiteral("Atlas ") + code, QStringLiteral("Maps offline"), QStringLiteral("maps,") + code,
            QStringLiteral("Find your way."), QString(), QString(), std::nullopt, std::nullopt, pulledAt()));
        loc->setApp(app);
        loc->markSynced();
        return loc;
    }

    // Makes the store refuse one kind of statement on a table until allowSaves(), as a full disk or a locked
    // file would.
    void refuseSaves(const QString& table, const QString& operation)
    {
        exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'disk is full'); END")
                 .arg(operation, table));
    }
    void allowSaves() { exec(QStringLiteral("DROP TRIGGER refuse")); }
};

} // namespace reviewtools
