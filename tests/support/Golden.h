#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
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

// Compares `actual` with the PNG `name` in `dir` pixel by pixel: the sizes must match, and no channel of any
// pixel may differ by more than `tolerance` (out of 255), which absorbs antialiasing differences of a font
// renderer while a moved, missing or recoloured element still fails. QUORVIX_UPDATE_GOLDEN writes the file.
inline ::testing::AssertionResult matchesGolden(const QString& dir, const QString& name, const QImage& actual,
                                                int tolerance = 24)
{
    const QString path = QDir(dir).filePath(name);
    if (qEnvironmentVariableIsSet("QUORVIX_UPDATE_GOLDEN")) {
        if (!actual.save(path, "PNG"))
            return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
        return ::testing::AssertionSuccess();
    }
    QImage expected(path);
    if (expected.isNull())
        return ::testing::AssertionFailure() << "no golden image " << path.toStdString();
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure() << name.toStdString() << " is " << actual.width() << "x"
                                             << actual.height() << ", the golden " << expected.width() << "x"
                                             << expected.height();
    const QImage want = expected.convertToFormat(QImage::Format_ARGB32);
    const QImage got = actual.convertToFormat(QImage::Format_ARGB32);
    qsizetype differing = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < want.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(want.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(got.constScanLine(y));
        for (int x = 0; x < want.width(); ++x) {
            const bool near = std::abs(qRed(a[x]) - qRed(b[x])) <= tolerance
                && std::abs(qGreen(a[x]) - qGreen(b[x])) <= tolerance
                && std::abs(qBlue(a[x]) - qBlue(b[x])) <= tolerance
                && std::abs(qAlpha(a[x]) - qAlpha(b[x])) <= tolerance;
            if (!near && differing++ == 0)
                first = QPoint(x, y);
        }
    }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name.toStdString() << ": " << differing << " pixels differ, first at "
                                         << first.x() << "," << first.y();
}

} // namespace testsupport
