#include "support/StoreFixture.h"

#include "model/Record.h"
#include "model/store/Database.h"
#include "model/store/RowCodec.h"
#include "model/store/TableSchema.h"

#include <QFile>

namespace testsupport {

bool damageTable(const QString& storePath, const QString& table)
{
    qint64 page = 0;
    qint64 pageSize = 0;
    {
        Database db(storePath, Database::Access::readOnly);
        Statement& root = db.statement(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '%1'").arg(table));
        page = root.step() ? root.integer(0) : 0;
        root.reset();
        Statement& size = db.statement(QStringLiteral("PRAGMA page_size"));
        pageSize = size.step() ? size.integer(0) : 0;
        size.reset();
    }
    QFile file(storePath);
    if (page <= 1 || pageSize <= 0 || !file.open(QIODevice::ReadWrite) || !file.seek((page - 1) * pageSize))
        return false;
    return file.write(QByteArray(pageSize, '\x5A')) == pageSize;
}

void StoreTest::SetUp()
{
    IsolatedTest::SetUp();
    m_container = makeModelContainer();
}

void StoreTest::TearDown()
{
    m_container.reset();
    IsolatedTest::TearDown();
}

void StoreTest::reopen()
{
    m_container.reset();
    m_container = makeModelContainer();
}

QStringList backToSixthSchema()
{
    return {
        // 7: a locale notes a removal App Store Connect took for one half of it.
        QStringLiteral("ALTER TABLE Localization DROP COLUMN partlyRemovedAt"),
        QStringLiteral("PRAGMA user_version = 6"),
    };
}

QStringList backToFifthSchema()
{
    return backToSixthSchema() + QStringList{
        // 6: an app notes the new version whose creation it has under way, or whose answer never came.
        QStringLiteral("ALTER TABLE AppRecord DROP COLUMN unconfirmedVersionAt"),
        QStringLiteral("ALTER TABLE AppRecord DROP COLUMN versionSentAt"),
        QStringLiteral("ALTER TABLE AppRecord DROP COLUMN versionSentString"),
        QStringLiteral("PRAGMA user_version = 5"),
    };
}

QStringList backToFourthSchema()
{
    return backToFifthSchema() + QStringList{
        // 5: a locale notes the push it has under way.
        QStringLiteral("ALTER TABLE Localization DROP COLUMN pushSentTexts"),
        QStringLiteral("ALTER TABLE Localization DROP COLUMN pushSentAt"),
        QStringLiteral("PRAGMA user_version = 4"),
    };
}

QStringList backToFirstSchema()
{
    return backToFourthSchema() + QStringList{
        // 2: apps keep their SKU; the side table shares its bytes.
        QStringLiteral("ALTER TABLE AppRecord DROP COLUMN sku"),
        QStringLiteral("DROP INDEX ExternalData_hash"),
        QStringLiteral("ALTER TABLE ExternalData DROP COLUMN refs"),
        QStringLiteral("ALTER TABLE ExternalData DROP COLUMN hash"),
        // 3: an activity event names the run that wrote it.
        QStringLiteral("DROP INDEX ActivityEvent_kind"),
        QStringLiteral("ALTER TABLE ActivityEvent DROP COLUMN kindRaw"),
        // 4: a locale notes a push whose answer never came.
        QStringLiteral("ALTER TABLE Localization DROP COLUMN unconfirmedPushAt"),
        QStringLiteral("PRAGMA user_version = 1"),
    };
}

qint64 StoreTest::storedRows(const QString& table)
{
    Statement& s = m_container->database().statement(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table));
    const qint64 rows = s.step() ? s.integer(0) : -1;
    s.reset();
    return rows;
}

void StoreTest::exec(const QString& sql)
{
    m_container->database().exec(sql);
}

QList<FieldValue> storedValues(Record& record)
{
    QList<FieldValue> values;
    const int count = TableSchema::of(record.type()).fieldCount();
    for (int i = 0; i < count; ++i)
        values.append(rowcodec::fieldValue(record, i));
    return values;
}

} // namespace testsupport
