#pragma once

#include <QWidget>

// The small capsule that names an app's store: the store's symbol and name in the store's colour. The kit knows
// no records, so the caller says which of the two stores it is.
class StorefrontBadge : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(StorefrontBadge)
public:
    explicit StorefrontBadge(bool playStore, QWidget* parent = nullptr);

    void setPlayStore(bool playStore);
    bool isPlayStore() const { return m_playStore; }
    QString label() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol() const;
    QColor colour() const;
    QFont labelFont() const;

    bool m_playStore;
};
