#include "settings/views/KeyFileDialog.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QPointer>

#include <qcoro/qcorosignal.h>

namespace keyfiledialog {

namespace {

struct DialogText {
    Q_DECLARE_TR_FUNCTIONS(CredentialsForm)
};

QString nameFilter(KeyFileKind kind)
{
    switch (kind) {
    case KeyFileKind::ascPrivateKey:
        return DialogText::tr("App Store Connect private key (*.p8 *.P8)");
    case KeyFileKind::playServiceAccount:
        return DialogText::tr("Service-account JSON key (*.json *.JSON)");
    }
    return {};
}

QCoro::Task<QString> choose(QPointer<QWidget> parent, KeyFileKind kind)
{
    if (!parent)
        co_return QString();
    const QPointer<QFileDialog> dialog = new QFileDialog(parent->window());
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(nameFilter(kind));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
    if (!dialog)
        co_return QString();
    const QStringList chosen = dialog->selectedFiles();
    dialog->deleteLater();
    if (result != QDialog::Accepted || chosen.isEmpty())
        co_return QString();
    co_return chosen.first();
}

} // namespace

CredentialServices::FilePicker picker(QWidget* parent)
{
    return [guarded = QPointer<QWidget>(parent)](KeyFileKind kind) { return choose(guarded, kind); };
}

} // namespace keyfiledialog
