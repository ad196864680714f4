#pragma once

#include "model/records/TopAppSnapshot.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>

// Writes `scansPerKeyword` daily scans for keywords 1…`keywords` of the store at `path`, oldest first and ending
// the day before `now`: one position in five is missing, each scan has the same four top apps, whose icons are
// on this machine at a port where nothing listens (a view that loads them fails at once and asks no resolver).
// Written straight through SQLite, since a million records through the model context would make setting up the
// benchmark its longest part.
inline void insertBenchRanks(const QString& path, int keywords, int scansPerKeyword, const QDateTime& now)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO KeywordRank (scannedAt, position, topAppsJSON, keyword) VALUES (?, ?, ?, ?)",
                       -1, &insert, nullptr);
    QList<TopAppSnapshot> top;
    for (int t = 0; t < 4; ++t)
        top.append({1000000 + t, QStringLiteral("Photo Editor %1").arg(t), QStringLiteral("Studio %1").arg(t),
                    QStringLiteral("http://127.0.0.1:9/artwork/%1/60x60bb.jpg").arg(t)});
    const QByteArray topApps = TopAppSnapshot::encodeList(top).toUtf8();
    const qint64 start = now.toMSecsSinceEpoch() * 1000;
    for (int scan = 0; scan < scansPerKeyword; ++scan) {
        for (int k = 1; k <= keywords; ++k) {
            sqlite3_bind_int64(insert, 1, start - qint64(scansPerKeyword - scan) * 86'400'000'000);
            if ((k + scan) % 5)
                sqlite3_bind_int64(insert, 2, (k * 31 + scan) % 200 + 1);
            else
                sqlite3_bind_null(insert, 2);
            sqlite3_bind_text(insert, 3, topApps.constData(), int(topApps.size()), SQLITE_STATIC);
            sqlite3_bind_int64(insert, 4, k);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}
