#pragma once

#include <QAbstractButton>

class QLabel;

// The row under the last card that asks the host to add a locale: one button, on a dashed accent outline, whose
// subtitle names what adding does for the app's store.
class AddLocaleRow : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY(AddLocaleRow)
public:
    explicit AddLocaleRow(bool googlePlay, QWidget* parent = nullptr);

    QString subtitle() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_subtitle;
};
