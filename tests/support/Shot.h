#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

namespace testsupport {

// Renders `widget` as it stands and saves it as `name` in the folder QUORVIX_SHOT_DIR names, when it names one
// (for a person to look at).
inline void shoot(QWidget* widget, const QString& name)
{
    // Lays out what changed since the last turn of the event loop, as a screen would.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QImage image = widget->grab().toImage();
    EXPECT_FALSE(image.isNull());
    const QString dir = qEnvironmentVariable("QUORVIX_SHOT_DIR");
    if (!dir.isEmpty() && QDir().mkpath(dir)) {
        EXPECT_TRUE(image.save(dir + u'/' + name));
    }
}

} // namespace testsupport
