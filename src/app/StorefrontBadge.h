#pragma once

#include "model/records/Storefront.h"

#include <QWidget>

// The small capsule that names an app's store: the store's symbol and name in the store's colour.
class StorefrontBadge : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(StorefrontBadge)
public:
    explicit StorefrontBadge(Storefront store, QWidget* parent = nullptr);

    Storefront store() const { return m_store; }
    QString label() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol() const;
    QColor colour() const;
    QFont labelFont() const;

    Storefront m_store;
};
