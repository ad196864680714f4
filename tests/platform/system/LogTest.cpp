#include "platform/system/Log.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// One call writes one line, whatever a caller hands in: a message quoting a server or a file name can never start
// a line that reads as the program's own.
TEST(LogTest, EveryLineBreakACallerPassesIsWrittenAsASpace)
{
    const struct {
        const char* name;
        QString lineBreak;
    } breaks[] = {
        {"LF", QStringLiteral("\n")},
        {"CRLF", QStringLiteral("\r\n")},
        {"CR", QStringLiteral("\r")},
        {"NEL", QString(QChar(0x85))},
        {"LS", QString(QChar(0x2028))},
        {"PS", QString(QChar(0x2029))},
    };
    for (const auto& b : breaks) {
        SCOPED_TRACE(b.name);
        testsupport::LogCapture log;
        diag::log(QStringLiteral("Sync") + b.lineBreak + QStringLiteral("x"),
                  QStringLiteral("pull failed: bad") + b.lineBreak
                      + QStringLiteral("2026-12-13 23:59:59 [Store] FORGED store deleted"));
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_EQ(log.lines().first(),
                  QStringLiteral("[Sync x] pull failed: bad 2026-12-13 23:59:59 [Store] FORGED store deleted"));
    }
}

} // namespace
