#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QtGlobal>

namespace testsupport {

// Collects the program's diagnostic lines (and any other Qt message) for as long as it lives.
class LogCapture {
public:
    LogCapture() : m_previous(qInstallMessageHandler(capture)) { QMutexLocker locker(&mutex()); lines_().clear(); }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const
    {
        QMutexLocker locker(&mutex());
        return lines_();
    }

private:
    static void capture(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        QMutexLocker locker(&mutex());
        lines_().append(message);
    }
    static QMutex& mutex()
    {
        static QMutex m;
        return m;
    }
    static QStringList& lines_()
    {
        static QStringList l;
        return l;
    }

    QtMessageHandler m_previous;
};

} // namespace testsupport
