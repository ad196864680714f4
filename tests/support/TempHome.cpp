#include "support/TempHome.h"

#include <QDir>
#include <QSettings>

namespace testsupport {

namespace {
constexpr const char* kVariables[3] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"};
constexpr const char* kFolders[3] = {"data", "config", "cache"};
} // namespace

TempHome::TempHome()
{
    for (int i = 0; i < 3; ++i) {
        m_previous[i] = qgetenv(kVariables[i]);
        QDir(m_dir.path()).mkpath(QString::fromLatin1(kFolders[i]));
        qputenv(kVariables[i], QFile::encodeName(m_dir.path() + u'/' + QString::fromLatin1(kFolders[i])));
    }
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configHome());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, configHome());
}

TempHome::~TempHome()
{
    for (int i = 0; i < 3; ++i)
        qputenv(kVariables[i], m_previous[i]);
    const QString previousConfig = QFile::decodeName(m_previous[1]);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousConfig);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, previousConfig);
}

QString TempHome::dataHome() const { return m_dir.path() + QStringLiteral("/data"); }
QString TempHome::configHome() const { return m_dir.path() + QStringLiteral("/config"); }
QString TempHome::cacheHome() const { return m_dir.path() + QStringLiteral("/cache"); }

} // namespace testsupport
