#pragma once

#include "support/TempHome.h"

#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/Query.h"

#include <memory>

class Record;

namespace testsupport {

// A test with its own empty store in its own temporary data folder, opened as the program opens it.
class StoreTest : public IsolatedTest {
protected:
    void SetUp() override;
    void TearDown() override;

    ModelContext& ctx() { return m_container->mainContext(); }
    ModelContainer& container() { return *m_container; }
    // Closes the store and opens it again in a fresh context.
    void reopen();
    void close() { m_container.reset(); }
    // Rows of a table as the file holds them, whatever the context has pending.
    qint64 storedRows(const QString& table);
    // Runs SQL on the context's own connection (temporary triggers and the like).
    void exec(const QString& sql);

private:
    std::unique_ptr<ModelContainer> m_container;
};

// The SQL that turns a store of this version back into one of the first schema, as the earliest version laid it
// out (its user_version set to 1), for the tests of bringing an old store up to date.
QStringList backToFirstSchema();
// The same back to the fourth schema (user_version 4), which knew of no push under way.
QStringList backToFourthSchema();
// The same back to the fifth schema (user_version 5), which knew of no new version under way.
QStringList backToFifthSchema();
// The same back to the sixth schema (user_version 6), which knew of no removal taken in part.
QStringList backToSixthSchema();

// Every stored field of a record in schema order, as the store writes it.
QList<FieldValue> storedValues(Record& record);

// Writes garbage over the first page of `table` in the closed or open store file at `storePath`, as a torn
// write or a failing disk would leave it. False when the table has no page of its own.
bool damageTable(const QString& storePath, const QString& table);

} // namespace testsupport
