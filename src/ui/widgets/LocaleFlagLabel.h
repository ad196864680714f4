#pragma once

#include <QLabel>

// A locale's flag (localeflag::flagEmoji), drawn by the colour emoji font, for rows and headers that show a
// locale's name beside it.
class LocaleFlagLabel : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY(LocaleFlagLabel)
public:
    explicit LocaleFlagLabel(const QString& code, QWidget* parent = nullptr);

    void setCode(const QString& code);
    const QString& code() const { return m_code; }

private:
    QString m_code;
};
