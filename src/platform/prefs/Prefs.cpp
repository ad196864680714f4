#include "platform/prefs/Prefs.h"

#include "platform/system/Paths.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSettings>

namespace {

// A QSettings per access instead of one kept open: the file path follows XDG_CONFIG_HOME at the time of the
// access (tests point it at a temporary folder), and QSettings shares one parsed copy of a file within the
// process, so this costs no re-read.
QSettings settingsFile()
{
    return QSettings(paths::preferencesFile(), QSettings::IniFormat);
}

} // namespace

Prefs::Prefs(QObject* parent)
    : QObject(parent)
{
}

QVariant Prefs::read(const QString& name) const
{
    return settingsFile().value(name);
}

void Prefs::write(const QString& name, const QVariant& value)
{
    QSettings settings = settingsFile();
    settings.setValue(name, value);
    settings.sync();
}

Prefs& prefs()
{
    static QPointer<Prefs> instance;
    if (!instance)
        instance = new Prefs(QCoreApplication::instance());
    return *instance;
}
