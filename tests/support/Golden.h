#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace testsupport {

// Compares `actual` byte for byte (as UTF-8) with the file `name` in `dir`. The failure names the first line
// that differs. With QUORVIX_UPDATE_GOLDEN set in the environment the file is written instead, for a change
// whose every line is then read before it is committed.
inline ::testing::AssertionResult matchesGolden(const QString& dir, const QString& name, const QString& actual)
{
    const QString path = QDir(dir).filePath(name);
    if (qEnvironmentVariableIsSet("QUORVIX_UPDATE_GOLDEN")) {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(actual.toUtf8()) < 0)
            return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
        return ::testing::AssertionSuccess();
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure() << "no golden file " << path.toStdString();
    const QByteArray expected = in.readAll();
    if (expected == actual.toUtf8())
        return ::testing::AssertionSuccess();
    const QStringList want = QString::fromUtf8(expected).split(u'\n');
    const QStringList got = actual.split(u'\n');
    qsizetype line = 0;
    while (line < want.size() && line < got.size() && want[line] == got[line])
        ++line;
    return ::testing::AssertionFailure()
        << name.toStdString() << " differs at line " << line + 1 << "\n  expected: "
        << (line < want.size() ? want[line].toStdString() : std::string("<end of file>"))
        << "\n  actual:   " << (line < got.size() ? got[line].toStdString() : std::string("<end of text>"));
}

} // namespace testsupport
